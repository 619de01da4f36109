/*
 * Extracts one named program file from the downloaded update archive into a fresh file. The entry
 * is written chunk by chunk as StreamEntry hands it over.
 */
#include "update/program_unpack.h"

#include "zip/zip_archive.h"

#include <QFile>
#include <QFileInfo>

namespace ledgrin {

QString ProgramEntryName(const QString& setupName) {
    // completeBaseName drops only the last suffix, so "a.b.zip" gives "a.b".
    return QFileInfo(setupName).completeBaseName().toLower();
}

bool UnpackProgram(const QString& archivePath, const QString& entryName, const QString& destination,
                   QString& reason) {
    ZipArchive archive;
    if (!archive.Open(archivePath)) {
        reason = QStringLiteral("the archive cannot be read: %1").arg(archive.ErrorText());
        return false;
    }
    const ZipEntry* entry = archive.Find(entryName);
    if (!entry || entry->IsFolder() || entry->uncompressedSize == 0) {
        reason = QStringLiteral("the archive holds no program named %1").arg(entryName);
        return false;
    }
    QFile out(destination);
    // NewOnly fails if destination already exists, so no existing file is overwritten, and this
    // early failure removes nothing.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        reason = QStringLiteral("%1 cannot be made: %2").arg(destination, out.errorString());
        return false;
    }
    bool written = true;
    // Returning false from the callback stops the stream at the first short write; written records
    // which side failed.
    const bool read = archive.StreamEntry(*entry, [&out, &written](const char* data, qsizetype n) {
        written = out.write(data, n) == n;
        return written;
    });
    out.close();
    if (read && written && out.error() == QFileDevice::NoError)
        return true;
    // A short write is reported with the file's error, any other failure with the archive's; the
    // partly written file is then removed.
    reason = !written
                 ? QStringLiteral("%1 cannot be written: %2").arg(destination, out.errorString())
                 : QStringLiteral("the program cannot be unpacked: %1").arg(archive.ErrorText());
    QFile::remove(destination);
    return false;
}

} // namespace ledgrin
