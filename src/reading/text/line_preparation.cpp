#include "reading/text/line_preparation.h"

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
    // The parity in 16-bit arithmetic, which the compiler takes eight
    // characters at a time.
    const char16_t* units = line.utf16();
    char16_t odd = 0;
    for (qsizetype i = 0, n = line.size(); i < n; ++i)
        odd ^= char16_t(units[i] == kQuote);
    return odd != 0;
}

void JoinQuotedLines(QStringList& lines) {
    // Works in place, each line moved at most once to its final slot, and tracks
    // the quote parity of a growing line instead of counting it again: a quote
    // left open near the top of a million-line file must not make this
    // quadratic.
    const qsizetype count = lines.size();
    QString* const line = lines.data();
    qsizetype kept = 0;
    qsizetype next = 0;
    while (next < count) {
        // Most lines are complete and stay as they are.
        if (!isWrappedLine(line[next]) && !HasOddQuoteCount(line[next])) {
            if (kept != next)
                line[kept] = std::move(line[next]);
            ++kept;
            ++next;
            continue;
        }
        QString current = std::move(line[next]);
        ++next;
        if (isWrappedLine(current))
            current = UnwrapQuotedLine(current);
        bool odd = HasOddQuoteCount(current);
        while (odd && next < count) {
            const QString following = std::move(line[next]);
            ++next;
            current.append(u' ');
            current.append(following);
            odd = odd != HasOddQuoteCount(following);
            if (isWrappedLine(current)) {
                current = UnwrapQuotedLine(current);
                odd = HasOddQuoteCount(current);
            }
        }
        line[kept] = std::move(current);
        ++kept;
    }
    lines.resize(kept);
}

void RemoveLeadingBlankLines(QStringList& lines) {
    // Read through at(): the list is usually shared with the session's copy,
    // and a write access would copy a million entries for nothing.
    qsizetype blank = 0;
    while (blank < lines.size() && isBlank(lines.at(blank)))
        ++blank;
    if (blank > 0)
        lines.remove(0, blank);
}

} // namespace ledgrin
