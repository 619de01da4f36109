#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

// Replacing the program file in place, for the self-update and its setup start.
// Nothing here asks for more rights than the user has, and nothing throws.

// True when this user may replace programFile: its folder is writable and the
// file, when it exists, is too. Otherwise false with the reason (a program the
// system installed is updated through the package manager that installed it).
bool CanReplaceProgram(const QString& programFile, QString& reason);

// Where the replaced program is kept: "ledgrin" -> "ledgrin_previous",
// "Ledgrin.exe" -> "Ledgrin_previous.exe", in the same folder.
QString PreviousProgramName(const QString& programFile);

// Puts a copy of newProgram in the place of programFile. The copy is written
// beside programFile under a temporary name and flushed to disk; the current
// program, when there is one, is kept under PreviousProgramName; then one
// rename puts the copy in place, so programFile is at every moment either the
// old program or the whole new one. The new file gets the old one's permissions
// (owner-executable at least). False with the reason when anything fails; the
// program file is then the old one and no temporary file is left behind.
bool ReplaceProgramFile(const QString& newProgram, const QString& programFile, QString& error);

// Starts the program file as a process of its own that outlives this one.
bool StartProgram(const QString& programFile, const QStringList& arguments = {});

} // namespace ledgrin
