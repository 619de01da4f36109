#include "app/output_path.h"

#include "app/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace ledgrin {

QString OutputPathProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat target {};
    // stat follows a symbolic link: what counts is what the link points at.
    if (::stat(name.constData(), &target) != 0) {
        if (errno != ENOENT)
            return QString::fromLocal8Bit(std::strerror(errno));
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return msg::OutputFolderMissing;
        return QString(); // a new file
    }
    if (S_ISDIR(target.st_mode))
        return msg::OutputIsFolder;
    if (!S_ISREG(target.st_mode))
        return msg::OutputNotRegularFile;
    return QString();
}

} // namespace ledgrin
