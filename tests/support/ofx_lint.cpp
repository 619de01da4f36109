/*
 * Checks an OFX 1.x SGML document in two stages. ReadOfxDataTypes scans a DTD's text for data-type
 * comments, builds a table from entity name to type, then maps each leaf element declared with one
 * of those entities to its type. LintOfx takes the raw document bytes and that table and checks,
 * in order: the line ends, the nine header lines, the blank line before <OFX>, and then each body
 * line for bare ampersands, for leaf values against their types, and for bytes against the
 * declared character set. Faults are collected rather than stopping the run, each prefixed with
 * its line number; only a missing OFXHEADER first line ends the lint early.
 */
#include "support/ofx_lint.h"

#include "model/codepage.h"

#include <QFile>
#include <QRegularExpression>

#include <array>

namespace ledgrin::test {

namespace {

struct HeaderLine {
    const char* Key;
    QStringList Allowed; // empty: any value
};

// The nine header lines of OFX 1.0.2, in their order.
const std::array<HeaderLine, 9>& HeaderLines() {
    // The table is static, so it is built once. Each entry's index plus one is the line number on
    // which LintOfx expects that key.
    static const std::array<HeaderLine, 9> lines = {{
        {"OFXHEADER", {"100"}},
        {"DATA", {"OFXSGML"}},
        {"VERSION", {"102", "103", "151", "160"}},
        {"SECURITY", {"NONE", "TYPE1"}},
        {"ENCODING", {"USASCII", "UNICODE", "UTF-8"}},
        {"CHARSET", {"ISO-8859-1", "1252", "1255", "932", "CSUNICODE", "NONE"}},
        {"COMPRESSION", {"NONE"}},
        {"OLDFILEUID", {}},
        {"NEWFILEUID", {}},
    }};
    return lines;
}

// "20240301130000.000[-5:EST]" and its shorter forms down to "20240301".
const QRegularExpression kDate(QStringLiteral(
    R"(^\d{8}(\d{4}(\d{2}(\.\d{3})?)?)?(\[[+-]?\d{1,2}(\.\d{1,2})?(:[A-Za-z]{1,9})?\])?$)"));
// An optional sign, then digits with at most one '.' or ',' decimal separator, or a separator
// followed by digits: "-12.50", "1,5" and ".5" pass, while "1,234.50" has two separators and
// fails.
const QRegularExpression kNumber(QStringLiteral(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)$)"));
// '&' that starts none of the entities an OFX file may hold.
const QRegularExpression kBareAmpersand(QStringLiteral(R"(&(?!(amp|lt|gt|#\d+);))"));
// The tag name and the text up to the next '<'. Closing tags never match, because '/' is outside
// the name class. Tags missing from the types table are skipped by the caller.
const QRegularExpression kLeaf(QStringLiteral(R"(<([A-Za-z0-9.]+)>([^<]*))"));

// Numeric entities are replaced first, re-matching from the start after each one. "&amp;" is
// replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
QString DecodeEntities(QString value) {
    static const QRegularExpression numeric(QStringLiteral(R"(&#(\d+);)"));
    QRegularExpressionMatch m;
    while ((m = numeric.match(value)).hasMatch())
        value.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt()));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

// The characters of a value's bytes, read in the document's character set, so
// that a length is counted in characters and not in bytes.
QString ValueText(const QByteArray& bytes, const QString& encoding, const QString& charset) {
    // UTF-8 is used for ENCODING UTF-8 or UNICODE and for CHARSET CSUNICODE or NONE, and 932 goes
    // through the code-page decoder. Every other charset is read one byte per character, so a
    // 33-byte value under 1252 counts 33.
    if (encoding == QLatin1String("UTF-8") || encoding == QLatin1String("UNICODE") ||
        charset == QLatin1String("CSUNICODE") || charset == QLatin1String("NONE"))
        return QString::fromUtf8(bytes);
    if (charset == QLatin1String("932"))
        return DecodeText(bytes, "windows-932");
    return QString::fromLatin1(bytes); // single-byte code pages: one byte, one character
}

// Latin-1 turns each byte into one character, so the number, date and choice checks compare the
// raw bytes whatever the declared charset is.
QString Trimmed(const QByteArray& bytes) {
    return QString::fromLatin1(bytes).trimmed();
}

} // namespace

