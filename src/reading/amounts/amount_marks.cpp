#include "reading/amounts/amount_marks.h"

#include "model/currencies.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ledgrin {

namespace {

// Currency signs that are no ISO code, compared without letter case.
constexpr const char16_t* kCurrencySigns[] = {
    u"zł",   u"zl",   u"Kč",  u"Kc",   u"kr",  u"kr.", u"Ft",   u"lei", u"лв",   u"лв.",
    u"руб",  u"руб.", u"грн", u"TL",   u"Rs",  u"Rs.", u"R$",   u"Fr",  u"Fr.",  u"SFr",
    u"SFr.", u"C$",   u"A$",  u"NZ$",  u"HK$", u"S$",  u"د.ا.", u"د.ا", u"د.إ.", u"د.إ",
    u"ر.س.", u"ر.س",  u"ج.م", u"ج.م.", u"дин", u"ден", u"Lek",  u"Kn",  u"kn",
};

// Removed by the amount reading itself, with the same result.
constexpr const char16_t* kLeftToReading[] = {u"USD", u"EUR", u"GBP", u"US$"};

// Marks of text direction, which a right-to-left currency sign brings along.
bool isFormatMark(QChar c) {
    return c.category() == QChar::Other_Format;
}

bool isBlank(QChar c) {
    return c.unicode() <= 32 || c == u'\u00A0' || isFormatMark(c);
}

// Characters a currency mark is made of: letters, currency symbols and dots.
bool isMarkCharacter(QChar c) {
    return c.isLetter() || c.category() == QChar::Symbol_Currency || c == u'.' || isFormatMark(c);
}

bool equalsIgnoringCase(QStringView a, const char16_t* b) {
    return a.compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

// The marks of kCurrencySigns are no longer than this.
constexpr qsizetype kLongestSign = 4;

// The three capitals of an ISO currency code as one number, for a sorted table.
std::uint32_t codeKey(const char16_t* text) {
    return (std::uint32_t(text[0]) << 16) ^ (std::uint32_t(text[1]) << 8) ^ std::uint32_t(text[2]);
}

// 'PLN', 'CHF', 'AUD': an ISO code in capitals ('all' is a word, 'ALL' a code).
// Looked up in a sorted table: every three-letter word of a memo ('POS') asks.
bool isCurrencyCode(QStringView text) {
    if (text.size() != 3)
        return false;
    for (const QChar c : text)
        if (c.unicode() < u'A' || c.unicode() > u'Z')
            return false;
    static const std::vector<std::uint32_t> codes = [] {
        std::vector<std::uint32_t> keys;
        for (const char* code : CurrencyCodes()) {
            const char16_t wide[3] = {char16_t(code[0]), char16_t(code[1]), char16_t(code[2])};
            if (std::strlen(code) == 3)
                keys.push_back(codeKey(wide));
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    return std::binary_search(codes.begin(), codes.end(), codeKey(text.utf16()));
}

bool isCurrencyCodeReference(QStringView text) {
    if (text.size() != 3)
        return false;
    const QByteArray ascii = text.toLatin1();
    for (const char* code : CurrencyCodes())
        if (ascii == code)
            return true;
    return false;
}

// A currency mark, `quick` with the table lookups above and a refusal of texts
// longer than every sign, else the plain way.
bool isCurrencyMark(QStringView token, bool quick = true) {
    QString text;
    for (QChar c : token)
        if (!isFormatMark(c))
            text.append(c);
    if (text.isEmpty())
        return false;
    for (const char16_t* mark : kLeftToReading)
        if (QStringView(text) == QStringView(mark))
            return false;
    if (std::all_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.category() == QChar::Symbol_Currency; }))
        return !text.contains(u'$') && !text.contains(u'\u20AC') && !text.contains(u'£') &&
               !text.contains(u'¥');
    if (quick ? isCurrencyCode(text) : isCurrencyCodeReference(text))
        return true;
    if (quick && text.size() > kLongestSign)
        return false;
    for (const char16_t* sign : kCurrencySigns)
        if (equalsIgnoringCase(text, sign))
            return true;
    return false;
}

QStringView trimmed(QStringView s) {
    qsizetype first = 0, last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    return s.mid(first, last - first);
}

} // namespace

namespace {

QStringView withoutCurrencyMark(QStringView s, bool quick) {
    QStringView t = trimmed(s);
    qsizetype lead = 0;
    while (lead < t.size() && isMarkCharacter(t[lead]))
        ++lead;
    if (lead > 0 && lead < t.size() && isCurrencyMark(t.left(lead), quick))
        t = trimmed(t.mid(lead));
    qsizetype trail = 0;
    while (trail < t.size() && isMarkCharacter(t[t.size() - 1 - trail]))
        ++trail;
    if (trail > 0 && trail < t.size() && isCurrencyMark(t.right(trail), quick))
        t = trimmed(t.left(t.size() - trail));
    return t.size() == trimmed(s).size() ? s : t;
}

} // namespace

QStringView WithoutCurrencyMark(QStringView s) {
    return withoutCurrencyMark(s, true);
}

QStringView WithoutCurrencyMarkReference(QStringView s) {
    return withoutCurrencyMark(s, false);
}

} // namespace ledgrin
