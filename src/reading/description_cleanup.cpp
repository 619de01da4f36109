#include "reading/description_cleanup.h"

#include "model/parsed_transaction.h"
#include "model/text.h"
#include "reading/cell_text.h"
#include "reading/date_helper.h"
#include "reading/description_words.h"
#include "reading/match_helper.h"
#include "reading/word_index.h"

#include <algorithm>

namespace ledgrin {

namespace {

QChar asciiUpper(QChar c) {
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

// Upper case of ASCII letters only: positions stay those of the input.
QString asciiUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = asciiUpper(c);
    return out;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A text read as a decimal integer; 0 when it is none.
int decimalOrZero(const QString& s) {
    bool ok = false;
    const int value = s.toInt(&ok, 10);
    return ok ? value : 0;
}

// The characters a prefix cut consumes behind a bank phrase.
bool isNoise(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'#':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
        return true;
    default:
        return isAsciiDigit(c);
    }
}

bool isTimeSuffixLetter(QChar c) {
    return c == u'A' || c == u'P' || c == u'a' || c == u'p';
}

// The character at i, or a null character outside the text.
QChar charAt(const QString& s, qsizetype i) {
    return (i >= 0 && i < s.size()) ? s.at(i) : QChar();
}

// Cuts one bank phrase and what follows it ("POS PURCHASE 0412 12:31 " becomes a
// space). Only the phrase's first occurrence is looked at; without anything behind
// it to consume, the text stays as it is.
// `at` is where the prefix stands in p, upper-cased. Answers whether p changed:
// then the cut left one space at `at`.
bool cutPrefix(QString& p, qsizetype at, const QString& prefix) {
    if (at < 0)
        return false;
    const qsizetype start = at + prefix.size();
    qsizetype i = start;
    while (i < p.size()) {
        const QChar c = p.at(i);
        const QChar before = charAt(p, i - 1);
        const QChar after = charAt(p, i + 1);
        // '12:31', '0412', '#55'
        const bool noise = isNoise(c);
        // '9:15A ' and '12:31P '
        const bool timeSuffix =
            isTimeSuffixLetter(c) && i != start && before != u' ' && after == u' ';
        // ' X1234': a code letter in front of digits
        const bool codeLetter =
            isAsciiLetter(c) && i != start && before == u' ' && isAsciiDigit(after);
        if (!(noise || timeSuffix || codeLetter))
            break;
        ++i;
    }
    if (i == start)
        return false;
    if (QStringView(p).mid(i, 3) == u"AT ")
        i += 3;
    p[at] = u' ';
    p.remove(at + 1, i - at - 1);
    return true;
}

bool isNumberRunChar(QChar c) {
    return c == u'-' || c == u'/' || isAsciiDigit(c);
}

// Removes numbers, dates and codes after the first word: a run of digits, hyphens
// and slashes (letters inside do not end it; a space or comma does) is deleted when
// it spans three characters or more, or when it ends the text.
void cutNumbers(QString& p) {
    qsizetype firstBreak = -1;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (p.at(i) == u' ' || p.at(i) == u',') {
            firstBreak = i;
            break;
        }
    if (firstBreak < 0)
        return;
    qsizetype pos = firstBreak + 1;
    while (pos < p.size()) {
        if (!isNumberRunChar(p.at(pos))) {
            ++pos;
            continue;
        }
        const qsizetype first = pos;
        qsizetype last = pos;
        qsizetype end = pos + 1;
        while (end < p.size() && p.at(end) != u' ' && p.at(end) != u',') {
            if (isNumberRunChar(p.at(end)))
                last = end;
            ++end;
        }
        const bool endsAtBreak = end < p.size();
        const bool endsText = last == p.size() - 1;
        if (endsText || (endsAtBreak && last - first + 1 >= 3)) {
            p.remove(first, last - first + 1);
            pos = first;
        } else {
            pos = end;
        }
    }
}

// The replacements made before the check keywords are looked for only put spaces
// in, so they never make one: a text without a keyword in its upper-cased form
// (most descriptions) has no check number.
bool mayHoldCheckKeyword(const QString& text) {
    // Every keyword begins with CHE, CHQ or CHK: a quick look for those first.
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool beginning = false;
    for (qsizetype i = 0; i + 2 < text.size() && !beginning; ++i) {
        // c | 0x20 is 'c' for 'C' and 'c' only
        if ((chars[i] | 0x20) != u'c' || (chars[i + 1] | 0x20) != u'h')
            continue;
        const QChar third = asciiUpper(text.at(i + 2));
        beginning = third == u'E' || third == u'Q' || third == u'K';
    }
    static const TWordIndex keywords(CheckKeywords(), TLetterCase::AsciiUpper);
    return beginning && keywords.FirstIn(text) >= 0;
}

// The word lists as searched: letter case ignored (case-folded, as a
// case-insensitive search compares), or, for the prefixes, in upper case.
const TWordIndex& descriptionNoise() {
    static const TWordIndex words(DescriptionNoisePhrases(), TLetterCase::Folded);
    return words;
}
const TWordIndex& payeeNoise() {
    static const TWordIndex words(PayeeNoiseWords(), TLetterCase::Folded);
    return words;
}
const TWordIndex& payeeNoiseAfterPurchase() {
    static const TWordIndex words(PayeeNoiseWordsAfterPurchase(), TLetterCase::Folded);
    return words;
}
const TWordIndex& purchaseWord() {
    static const TWordIndex words({QStringLiteral("PURCHASE")}, TLetterCase::Folded);
    return words;
}
// The three above together: a text without any of them comes through those
// steps unchanged.
const TWordIndex& payeeWords() {
    static const TWordIndex words(PayeeNoiseWords() + QStringList{QStringLiteral("PURCHASE")} +
                                      PayeeNoiseWordsAfterPurchase(),
                                  TLetterCase::Folded);
    return words;
}
const TWordIndex& payeePrefixes() {
    static const TWordIndex prefixes(PayeePrefixes(), TLetterCase::AsciiUpper);
    return prefixes;
}

// Removes every occurrence of each word in turn, letter case ignored. The index
// answers "is it there?" cheaply; the removal runs only for the few words that are.
void removeAllIgnoringCase(QString& p, const TWordIndex& words) {
    for (qsizetype i = words.FirstIn(p); i >= 0; i = words.FirstIn(p, i + 1))
        p.remove(words.Word(i), Qt::CaseInsensitive);
}

// Whether `text` starts with `upper` (upper-case ASCII), ASCII letter case ignored.
bool startsWithIgnoringAsciiCase(const QString& text, QStringView upper) {
    if (text.size() < upper.size())
        return false;
    for (qsizetype i = 0; i < upper.size(); ++i)
        if (asciiUpper(text.at(i)) != upper.at(i))
            return false;
    return true;
}

// p = TrimText(p), without a new string when p has its text to itself.
void trimInPlace(QString& p) {
    qsizetype first = 0;
    qsizetype last = p.size();
    while (first < last && p.at(first).unicode() <= 32)
        ++first;
    while (last > first && p.at(last - 1).unicode() <= 32)
        --last;
    if (first == 0 && last == p.size())
        return;
    if (!p.isDetached()) {
        p = p.mid(first, last - first);
        return;
    }
    p.truncate(last);
    p.remove(0, first);
}

// Every run of spaces becomes one space (what replacing "  " by " " until none
// is left comes to).
void collapseSpaces(QString& p) {
    if (!ContainsText(p, u"  "))
        return;
    QChar* out = p.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p.at(i) == u' ' && length > 0 && out[length - 1] == u' ')
            continue;
        out[length++] = p.at(i);
    }
    p.truncate(length);
}

} // namespace

