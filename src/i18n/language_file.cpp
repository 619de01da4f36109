/*
 * Turns the raw bytes of a language file into lines, groups those lines into named sections, and
 * parses each key=value line into a 16-bit key and a text. The usual path is
 * ReadLanguageFileBytes, then SplitLanguageFileLines, then SplitLanguageSections. A caller then
 * finds a section with FindLanguageSection and passes its lines one by one to ParseLanguagePair.
 * FillPlaceholders works on translated texts afterwards. Every function here is free and keeps no
 * state between calls.
 */
#include "i18n/language_file.h"

#include "model/text.h"

#include <QFile>
#include <QSet>

namespace ledgrin {

QStringList SplitLanguageFileLines(const QByteArray& bytes) {
    // The mark is cut before decoding. Otherwise it would become a U+FEFF at the start of the
    // first line, and since that character is above 32 and not "[", a leading "[TfmMain]" would
    // not be seen as a section.
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    const QString text = QString::fromUtf8(view);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // The loop runs up to i == size so that a last line with no break after it is also cut off.
    // For "a\r\nb": at i=1 the line "a" is kept and the LF is skipped, so start=3; at i=4 the line
    // "b" is kept.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QString line = text.mid(start, i - start);
        // Trimming is only the test; a kept line keeps its surrounding blanks.
        if (!TrimText(line).isEmpty())
            lines.append(line);
        // CR LF is one break.
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Spaces and control characters are skipped. So "\t[Main]" opens a section, "x=[auto]" does not,
// and a line of only blanks gives false.
bool IsSectionLine(const QString& line) {
    for (const QChar c : line) {
        if (c.unicode() > 32)
            return c == u'[';
    }
    return false;
}

QString SectionNameOf(const QString& line) {
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return QString();
    const qsizetype close = line.indexOf(u']', open + 1);
    // A length of -1 makes mid take the rest of the line: "[Main" gives "Main", and " [ Main ] x"
    // gives "Main".
    const qsizetype length = close < 0 ? -1 : close - open - 1;
    return TrimText(line.mid(open + 1, length));
}

TLanguageFileContent SplitLanguageSections(const QStringList& lines) {
    TLanguageFileContent content;
    QSet<QString> names;    // folded: a file of many sections stays linear
    qsizetype current = -1; // index into content; -1 before any section
    bool dropping = false;  // inside a repeated section
    for (const QString& line : lines) {
        if (IsSectionLine(line)) {
            const QString name = SectionNameOf(line);
            // dropping is recomputed at every section line, so a repeated header drops lines only
            // until the next new header.
            dropping = names.contains(name.toCaseFolded());
            if (!dropping) {
                names.insert(name.toCaseFolded());
                content.append({name, {}});
                current = content.size() - 1;
            }
            continue;
        }
        if (dropping)
            continue;
        // Lines before any header open the default section. Its name is recorded, so a later
        // "[---default---]" header counts as a repeat and its lines are dropped.
        if (current < 0) {
            names.insert(DefaultSectionName().toCaseFolded());
            content.append({DefaultSectionName(), {}});
            current = content.size() - 1;
        }
        content[current].lines.append(line);
    }
    return content;
}

// The pointer points into content and is valid only while content lives unchanged.
const QStringList* FindLanguageSection(const TLanguageFileContent& content, const QString& name) {
    const QString folded = name.toCaseFolded();
    for (const TLanguageSection& section : content) {
        if (section.name.toCaseFolded() == folded)
            return &section.lines;
    }
    return nullptr;
}

std::optional<TLanguagePair> ParseLanguagePair(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    const QString keyText = TrimText(equals < 0 ? line : line.left(equals));
    TLanguagePair pair;
    if (equals >= 0)
        pair.value = TrimText(line.mid(equals + 1));

    // "-1" is a number too, and outside the sixteen bits.
    const bool negative = keyText.startsWith(u'-');
    // An empty key or a lone "-" is not a number.
    bool isNumber = keyText.size() > (negative ? 1 : 0);
    qint64 key = 0;
    for (qsizetype i = negative ? 1 : 0; isNumber && i < keyText.size(); ++i) {
        const QChar c = keyText[i];
        if (c >= u'0' && c <= u'9')
            key = qMin<qint64>(key * 10 + (c.unicode() - u'0'), 65536); // no overflow
        else
            isNumber = false;
    }
    // For example, "Title = x" gives key 0 and value "x".
    if (!isNumber)
        return pair; // not a number: key 0, which no window uses
    // "-5" and "70000" both give nothing.
    if (negative || key > 65535)
        return std::nullopt;
    pair.key = quint16(key);
    return pair;
}

QString FillPlaceholders(const QString& text, const QStringList& values) {
    QString result;
    result.reserve(text.size());
    qsizetype next = 0;
    // Values are used in order. "%s of %d" with the values ["3"] gives "3 of %d", and "%x" stays
    // as written.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'd');
        if (placeholder && next < values.size()) {
            result += values[next++];
            // Skips the "s" or "d" that was just replaced.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::optional<QByteArray> ReadLanguageFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // size() is unreliable for some files (pipes): read one byte past the limit.
    QByteArray bytes = file.read(kMaxLanguageFileBytes + 1);
    // A file of exactly kMaxLanguageFileBytes is accepted; one byte more reads as too large.
    if (bytes.size() > kMaxLanguageFileBytes)
        return std::nullopt;
    return bytes;
}

} // namespace ledgrin
