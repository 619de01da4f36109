/*
 * Parses the server's version file into its four fields, tolerating a byte order mark and any
 * style of line ending.
 */
#include "update/version_file.h"

#include "model/text.h"

#include <QStringList>

namespace ledgrin {

namespace {

// Keeps the first non-empty value, so an empty "version=" line does not block a later one.
void TakeFirst(QString& field, const QString& value) {
    if (field.isEmpty())
        field = value;
}

} // namespace

TVersionFile ParseVersionFile(const QByteArray& bytes) {
    TVersionFile result;
    if (bytes.size() > kMaxVersionFileSize)
        return result;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Lone CR line breaks are split too. Turning CRLF into LF first avoids an extra blank line for
    // every CRLF.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QStringList description;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Splits at the first "=", so a base64 signature ending in "=" padding keeps its padding.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = TrimText(line.left(eq)).toLower();
        const QString value = TrimText(line.mid(eq + 1));
        if (name == QLatin1String("version"))
            TakeFirst(result.Version, value);
        else if (name == QLatin1String("description"))
            description.append(value);
        else if (name == QLatin1String("sha256"))
            TakeFirst(result.Sha256, value);
        else if (name == QLatin1String("signature"))
            TakeFirst(result.Signature, value);
    }
    result.Description = description.join(QLatin1Char('\n'));
    return result;
}

} // namespace ledgrin
