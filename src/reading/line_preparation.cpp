#include "reading/line_preparation.h"

#include <utility>

namespace ledgrin {

namespace {

constexpr char16_t kQuote = u'"';

bool isWrappedLine(QStringView line) {
    const qsizetype n = line.size();
    return n >= 4 && line[0] == kQuote && line[n - 3] == kQuote && line[n - 2] == kQuote &&
           line[n - 1] == kQuote;
}

bool isBlank(QStringView line) {
    for (QChar c : line) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

} // namespace

QString UnwrapQuotedLine(const QString& line) {
    if (!isWrappedLine(line))
        return line;
    const QStringView inner = QStringView(line).sliced(1, line.size() - 2);
    QString result;
    result.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        result.append(inner[i]);
        if (inner[i] == kQuote && i + 1 < inner.size() && inner[i + 1] == kQuote)
            ++i; // '""' → '"'; the scan goes on behind the pair
    }
    return result;
}

bool HasOddQuoteCount(QStringView line) {
    qsizetype quotes = 0;
    for (const QChar c : line)
        quotes += c == QChar(kQuote);
    return (quotes & 1) != 0;
}

void JoinQuotedLines(QStringList& lines) {
    // Builds a new list instead of deleting joined lines one by one, and tracks the
    // quote parity of a growing line instead of counting it again: a quote left open
    // near the top of a million-line file must not make this quadratic.
    QStringList joined;
    joined.reserve(lines.size());
    const qsizetype count = lines.size();
    qsizetype next = 0;
    while (next < count) {
        QString current = UnwrapQuotedLine(std::exchange(lines[next], QString()));
        ++next;
        bool odd = HasOddQuoteCount(current);
        while (odd && next < count) {
            const QString& following = lines[next];
            current.append(u' ');
            current.append(following);
            odd = odd != HasOddQuoteCount(following);
            lines[next] = QString();
            ++next;
            if (isWrappedLine(current)) {
                current = UnwrapQuotedLine(current);
                odd = HasOddQuoteCount(current);
            }
        }
        joined.append(std::move(current));
    }
    lines = std::move(joined);
}

void RemoveLeadingBlankLines(QStringList& lines) {
    qsizetype blank = 0;
    while (blank < lines.size() && isBlank(lines[blank]))
        ++blank;
    if (blank > 0)
        lines.remove(0, blank);
}

} // namespace ledgrin
