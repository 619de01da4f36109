#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>

namespace ledgrin::test {

QString sourceDir() { return QStringLiteral(LEDGRIN_SOURCE_DIR); }

QString binaryDir() { return QStringLiteral(LEDGRIN_BINARY_DIR); }

QString sharedDir() {
    const QString dir = QDir::cleanPath(sourceDir() + QStringLiteral("/../shared"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString configDir() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

} // namespace ledgrin::test