// Two passes over the DTD text: first the data-type comments are read into entities, then the
// ELEMENT declarations whose content is one of those entities. An element declared before its
// entity's comment still resolves, because every comment is read first.
OfxDataTypes ReadOfxDataTypes(const QString& dtdPath) {
    OfxDataTypes elements;
    QFile file(dtdPath);
    if (!file.open(QIODevice::ReadOnly))
        return elements;
    // Latin-1 maps every byte to a character, so reading cannot fail on the DTD's encoding.
    const QString dtd = QString::fromLatin1(file.readAll());

    QHash<QString, OfxDataType> entities;
    // Accepts both spellings of DataType as well as Enum. The lazy .*? together with
    // DotMatchesEverything lets an argument run over several lines and stop at the first ')' that
    // is followed by "-->".
    static const QRegularExpression comment(
        QStringLiteral(R"(<!--#ENTITY\s+%\s+([\w.]+)\s+#(DataType|Datatype|Enum)\((.*?)\)\s*-->)"),
        QRegularExpression::DotMatchesEverythingOption);
    // "A-32" is text of at most 32 characters and "N-10" a number of at most 10 characters;
    // arguments in other forms carry no size.
    static const QRegularExpression sized(QStringLiteral(R"(^([AN])-(\d+)$)"));
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]*)")re"));
    for (auto it = comment.globalMatch(dtd); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        OfxDataType type;
        const QString argument = m.captured(3).trimmed();
        if (m.captured(2) == QLatin1String("Enum")) {
            type.What = OfxDataType::Choice;
            // Every double-quoted word in the argument becomes an allowed value; anything outside
            // quotes is ignored.
            for (auto q = quoted.globalMatch(argument); q.hasNext();)
                type.Allowed.insert(q.next().captured(1));
        } else if (const QRegularExpressionMatch s = sized.match(argument); s.hasMatch()) {
            type.What =
                s.captured(1) == QLatin1String("A") ? OfxDataType::Text : OfxDataType::Number;
            type.MaxLength = s.captured(2).toInt();
        } else if (argument.toUpper() == QLatin1String("DATE") ||
                   argument.toUpper() == QLatin1String("TIME")) {
            type.What = OfxDataType::Date;
        } else {
            // An argument in no known form leaves the entity out, so elements that use it go
            // unchecked.
            continue;
        }
        // If a name appears twice, the later comment overwrites the earlier one.
        entities.insert(m.captured(1), type);
    }

    // Matches only declarations whose content is a single %entity reference and whose end tag may
    // be omitted ('- o' or '- O'). Names are stored in upper case to match the upper-cased tags
    // LintOfx looks up.
    static const QRegularExpression element(
        QStringLiteral(R"(<!ELEMENT\s+([\w.]+)\s+-\s+[oO]\s+%([\w.]+)\s*;?\s*>)"));
    for (auto it = element.globalMatch(dtd); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto type = entities.constFind(m.captured(2));
        if (type != entities.constEnd())
            elements.insert(m.captured(1).toUpper(), *type);
    }
    return elements;
}

