/*
 * Builds the version string the update check uses, appending a tag from the first line of
 * origin.txt beside the program. Without that file, or with an empty first line, the plain program
 * version is returned.
 */
#include "update/current_version.h"

#include "model/text.h"

#include <QDir>
#include <QFile>

namespace ledgrin {

QString CurrentVersionText(const QString& programVersion, const QString& programFolder) {
    QFile origin(QDir(programFolder).filePath(QStringLiteral("origin.txt")));
    if (!origin.open(QIODevice::ReadOnly))
        return programVersion;
    // Only the first line counts; a long file is not read whole.
    QString line = QString::fromUtf8(origin.readLine(4096));
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'\r' || line.at(i) == u'\n') {
            line.truncate(i);
            break;
        }
    }
    line = TrimText(line.left(50));
    return line.isEmpty() ? programVersion : programVersion + QLatin1Char('-') + line;
}

} // namespace ledgrin
