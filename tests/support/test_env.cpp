#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>

namespace ledgrin::test {

QString sourceDir() {
    return QStringLiteral(LEDGRIN_SOURCE_DIR);
}

QString binaryDir() {
    return QStringLiteral(LEDGRIN_BINARY_DIR);
}

QString sharedDir() {
    // LEDGRIN_SHARED_DIR names another folder, or (set but empty) none: a run
    // as a fresh clone without ../shared would have, in the same build.
    if (qEnvironmentVariableIsSet("LEDGRIN_SHARED_DIR")) {
        const QString chosen = qEnvironmentVariable("LEDGRIN_SHARED_DIR");
        return chosen.isEmpty() || !QFileInfo(chosen).isDir() ? QString() : QDir::cleanPath(chosen);
    }
    // ../shared beside the project; a git worktree one or two folders further down
    // (wt/<name>) finds the same folder beside its parents.
    QDir dir(sourceDir());
    for (int up = 0; up < 3 && dir.cdUp(); ++up) {
        const QString candidate = dir.filePath(QStringLiteral("shared"));
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QString configDir() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

} // namespace ledgrin::test
