/*
 * Trims characters with codes up to 32 from the ends and upper-cases ASCII letters. When nothing
 * is removed, the trimming functions return the input string itself, so its characters stay shared
 * instead of being copied. The reference versions do the same work one character at a time.
 */
#include "model/text.h"

namespace ledgrin {

namespace {
bool isTrimmed(QChar c) {
    return c.unicode() <= 32;
}
} // namespace

QString TrimText(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    // An all-blank string stops with first == last and gives an empty result.
    while (first < last && isTrimmed(s[first]))
        ++first;
    while (last > first && isTrimmed(s[last - 1]))
        --last;
    return (first == 0 && last == s.size()) ? s : s.mid(first, last - first);
}

QString TrimLeftText(const QString& s) {
    qsizetype first = 0;
    while (first < s.size() && isTrimmed(s[first]))
        ++first;
    return first == 0 ? s : s.mid(first);
}

QString TrimRightText(const QString& s) {
    qsizetype last = s.size();
    while (last > 0 && isTrimmed(s[last - 1]))
        --last;
    return last == s.size() ? s : s.left(last);
}

QString UpperASCII(QStringView text) {
    QString upper = text.toString();
    // Changing each character in place keeps the result exactly as long as the input.
    for (QChar& c : upper)
        c = UpperASCII(c);
    return upper;
}

QString UpperASCIIReference(QStringView text) {
    QString upper;
    for (QChar c : text)
        upper += c.unicode() < 0x80 ? c.toUpper() : c;
    return upper;
}

QStringView TrimViewReference(QStringView text) {
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

} // namespace ledgrin
