#pragma once

#include <QString>

namespace ledgrin {

// The name of the program inside the update archive: the setup file's name
// with the platform's program name, "Ledgrin.zip" -> "ledgrin". The archive
// reader also finds an entry spelled in another letter case.
QString ProgramEntryName(const QString& setupName);

// Copies the entry entryName of the ZIP archive at archivePath to the new file
// destination. False with the reason when the archive cannot be read, holds
// no such file (or only a folder or an empty file of that name), or the entry
// cannot be read whole; destination then does not exist.
bool UnpackProgram(const QString& archivePath, const QString& entryName, const QString& destination,
                   QString& reason);

} // namespace ledgrin