QString CleanCheckNumber(const QString& text) {
    QString s = TrimText(text);
    s.remove(QLatin1Char('*'));
    s.remove(QLatin1String(" T"), Qt::CaseInsensitive);
    for (const QChar mark : {QChar(u'^'), QChar(u'<'), QChar(u'>'), QChar(u'|'), QChar(0x2022)})
        s.remove(mark);
    return TrimText(s);
}

QString ExtractCheckNumber(const QString& text) {
    if (!mayHoldCheckKeyword(text))
        return QString();
    QString t = asciiUpper(text);
    if (t.contains(QLatin1String(" FOR CHE")))
        return QString();
    for (const QString& noise : CheckNumberNoise())
        t.replace(noise, QStringLiteral(" "));
    QString result;
    for (const QString& keyword : CheckKeywords()) {
        const qsizetype at = t.indexOf(keyword);
        if (at < 0)
            continue;
        t = TrimText(t.mid(at + keyword.size()));
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        result = space < 0 ? t : t.left(space);
        if (decimalOrZero(result) != 0)
            break;
        result.clear();
    }
    return CleanCheckNumber(result);
}

QString StripDescriptionNoise(const QString& text) {
    QString s = text;
    removeAllIgnoringCase(s, descriptionNoise());
    if (std::find(s.cbegin(), s.cend(), QChar(u'#')) != s.cend())
        s.replace(QLatin1Char('#'), QLatin1Char(' '));
    trimInPlace(s);

    // '01/05/2020 ACME': a leading date
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space + 1 > 8 && TDateHelper::IsDate(QStringView(s).left(space), false))
        s = s.mid(space + 1);

    // 'ACME 01/05/2020': a trailing date of ten characters
    if (text.size() >= 12 && s.size() >= 11 && s.at(s.size() - 11) == u' ' &&
        TDateHelper::IsDate(QStringView(s).right(10), false))
        s.chop(11);
    return TrimText(s);
}