QStringList LintOfx(const QByteArray& document, const OfxDataTypes& types, OfxLintOptions options) {
    QStringList errors;
    auto report = [&errors](qsizetype line, const QString& what) {
        errors.append(QStringLiteral("line %1: %2").arg(line).arg(what));
    };

    QByteArray bytes = document;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3); // the byte-order mark before a UTF-8 header
    // Splitting on LF leaves each CR at the end of its line, where the next loop checks it and
    // then strips it. A trailing LF yields an empty last piece, which is dropped.
    QList<QByteArray> lines = bytes.split('\n');
    const bool endsWithNewline = bytes.endsWith('\n');
    if (endsWithNewline)
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith('\r') && (endsWithNewline || i + 1 < lines.size())) {
            report(i + 1, QStringLiteral("the line does not end with CR LF"));
            break; // once is enough
        }
    }
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    QHash<QString, QString> header;
    // Without this first line the header cannot be located at all, so this is the only fault that
    // ends the lint early.
    if (lines.isEmpty() || !lines.first().startsWith("OFXHEADER:")) {
        report(1, QStringLiteral("no OFX 1.x header (the first line must be OFXHEADER:100)"));
        return errors;
    }
    // Each of the nine lines is compared with the key at the same position. A missing or misplaced
    // key is reported and its value is not recorded, so a later ENCODING or CHARSET lookup reads
    // an empty value.
    for (qsizetype i = 0; i < qsizetype(HeaderLines().size()); ++i) {
        const HeaderLine& expected = HeaderLines()[i];
        // A document shorter than nine lines reads each missing line as empty and reports it.
        const QString line = i < lines.size() ? QString::fromLatin1(lines[i]) : QString();
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || line.left(colon) != QLatin1String(expected.Key)) {
            report(i + 1, QStringLiteral("header line %1 must be %2:..., found \"%3\"")
                              .arg(i + 1)
                              .arg(QLatin1String(expected.Key), line.left(40)));
            continue;
        }
        const QString value = line.mid(colon + 1);
        // Blanks are reported here, but the value is trimmed for the allowed-value test and for
        // storage, so "DATA: OFXSGML" gives one fault, not two.
        if (value.isEmpty() || value != value.trimmed())
            report(i + 1, QStringLiteral("header %1 is empty or has blanks around it")
                              .arg(QLatin1String(expected.Key)));
        if (!expected.Allowed.isEmpty() && !expected.Allowed.contains(value.trimmed()))
            report(i + 1, QStringLiteral("header %1:%2 is not one of %3")
                              .arg(QLatin1String(expected.Key), value,
                                   expected.Allowed.join(QStringLiteral(", "))));
        header.insert(QLatin1String(expected.Key), value.trimmed());
    }
    const qsizetype bodyStart = qsizetype(HeaderLines().size()) + 1;
    if (lines.size() <= bodyStart || !lines[bodyStart - 1].isEmpty() ||
        !lines[bodyStart].startsWith("<OFX>"))
        report(bodyStart, QStringLiteral("one blank line must follow the header, then <OFX>"));

    const QString encoding = header.value(QStringLiteral("ENCODING"));
    const QString charset = header.value(QStringLiteral("CHARSET"));
    // The body is scanned from index 10 even when the header was malformed, so values are still
    // checked.
    for (qsizetype i = bodyStart; i < lines.size(); ++i) {
        const qsizetype lineNumber = i + 1;
        const QByteArray& raw = lines[i];
        const QString line = QString::fromLatin1(raw); // byte for byte
        // The capture start is 0-based, hence the +1; because of the Latin-1 read, columns count
        // bytes.
        for (auto it = kBareAmpersand.globalMatch(line); it.hasNext();)
            report(lineNumber, QStringLiteral("a bare '&' at column %1 (write &amp;)")
                                   .arg(it.next().capturedStart() + 1));
        for (auto it = kLeaf.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString tag = m.captured(1).toUpper();
            const auto type = types.constFind(tag);
            if (type == types.constEnd())
                continue;
            // The value is turned back into bytes so the length check can decode them in the
            // document's charset; toLatin1 restores the original bytes exactly, since the line
            // came from fromLatin1.
            const QByteArray valueBytes = m.captured(2).toLatin1().trimmed();
            if (valueBytes.isEmpty()) {
                report(lineNumber, QStringLiteral("<%1> is empty").arg(tag));
                continue;
            }
            const QString value = DecodeEntities(Trimmed(valueBytes));
            switch (type->What) {
            case OfxDataType::Text: {
                // Length is counted after decoding both the charset and the entities, so "&amp;"
                // counts as one character, and so does a two-byte UTF-8 sequence under a UTF-8
                // header.
                const QString text = DecodeEntities(ValueText(valueBytes, encoding, charset));
                const qsizetype limit =
                    options.LongNames && tag == QLatin1String("NAME") ? 255 : type->MaxLength;
                if (text.size() > limit)
                    report(lineNumber, QStringLiteral("<%1> holds %2 characters, at most %3: %4")
                                           .arg(tag)
                                           .arg(text.size())
                                           .arg(limit)
                                           .arg(text));
                break;
            }
            case OfxDataType::Number:
                // MaxLength counts every character, sign and separator included, so N-3 rejects
                // "-1.5", which has four.
                if (!kNumber.match(value).hasMatch() || value.size() > type->MaxLength)
                    report(lineNumber, QStringLiteral("<%1> is not a number N-%2: %3")
                                           .arg(tag)
                                           .arg(type->MaxLength)
                                           .arg(value));
                break;
            case OfxDataType::Date:
                if (!kDate.match(value).hasMatch())
                    report(lineNumber,
                           QStringLiteral("<%1> is not an OFX date: %2").arg(tag, value));
                break;
            case OfxDataType::Choice:
                // The comparison is case-sensitive against the quoted DTD entries, after trimming
                // and entity decoding.
                if (!type->Allowed.contains(value))
                    report(lineNumber,
                           QStringLiteral("<%1> %2 is none of the DTD's values").arg(tag, value));
                break;
            }
        }
        // The charset check below runs only for lines that IsAsciiBytes rejects.
        if (IsAsciiBytes(raw))
            continue;
        const Utf8Facts utf8 = InspectUtf8(raw);
        // Only 1252 and ISO-8859-1 count as single-byte here, so under ENCODING:USASCII the
        // charsets 1255 and 932 are checked by neither branch.
        const bool saysSingleByte =
            charset == QLatin1String("1252") || charset == QLatin1String("ISO-8859-1");
        const bool saysUtf8 = charset == QLatin1String("NONE") ||
                              encoding == QLatin1String("UTF-8") ||
                              encoding == QLatin1String("UNICODE");
        // Valid UTF-8 that holds a multi-byte sequence is reported under a single-byte charset;
        // invalid UTF-8 is reported only when the header claims UTF-8.
        if (saysSingleByte && utf8.valid && utf8.hasMultiByte)
            report(
                lineNumber,
                QStringLiteral("the bytes are UTF-8 but the header says CHARSET:%1").arg(charset));
        else if (saysUtf8 && !utf8.valid)
            report(lineNumber, QStringLiteral("the bytes are not UTF-8 but the header says "
                                              "ENCODING:%1 CHARSET:%2")
                                   .arg(encoding, charset));
    }
    return errors;
}

} // namespace ledgrin::test
