/*
 * Replaces a program file on disk with a new one and starts a program detached. ReplaceProgramFile
 * checks the target with CanReplaceProgram, copies the new program into a temporary file in the
 * target's folder, gives it permissions, keeps the current program under its "_previous" name with
 * KeepPrevious, and renames the copy over the target. Each copy is made in the target's own folder
 * so the rename stays on one file system, and its data are flushed to disk before the rename makes
 * it count.
 */
#include "app/program_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ledgrin {

namespace {

QString SystemError() {
    // errno is read at once, so this must be called straight after the failing call.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool Writable(const QString& path) {
    // POSIX access checks against the real user ID of the process.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Data of a file reach the disk before the rename that makes them count.
bool SyncFile(QFile& file) {
    return file.flush() && ::fsync(file.handle()) == 0;
}

void SyncFolder(const QString& folder) {
    // Syncing the folder writes the rename itself to disk; a failure is ignored, since the rename
    // has already taken place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool RenameOver(const QString& from, const QString& to, QString& error) {
    // On POSIX std::rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = QStringLiteral("%1 cannot be renamed to %2: %3").arg(from, to, SystemError());
    return false;
}

// A temporary file in folder holding a copy of source, flushed to disk.
bool CopyBeside(const QString& source, const QString& folder, QTemporaryFile& copy,
                QString& error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString());
        return false;
    }
    // The leading dot hides the copy in listings; a template is filled with a unique name by
    // QTemporaryFile.
    copy.setFileTemplate(QDir(folder).filePath(QStringLiteral(".ledgrin-update-XXXXXX")));
    if (!copy.open()) {
        error = QStringLiteral("no file can be made in %1: %2").arg(folder, copy.errorString());
        return false;
    }
    QByteArray block;
    // Blocks of 1 MiB; an empty read ends the loop both at end of file and on a read error, so the
    // error is checked after it.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (copy.write(block) != block.size()) {
            error =
                QStringLiteral("%1 cannot be written: %2").arg(copy.fileName(), copy.errorString());
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString());
        return false;
    }
    if (!SyncFile(copy)) {
        error = QStringLiteral("%1 cannot be written: %2").arg(copy.fileName(), SystemError());
        return false;
    }
    return true;
}

// Keeps the current program under its "_previous" name: a second link to the
// same file where the file system allows it (no copy), else a copy; either is
// renamed into place so an older "_previous" is replaced whole.
bool KeepPrevious(const QString& programFile, const QString& folder, QString& error) {
    const QString previous = PreviousProgramName(programFile);
    // The process ID keeps runs apart; a leftover of this name is removed first, since link fails
    // when the name exists.
    const QString linkName =
        QDir(folder).filePath(QStringLiteral(".ledgrin-previous-%1").arg(::getpid()));
    QFile::remove(linkName);
    if (::link(QFile::encodeName(programFile).constData(),
               QFile::encodeName(linkName).constData()) == 0) {
        if (RenameOver(linkName, previous, error))
            return true;
        // Only the extra link is removed; the program file itself is untouched.
        QFile::remove(linkName);
        return false;
    }
    QTemporaryFile copy;
    if (!CopyBeside(programFile, folder, copy, error))
        return false;
    // The previous copy keeps the program's permissions so it can still be run.
    copy.setPermissions(QFile(programFile).permissions());
    if (!RenameOver(copy.fileName(), previous, error))
        return false;
    // The file now lives under the previous name, so the temporary object must not remove it.
    copy.setAutoRemove(false);
    return true;
}

} // namespace

bool CanReplaceProgram(const QString& programFile, QString& reason) {
    const QFileInfo info(programFile);
    const QString folder = info.absolutePath();
    if (!Writable(folder)) {
        reason = QStringLiteral("the folder %1 cannot be written by this user").arg(folder);
        return false;
    }
    // A missing target is allowed: the program is then written as a new file.
    if (info.exists() && !info.isFile()) {
        reason = QStringLiteral("%1 is not a program file").arg(programFile);
        return false;
    }
    if (info.exists() && !Writable(programFile)) {
        reason = QStringLiteral("the file %1 cannot be written by this user").arg(programFile);
        return false;
    }
    return true;
}

QString PreviousProgramName(const QString& programFile) {
    const QFileInfo info(programFile);
    const QString suffix = info.suffix();
    // "/opt/ledgrin" gives "/opt/ledgrin_previous"; "/x/a.b.exe" gives "/x/a.b_previous.exe",
    // since completeBaseName keeps everything before the last dot.
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name = base + QStringLiteral("_previous") +
                         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return QDir(info.absolutePath()).filePath(name);
}

bool ReplaceProgramFile(const QString& newProgram, const QString& programFile, QString& error) {
    if (!CanReplaceProgram(programFile, error))
        return false;
    const QFileInfo target(programFile);
    const QString folder = target.absolutePath();

    QTemporaryFile copy;
    if (!CopyBeside(newProgram, folder, copy, error))
        return false;
    // A new file starts with owner read and write; execute is added either way.
    QFileDevice::Permissions permissions = target.exists()
                                               ? QFile(programFile).permissions()
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (!copy.setPermissions(permissions)) {
        error = QStringLiteral("%1 cannot be made executable: %2")
                    .arg(copy.fileName(), copy.errorString());
        return false;
    }
    // When keeping the previous file fails, the target is untouched and the copy is removed with
    // its temporary object.
    if (target.exists() && !KeepPrevious(programFile, folder, error))
        return false;
    if (!RenameOver(copy.fileName(), programFile, error))
        return false;
    copy.setAutoRemove(false);
    SyncFolder(folder);
    return true;
}

bool StartProgram(const QString& programFile, const QStringList& arguments) {
    if (!QFileInfo(programFile).isFile())
        return false;
    // The program starts in its own folder; false when the file is missing or the start fails.
    return QProcess::startDetached(programFile, arguments, QFileInfo(programFile).absolutePath());
}

} // namespace ledgrin
