/*
 * Integer reading, substring search and upper-casing done directly on UTF-16 units. The
 * upper-casing functions change the buffer in place and never change its length, so positions
 * found in it before stay valid.
 */
#include "reading/text/cell_text.h"

#include <QChar>

#include <limits>

namespace ledgrin {

std::optional<int> ReadAsNumber(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    // There is no digit after the spaces and the sign: '', '   ' and '-' read as nothing.
    if (i == s.size())
        return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is INT_MAX + 1 so that '-2147483648' reads; a positive 2147483648 passes here
        // and is refused at the end. Checking after every digit keeps a long run of digits from
        // overflowing.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

qsizetype IndexOfText(QStringView text, QStringView needle, qsizetype from) {
    constexpr qsizetype kShortText = 256;
    if (from < 0)
        from = 0;
    const qsizetype m = needle.size();
    // An empty needle is found at `from`, even at the text's end; past the end, it is found
    // nowhere.
    if (m == 0)
        return from <= text.size() ? from : -1;
    if (m > text.size() - from)
        return -1;
    if (text.size() > kShortText)
        return text.indexOf(needle, from);
    const char16_t* t = text.utf16();
    const char16_t* n = needle.utf16();
    const char16_t first = n[0];
    const qsizetype last = text.size() - m;
    // Each position is tested on its first unit alone before the rest of the needle is compared.
    for (qsizetype i = from; i <= last; ++i) {
        if (t[i] != first)
            continue;
        qsizetype j = 1;
        while (j < m && t[i + j] == n[j])
            ++j;
        if (j == m)
            return i;
    }
    return -1;
}

char32_t UpperCaseLetter(char32_t c) {
    // 'a' (0x61) less 0x20 is 'A' (0x41); all other units go through Qt.
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
    return QChar::toUpper(c);
}

void UpperCaseLetters(EditBuffer& text) {
    char16_t* chars = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                chars[i] = c - 0x20;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(chars[i + 1])) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, chars[i + 1]));
            // Case pairs outside the basic plane stay outside it.
            if (QChar::requiresSurrogates(upper)) {
                chars[i] = QChar::highSurrogate(upper);
                chars[i + 1] = QChar::lowSurrogate(upper);
            }
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            const char32_t upper = QChar::toUpper(char32_t(c));
            // An upper case that would need a surrogate pair is dropped, keeping one unit for one.
            if (!QChar::requiresSurrogates(upper))
                chars[i] = static_cast<char16_t>(upper);
        }
    }
}

void UpperCaseAscii(EditBuffer& text) {
    // Units from 0x80 up stay as they are, so 'é' is left lower case.
    char16_t* chars = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (chars[i] >= u'a' && chars[i] <= u'z')
            chars[i] -= 0x20;
}

} // namespace ledgrin