QString ExtractPayeeFromDescription(const QString& description) {
    QString p = StripDescriptionNoise(CleanTransactionText(description));
    if (p.isEmpty())
        return description;
    QString fallback = p;
    if (startsWithIgnoringAsciiCase(description, u"LOAN PAYMENT NO"))
        fallback = description;

    // The prefixes are upper case: a prefix the upper-cased text lacks cuts nothing.
    const TWordIndex& prefixes = payeePrefixes();
    TFoundWords found(prefixes.Size());
    prefixes.FindAll(p, found);
    for (qsizetype i = found.First(); i >= 0; i = found.First(i + 1)) {
        const qsizetype at = prefixes.PositionIn(p, i);
        if (!cutPrefix(p, at, prefixes.Word(i)))
            continue;
        // Prefixes seen before still stand unless the cut took them; one that was
        // not there can only stand over the space the cut left.
        for (qsizetype j = found.First(i + 1); j >= 0; j = found.First(j + 1))
            if (prefixes.PositionIn(p, j) < 0)
                found.Remove(j);
        prefixes.FindStartingIn(p, at - prefixes.LongestWord() + 1, at, found, i + 1);
    }
    trimInPlace(p);
    if (p.isEmpty())
        p = fallback;
    fallback = p;

    // Most payees hold none of these words: one look for all of them settles it.
    if (payeeWords().FirstIn(p) >= 0) {
        removeAllIgnoringCase(p, payeeNoise());
        // Without "purchase" in any letter case there is nothing to remove.
        if (purchaseWord().FirstIn(p) >= 0 &&
            !TMatchHelper::Match(p, QStringLiteral("\"PURCHASES\""), false, false, QString()))
            p.remove(QLatin1String("PURCHASE"), Qt::CaseInsensitive);
        removeAllIgnoringCase(p, payeeNoiseAfterPurchase());
    }
    trimInPlace(p);
    if (p.isEmpty())
        p = fallback;
    fallback = p;

    if (p.startsWith(QLatin1String("AT ")))
        p.remove(0, 3);
    if (p.startsWith(QLatin1Char(',')))
        p.remove(0, 1);

    cutNumbers(p);

    p.replace(QLatin1Char(','), QLatin1Char(' '));
    trimInPlace(p);
    qsizetype hyphens = 0;
    while (hyphens < p.size() && p.at(hyphens) == u'-')
        ++hyphens;
    p.remove(0, hyphens);
    collapseSpaces(p);
    trimInPlace(p);
    if (p.endsWith(QLatin1Char('-')))
        p.chop(1);
    trimInPlace(p);
    return p.isEmpty() ? fallback : p;
}

} // namespace ledgrin
