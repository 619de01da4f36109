#include "reading/descriptions/description_cleanup.h"

#include "model/shared_texts.h"
#include "model/text.h"
#include "model/transaction_text.h"
#include "reading/dates/date_helper.h"
#include "reading/descriptions/cut_text.h"
#include "reading/descriptions/description_words.h"
#include "reading/words/match_helper.h"
#include "reading/words/word_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A text read as a decimal integer; 0 when it is none.
int decimalOrZero(const QString& s) {
    bool ok = false;
    const int value = s.toInt(&ok, 10);
    return ok ? value : 0;
}

using TText = TCutText;

QStringView viewOf(const TText& p) {
    return p.view();
}
void assign(TText& p, QStringView s) {
    p.assign(s);
}
// The text as a QString; `original` itself when it is the same text, so an
// unchanged description is handed back without a copy.
QString toQString(const TText& p, const QString& original) {
    if (viewOf(p) == QStringView(original))
        return original;
    return QString(reinterpret_cast<const QChar*>(p.constData()), p.size());
}
// The character at i, or a null character outside the text.
char16_t charAt(const TText& p, qsizetype i) {
    return (i >= 0 && i < p.size()) ? p[i] : u'\0';
}
// Compared here, unit for unit: the prefixes are a few characters, shorter than
// the call into the library would take.
bool startsWith(const TText& p, QStringView s) {
    return p.size() >= s.size() && std::equal(s.utf16(), s.utf16() + s.size(), p.constData());
}

// Where the first space stands, -1 without one; looked for here: descriptions are
// short, shorter than the call into the library would take.
qsizetype indexOfSpace(const TText& p) {
    const auto at = std::find(p.begin(), p.end(), u' ');
    return at == p.end() ? -1 : qsizetype(at - p.begin());
}

// Removes leading and trailing characters whose code is 32 or below.
void trim(TText& p) {
    qsizetype first = 0;
    qsizetype last = p.size();
    while (first < last && p[first] <= 32)
        ++first;
    while (last > first && p[last - 1] <= 32)
        --last;
    p.resize(last);
    p.remove(0, first);
}

// A character as CleanTransactionText leaves it: a middle dot or a bullet becomes
// a hyphen, a left single quotation mark an apostrophe.
char16_t cleanUnit(char16_t c) {
    switch (c) {
    case 0x00B7:
    case 0x2022:
        return u'-';
    case 0x2018:
        return u'\'';
    default:
        return c;
    }
}

// CleanTransactionText's replacements in p, which replace character for
// character: only units from U+0080 up, and few texts hold one.
void cleanUnits(TText& p) {
    bool replaced = false;
    for (const char16_t c : p)
        replaced |= (c == 0x00B7) | (c == 0x2022) | (c == 0x2018);
    if (replaced)
        for (char16_t& c : p)
            c = cleanUnit(c);
}

// One unit as the cut reads it: a '#' is a space.
char16_t unitForCutting(char16_t c) {
    return c == u'#' ? u' ' : c;
}

// The units of s as the cut reads them, written to `to`, one by one. Answers all
// of them or-ed together.
char16_t copyForCuttingPlain(const char16_t* from, qsizetype n, char16_t* to) {
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= from[i];
        to[i] = unitForCutting(from[i]);
    }
    return all;
}

// copyForCuttingPlain, eight units a step on x86-64; a text of eight units or more
// ends with the last eight, which may overlap the step before (each unit is
// written from the source, so writing it twice changes nothing).
char16_t copyForCutting(const char16_t* from, qsizetype n, char16_t* to) {
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i hash = _mm_set1_epi16(std::int16_t(u'#'));
        const __m128i space = _mm_set1_epi16(std::int16_t(u' '));
        __m128i all = _mm_setzero_si128();
        const auto step = [&](qsizetype i) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i isHash = _mm_cmpeq_epi16(units, hash);
            all = _mm_or_si128(all, units);
            const __m128i cut =
                _mm_or_si128(_mm_andnot_si128(isHash, units), _mm_and_si128(isHash, space));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), cut);
        };
        for (qsizetype i = 0; i + 8 <= n; i += 8)
            step(i);
        if (n % 8 != 0)
            step(n - 8);
        // The or of the eight lanes in the lowest.
        all = _mm_or_si128(all, _mm_srli_si128(all, 8));
        all = _mm_or_si128(all, _mm_srli_si128(all, 4));
        all = _mm_or_si128(all, _mm_srli_si128(all, 2));
        return char16_t(_mm_cvtsi128_si32(all));
    }
#endif
    return copyForCuttingPlain(from, n, to);
}

// p := s with every '#' a space and, when `clean`, passed through
// CleanTransactionText (which replaces character for character). Answers whether s
// holds a character from U+0100 up: the bits above the lowest eight of all its
// characters together tell. `plain`: unit by unit, as the reference way does it.
bool assignForCutting(TText& p, QStringView s, bool clean, bool plain = false) {
    p.resizeAfresh(s.size());
    const char16_t all = plain ? copyForCuttingPlain(s.utf16(), s.size(), p.data())
                               : copyForCutting(s.utf16(), s.size(), p.data());
    // Only characters from U+0080 up are ever replaced, and few texts with those
    // (accented letters) hold one that is.
    if (clean && all >= 0x80)
        cleanUnits(p);
    return all >= 0x100;
}

// For the four 16-bit lanes of a 64-bit word: a lane of 1 each, and their top bits.
constexpr std::uint64_t kLanes = 0x0001000100010001;
constexpr std::uint64_t kLaneTops = 0x8000800080008000;

// Whether a lane of `units` may be `unit`: every lane that is gets marked, and a
// lane may be marked wrongly only behind one that is ((x - 1) & ~x of the lanes
// of x = units ^ unit that are zero).
bool mayHoldUnit(std::uint64_t units, char16_t unit) {
    const std::uint64_t x = units ^ (kLanes * unit);
    return ((x - kLanes) & ~x & kLaneTops) != 0;
}

bool hasDigitOneToNine(QStringView s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// dates.ReadsAsDate(s): the date recogniser turns down a text without a digit
// from 1 to 9 before anything else, so such a text (most words) is not asked.
bool isDate(const TDateHelper& dates, QStringView s) {
    return hasDigitOneToNine(s) && dates.ReadsAsDate(s);
}

// The characters a prefix cut consumes behind a bank phrase: space, '#', ',',
// '-', '.', '/', ':' and the digits, all below 64.
constexpr std::uint64_t kNoise = (std::uint64_t(1) << ' ') | (std::uint64_t(1) << '#') |
                                 (std::uint64_t(1) << ',') | (std::uint64_t(1) << '-') |
                                 (std::uint64_t(1) << '.') | (std::uint64_t(1) << '/') |
                                 (std::uint64_t(1) << ':') | (std::uint64_t(0x3FF) << '0');
bool isNoise(char16_t c) {
    return c < 64 && ((kNoise >> c) & 1) != 0;
}

bool isTimeSuffixLetter(char16_t c) {
    return c == u'A' || c == u'P' || c == u'a' || c == u'p';
}

// Cuts one bank phrase and what follows it ("POS PURCHASE 0412 12:31 " becomes a
// space). Only the phrase's first occurrence is looked at; without anything behind
// it to consume, the text stays as it is.
// `at` is where the prefix stands in p, upper-cased. Answers whether p changed:
// then the cut left one space at `at`.
bool cutPrefix(TText& p, qsizetype at, qsizetype prefixLength) {
    const qsizetype start = at + prefixLength;
    qsizetype i = start;
    while (i < p.size()) {
        const char16_t c = p[i];
        // '12:31', '0412', '#55'
        if (isNoise(c)) {
            ++i;
            continue;
        }
        if (i == start)
            break;
        const char16_t before = p[i - 1];
        const char16_t after = charAt(p, i + 1);
        // '9:15A ' and '12:31P '
        const bool timeSuffix = isTimeSuffixLetter(c) && before != u' ' && after == u' ';
        // ' X1234': a code letter in front of digits
        const bool codeLetter = isAsciiLetter(c) && before == u' ' && isAsciiDigit(after);
        if (!(timeSuffix || codeLetter))
            break;
        ++i;
    }
    if (i == start)
        return false;
    if (viewOf(p).mid(i, 3) == u"AT ")
        i += 3;
    p[at] = u' ';
    p.remove(at + 1, i - at - 1);
    return true;
}

bool isNumberRunChar(char16_t c) {
    return c == u'-' || c == u'/' || isAsciiDigit(c);
}

// Removes numbers, dates and codes after the first word: a run of digits, hyphens
// and slashes (letters inside do not end it; a space or comma does) is deleted when
// it spans three characters or more, or when it ends the text.
void cutNumbers(TText& p) {
    qsizetype firstBreak = -1;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (p[i] == u' ' || p[i] == u',') {
            firstBreak = i;
            break;
        }
    if (firstBreak < 0)
        return;
    qsizetype pos = firstBreak + 1;
    while (pos < p.size()) {
        if (!isNumberRunChar(p[pos])) {
            ++pos;
            continue;
        }
        const qsizetype first = pos;
        qsizetype last = pos;
        qsizetype end = pos + 1;
        while (end < p.size() && p[end] != u' ' && p[end] != u',') {
            if (isNumberRunChar(p[end]))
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

// Every run of spaces becomes one space (what replacing "  " by " " until none
// is left comes to).
void collapseSpaces(TText& p) {
    qsizetype i = 1;
    while (i < p.size() && !(p[i] == u' ' && p[i - 1] == u' '))
        ++i;
    if (i >= p.size())
        return;
    qsizetype length = i; // what stands before the first double space stays
    for (; i < p.size(); ++i) {
        if (p[i] == u' ' && p[length - 1] == u' ')
            continue;
        p[length++] = p[i];
    }
    p.resize(length);
}

char16_t asciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Removes every occurrence of the ASCII `word` from p, ASCII letter case ignored,
// left to right and each after the one before, as QString::remove does with
// Qt::CaseInsensitive. For a text without characters from U+0100 up that is the
// same removal: below U+0100 only ASCII letters fold into ASCII.
void removeAllIgnoringAsciiCase(TText& p, QStringView word) {
    const qsizetype m = word.size();
    const auto standsAt = [&](qsizetype i) {
        for (qsizetype j = 0; j < m; ++j)
            if (asciiLower(p[i + j]) != asciiLower(word[j].unicode()))
                return false;
        return true;
    };
    qsizetype kept = 0;
    qsizetype i = 0;
    while (i < p.size()) {
        if (m > 0 && p.size() - i >= m && standsAt(i)) {
            i += m;
            continue;
        }
        p[kept++] = p[i++];
    }
    p.resize(kept);
}

// Whether the upper-cased `text` holds a check keyword (CHECK, CHEQUE, CHQ or CHK).
// The replacements made before the keywords are looked for only put spaces in, so
// they never make one: a text without a keyword (most descriptions) has no check
// number.
bool holdsCheckKeyword(const QString& text) {
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // Upper case of ASCII letters only, as UpperASCII(QString) makes it.
    const auto upperAt = [&](qsizetype i) { return UpperASCII(QChar(chars[i])).unicode(); };
    const auto holdsAt = [&](qsizetype i, QStringView rest) {
        if (n - i < rest.size())
            return false;
        for (qsizetype j = 0; j < rest.size(); ++j)
            if (upperAt(i + j) != rest[j].unicode())
                return false;
        return true;
    };
    const auto keywordAt = [&](qsizetype i) {
        const char16_t third = upperAt(i + 2);
        return third == u'Q' || third == u'K' ||
               (third == u'E' && (holdsAt(i + 3, u"CK") || holdsAt(i + 3, u"QUE")));
    };
    // Every keyword begins with "CH" (c | 0x20 is 'c' for 'C' and 'c' only, 'h' for
    // 'H' and 'h'). Four units at a time are asked whether one may be an 'h'; only
    // four that may are looked at closely.
    const auto hAt = [&](qsizetype j) {
        return (chars[j] | 0x20) == u'h' && (chars[j - 1] | 0x20) == u'c' && j + 1 < n &&
               keywordAt(j - 1);
    };
    qsizetype j = 1; // an 'h' at 0 has no 'C' in front
    for (; n - j >= 4; j += 4) {
        std::uint64_t units;
        std::memcpy(&units, chars + j, sizeof units);
        if (!mayHoldUnit(units | (kLanes * 0x20), u'h'))
            continue;
        for (qsizetype k = j; k < j + 4; ++k)
            if (hAt(k))
                return true;
    }
    for (; j < n; ++j)
        if (hAt(j))
            return true;
    return false;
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
const TWordIndex& payeePrefixes() {
    static const TWordIndex prefixes(PayeePrefixes(), TLetterCase::AsciiUpper);
    return prefixes;
}

// The lists of the payee clean-up together.
struct TPayeeLists {
    TPayeeLists();

    // The phrases, the prefixes and the payee words (the lists removed from a
    // payee, "PURCHASE" among them) in one index, block after block: one pass over
    // a text tells which of them it holds and where. All are compared folded. For
    // the prefixes, compared in ASCII upper case on their own, that gives the same
    // answer on a text without characters from U+0100 up: below U+0100 only ASCII
    // letters fold into ASCII, and the prefixes are ASCII in upper case.
    TWordIndex All;
    qsizetype PrefixFrom = 0;
    qsizetype PayeeWordFrom = 0;
    qsizetype PurchaseAt = 0;
    // Every word is ASCII and no prefix holds a lower-case letter, as the fast
    // paths for texts without characters from U+0100 up need.
    bool Ascii = true;
};

TPayeeLists::TPayeeLists()
    : All(DescriptionNoisePhrases() + PayeePrefixes() + PayeeNoiseWords() +
              QStringList{QStringLiteral("PURCHASE")} + PayeeNoiseWordsAfterPurchase(),
          TLetterCase::Folded) {
    PrefixFrom = DescriptionNoisePhrases().size();
    PayeeWordFrom = PrefixFrom + PayeePrefixes().size();
    PurchaseAt = PayeeWordFrom + PayeeNoiseWords().size();
    for (qsizetype i = 0; i < All.Size(); ++i)
        for (const QChar c : All.Word(i))
            if (c.unicode() >= 0x80 ||
                (i >= PrefixFrom && i < PayeeWordFrom && c >= u'a' && c <= u'z'))
                Ascii = false;
}

const TPayeeLists& payeeLists() {
    static const TPayeeLists lists;
    return lists;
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
        if (UpperASCII(text.at(i)) != upper.at(i))
            return false;
    return true;
}

// A payee on its way out of a description: the text being cut and where the
// words of the lists stand in it.
struct TPayeeText {
    explicit TPayeeText(const TPayeeLists& lists) : Lists(lists), Words(lists.All.Size()) {}

    const TPayeeLists& Lists;
    TText Text;
    TWordPositions Words;
    // Text may hold a character from U+0100 up: the steps that count on there
    // being none take their general way then.
    bool Wide = false;

    void Rescan() { Lists.All.FindFirstPositions(viewOf(Text), Words, !Wide); }
    // Whether a word from list position `first` up to `end` stands in Text.
    bool Holds(qsizetype first, qsizetype end) const {
        const qsizetype k = Words.Found.First(first);
        return k >= 0 && k < end;
    }
};

// Which way the payee steps take for a text without characters from U+0100 up.
enum class TPayeePath {
    Shortcut, // ASCII letter case only, the words found in one pass
    General,  // the way every other text takes: the reference of the shortcut
};

// StripDescriptionNoise into p, with p.Words found in the result; of
// CleanTransactionText(text) when `clean`.
void stripDescriptionNoise(const TDateHelper& dates, const QString& text, TPayeeText& p, bool clean,
                           TPayeePath path = TPayeePath::Shortcut) {
    const bool general = path == TPayeePath::General;
    p.Wide = assignForCutting(p.Text, text, clean, general) || !p.Lists.Ascii || general;
    p.Rescan();
    // No phrase holds a '#': a text without them once its '#' are spaces had none
    // before (most descriptions).
    if (p.Holds(0, p.Lists.PrefixFrom)) {
        QString s = clean ? CleanTransactionText(text) : text;
        removeAllIgnoringCase(s, descriptionNoise());
        assignForCutting(p.Text, s, false, general);
    }
    trim(p.Text);

    // '01/05/2020 ACME': a leading date
    const qsizetype space = indexOfSpace(p.Text);
    if (space + 1 > 8 && isDate(dates, viewOf(p.Text).left(space)))
        p.Text.remove(0, space + 1);

    // 'ACME 01/05/2020': a trailing date of ten characters
    if (text.size() >= 12 && p.Text.size() >= 11 && p.Text[p.Text.size() - 11] == u' ' &&
        isDate(dates, viewOf(p.Text).right(10)))
        p.Text.resize(p.Text.size() - 11);
    trim(p.Text);
    // Every step above only takes characters away.
    if (p.Text.size() != text.size())
        p.Rescan();
}

// Cuts the bank phrases in front of the payee, entry after entry in list order,
// each where it first stands in the text the entries before it left (cutPrefix).
// The prefixes are the words of `index` from `first` up to `end`; `found` tells
// where those stand in p. `narrow`: p holds no character from U+0100 up.
// `shift`: after a cut at the start ('POS PURCHASE 0412 12:31 STARBUCKS' becomes
// ' STARBUCKS'), the words behind it are moved instead of looked for again.
void cutPrefixes(TText& p, const TWordIndex& index, qsizetype first, qsizetype end,
                 TWordPositions& found, bool narrow, bool shift) {
    for (qsizetype k = found.Found.First(first); k >= 0 && k < end; k = found.Found.First(k + 1)) {
        const qsizetype at = found.At[k];
        const qsizetype size = p.size();
        if (!cutPrefix(p, at, index.Word(k).size()))
            continue;
        if (!(shift && at == 0 && index.ShiftAfterLeadingCut(found, size - p.size())))
            index.FindFirstPositions(viewOf(p), found, narrow);
    }
}

void cutPrefixes(TPayeeText& p, TPayeePath path) {
    const bool shift = path == TPayeePath::Shortcut;
    if (!p.Wide)
        return cutPrefixes(p.Text, p.Lists.All, p.Lists.PrefixFrom, p.Lists.PayeeWordFrom, p.Words,
                           true, shift);
    const TWordIndex& prefixes = payeePrefixes();
    TWordPositions found(prefixes.Size());
    prefixes.FindFirstPositions(viewOf(p.Text), found);
    cutPrefixes(p.Text, prefixes, 0, prefixes.Size(), found, false, shift);
    p.Rescan();
}

// Removes the payee words wherever they stand, also inside longer words;
// "PURCHASE" unless the text holds "PURCHASES".
void removePayeeWords(TText& p) {
    QString s(reinterpret_cast<const QChar*>(p.constData()), p.size());
    removeAllIgnoringCase(s, payeeNoise());
    // Without "purchase" in any letter case there is nothing to remove.
    if (purchaseWord().FirstIn(s) >= 0 &&
        !TMatchHelper::Match(s, QStringLiteral("\"PURCHASES\""), false, false, QString()))
        s.remove(QLatin1String("PURCHASE"), Qt::CaseInsensitive);
    removeAllIgnoringCase(s, payeeNoiseAfterPurchase());
    assign(p, s);
}

// removePayeeWords for a text without characters from U+0100 up, where the
// words (ASCII) are found ignoring ASCII letter case only; p.Words tells which
// stand in the text.
void removePayeeWordsNarrow(TPayeeText& p) {
    const TPayeeLists& lists = p.Lists;
    const auto removeFound = [&p](qsizetype first, qsizetype end) {
        for (qsizetype k = p.Words.Found.First(first); k >= 0 && k < end;
             k = p.Words.Found.First(k + 1)) {
            removeAllIgnoringAsciiCase(p.Text, p.Lists.All.Word(k));
            p.Rescan();
        }
    };
    removeFound(lists.PayeeWordFrom, lists.PurchaseAt);
    if (p.Words.Found.Contains(lists.PurchaseAt) &&
        !TMatchHelper::Match(viewOf(p.Text), u"\"PURCHASES\"", false, false)) {
        removeAllIgnoringAsciiCase(p.Text, u"PURCHASE");
        p.Rescan();
    }
    removeFound(lists.PurchaseAt + 1, lists.All.Size());
}

// The last clean-up of a payee: a leading "AT " or comma, the numbers, commas,
// hyphens at the ends and runs of spaces go.
void tidyPayee(TText& p) {
    if (startsWith(p, u"AT "))
        p.remove(0, 3);
    if (startsWith(p, u","))
        p.remove(0, 1);

    cutNumbers(p);

    std::replace(p.begin(), p.end(), u',', u' ');
    trim(p);
    qsizetype hyphens = 0;
    while (hyphens < p.size() && p[hyphens] == u'-')
        ++hyphens;
    if (hyphens > 0)
        p.remove(0, hyphens);
    collapseSpaces(p);
    trim(p);
    if (!p.isEmpty() && p.back() == u'-')
        p.removeLast();
    trim(p);
}

// tidyPayee of `in` in one pass, into `out`: the same steps, each folded into
// the pass. Removing a number, changing a comma into a space and merging a run
// of spaces each act on what the step before left, so they are made as the
// characters are written; the trims and hyphens at the ends then only move the
// ends. The view points into `out`.
QStringView tidyPayeeInOnePass(QStringView in, TText& out) {
    const char16_t* from = in.utf16();
    const qsizetype n = in.size();
    qsizetype i = 0;
    if (n >= 3 && from[0] == u'A' && from[1] == u'T' && from[2] == u' ')
        i = 3;
    if (i < n && from[i] == u',')
        ++i;
    out.resize(n - i);
    char16_t* to = out.data();
    qsizetype k = 0;
    const auto isBreak = [](char16_t c) { return c == u' ' || c == u','; };
    // The first word keeps its numbers.
    for (; i < n && !isBreak(from[i]); ++i)
        to[k++] = from[i];
    while (i < n) {
        if (isBreak(from[i])) {
            if (k == 0 || to[k - 1] != u' ')
                to[k++] = u' ';
            ++i;
            continue;
        }
        // A word: its numbers run from its first digit, hyphen or slash to its
        // last, letters between them included.
        qsizetype first = -1;
        qsizetype last = -1;
        for (; i < n && !isBreak(from[i]); ++i) {
            const char16_t c = from[i];
            if (isNumberRunChar(c)) {
                if (first < 0)
                    first = k;
                last = k;
            }
            to[k++] = c;
        }
        if (first < 0)
            continue;
        // '1234' or '04/12' before a break, or anything that ends the text
        const bool endsText = i == n && last == k - 1;
        if (endsText || (i < n && last - first + 1 >= 3)) {
            std::copy(to + last + 1, to + k, to + first);
            k -= last + 1 - first;
        }
    }
    qsizetype begin = 0;
    qsizetype end = k;
    const auto trimEnds = [&] {
        while (begin < end && to[begin] <= 32)
            ++begin;
        while (end > begin && to[end - 1] <= 32)
            --end;
    };
    trimEnds();
    while (begin < end && to[begin] == u'-')
        ++begin;
    trimEnds();
    if (end > begin && to[end - 1] == u'-')
        --end;
    trimEnds();
    return QStringView(to + begin, end - begin);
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

namespace {

QString extractCheckNumber(const QString& text) {
    QString t = UpperASCII(text);
    if (t.contains(QLatin1String(" FOR CHE")))
        return QString();
    for (const QString& noise : CheckNumberNoise()) {
        // A single mark is swapped in place, without a search for a text.
        if (noise.size() == 1)
            t.replace(noise.front(), QLatin1Char(' '));
        else
            t.replace(noise, QStringLiteral(" "));
    }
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

// Each occurrence of `word`, left to right and not overlapping, becomes one
// space, as QString::replace makes it.
void replaceBySpace(TText& t, QStringView word) {
    const qsizetype m = word.size();
    const qsizetype n = t.size();
    qsizetype kept = 0;
    qsizetype i = 0;
    while (i < n) {
        if (n - i >= m && std::equal(word.utf16(), word.utf16() + m, t.constData() + i)) {
            t[kept++] = u' ';
            i += m;
        } else {
            t[kept++] = t[i++];
        }
    }
    t.resize(kept);
}

// Where `word` first stands in `text`, -1 where it does not: compared here,
// unit for unit, as the texts are a few words long.
qsizetype indexOfUnits(QStringView text, QStringView word) {
    const qsizetype m = word.size();
    for (qsizetype i = 0; i + m <= text.size(); ++i)
        if (std::equal(word.utf16(), word.utf16() + m, text.utf16() + i))
            return i;
    return -1;
}

// Whether an upper-cased text whose ASCII capitals are the bits of `capitals`
// may hold `word`: it holds every ASCII capital of the word.
bool mayHold(std::uint32_t capitals, QStringView word) {
    for (const QChar c : word)
        if (c >= u'A' && c <= u'Z' && ((capitals >> (c.unicode() - u'A')) & 1) == 0)
            return false;
    return true;
}

// `word` read as a decimal int other than 0, as QString::toInt takes it. Up to
// nine ASCII digits (most check numbers) are read here: no int overflows there.
bool isNonZeroNumber(QStringView word) {
    constexpr qsizetype kSafeDigits = 9;
    if (!word.isEmpty() && word.size() <= kSafeDigits &&
        std::all_of(word.begin(), word.end(), [](QChar c) { return isAsciiDigit(c.unicode()); }))
        return std::any_of(word.begin(), word.end(), [](QChar c) { return c != u'0'; });
    bool ok = false;
    const int number = word.toInt(&ok, 10);
    return ok && number != 0;
}

// extractCheckNumber on the stack: the text upper-cased, its words and marks
// swapped for spaces in place, and the number a view until it is found.
QString extractCheckNumberInPlace(const QString& text) {
    TText t;
    assign(t, text);
    std::uint32_t capitals = 0;
    for (char16_t& c : t) {
        c = UpperASCII(QChar(c)).unicode();
        if (c >= u'A' && c <= u'Z')
            capitals |= std::uint32_t(1) << (c - u'A');
    }
    if (indexOfUnits(viewOf(t), u" FOR CHE") >= 0)
        return QString();
    // The words one after the other (a replacement may join what the one before
    // left), each only where its letters all stand; a run of single marks in one
    // pass, as a mark becomes a space and a space is no mark.
    const QStringList& noise = CheckNumberNoise();
    for (qsizetype i = 0; i < noise.size();) {
        if (noise.at(i).size() != 1) {
            if (mayHold(capitals, noise.at(i)))
                replaceBySpace(t, noise.at(i));
            ++i;
            continue;
        }
        std::uint64_t marks = 0; // the marks below 64 as bits
        bool wideMarks = false;
        qsizetype end = i;
        for (; end < noise.size() && noise.at(end).size() == 1; ++end) {
            const char16_t mark = noise.at(end).front().unicode();
            if (mark < 64)
                marks |= std::uint64_t(1) << mark;
            else
                wideMarks = true;
        }
        for (char16_t& c : t) {
            bool isMark = c < 64 && ((marks >> c) & 1) != 0;
            for (qsizetype k = i; wideMarks && !isMark && k < end; ++k)
                isMark = c == noise.at(k).front().unicode();
            if (isMark)
                c = u' ';
        }
        i = end;
    }
    QStringView rest = viewOf(t);
    QStringView result;
    for (const QString& keyword : CheckKeywords()) {
        const qsizetype at = indexOfUnits(rest, keyword);
        if (at < 0)
            continue;
        rest = TrimView(rest.sliced(at + keyword.size()));
        const qsizetype space = rest.indexOf(u' ');
        result = space < 0 ? rest : rest.first(space);
        if (isNonZeroNumber(result))
            break;
        result = QStringView();
    }
    // Digits alone (most numbers) have nothing to clean.
    if (std::all_of(result.begin(), result.end(),
                    [](QChar c) { return isAsciiDigit(c.unicode()); }))
        return result.toString();
    return CleanCheckNumber(result.toString());
}

} // namespace

QString ExtractCheckNumber(const QString& text) {
    if (!holdsCheckKeyword(text))
        return QString();
    return extractCheckNumberInPlace(text);
}

QString ExtractCheckNumberReference(const QString& text) {
    return extractCheckNumber(text);
}

QString StripDescriptionNoise(const TDateHelper& dates, const QString& text) {
    TPayeeText p(payeeLists());
    stripDescriptionNoise(dates, text, p, false);
    return toQString(p.Text, text);
}

namespace {

// The payee cut out of `description`, handed to `make` as a view unless it is
// the description itself (then that string is the result, no copy made).
// `p` and `tidied` are working space, their contents left over from earlier texts.
template <typename Make>
QString extractPayee(const TDateHelper& dates, const QString& description, bool clean,
                     TPayeePath path, TPayeeText& p, TText& tidied, Make make) {
    stripDescriptionNoise(dates, description, p, clean, path);
    if (p.Text.isEmpty())
        return description;
    // What stands when cutting the prefixes leaves nothing. Seldom needed, so the
    // shortcut makes it only then, stripping the description once more.
    const bool loan = startsWithIgnoringAsciiCase(description, u"LOAN PAYMENT NO");
    TText fallback;
    if (path == TPayeePath::General) {
        fallback = p.Text;
        if (loan)
            assign(fallback, description);
    }

    cutPrefixes(p, path);
    // No payee word begins or ends with a blank: trimming leaves p.Words right
    // about which of them stand in the text.
    trim(p.Text);
    if (p.Text.isEmpty()) {
        if (path == TPayeePath::General)
            p.Text = fallback;
        else if (loan)
            assign(p.Text, description);
        else
            stripDescriptionNoise(dates, description, p, clean, path);
        p.Rescan();
    }

    // Most payees hold none of the payee words: the pass over the text settled it.
    if (p.Holds(p.Lists.PayeeWordFrom, p.Lists.All.Size())) {
        fallback = p.Text;
        if (p.Wide)
            removePayeeWords(p.Text);
        else
            removePayeeWordsNarrow(p);
        trim(p.Text);
        if (p.Text.isEmpty())
            p.Text = fallback;
    } else {
        // The text holds more than blanks (a cut left some, or it is the fallback):
        // trimming never empties it.
        trim(p.Text);
    }

    QStringView payee;
    if (path == TPayeePath::General) {
        fallback = p.Text;
        tidyPayee(p.Text);
        payee = viewOf(p.Text.isEmpty() ? fallback : p.Text);
    } else {
        payee = tidyPayeeInOnePass(viewOf(p.Text), tidied);
        if (payee.isEmpty())
            payee = viewOf(p.Text);
    }
    if (payee == QStringView(description))
        return description;
    return make(payee);
}

QString newString(QStringView text) {
    return text.toString();
}

// What one payee cut needs beside the description, made afresh for a single text.
struct TPayeeWork {
    TPayeeText Text{payeeLists()};
    TText Tidied;
};

} // namespace

QString ExtractPayeeFromDescription(const TDateHelper& dates, const QString& description) {
    TPayeeWork work;
    return extractPayee(dates, description, true, TPayeePath::Shortcut, work.Text, work.Tidied,
                        newString);
}

QString ExtractPayeeFromDescriptionReference(const TDateHelper& dates, const QString& description) {
    TPayeeWork work;
    return extractPayee(dates, description, true, TPayeePath::General, work.Text, work.Tidied,
                        newString);
}

QString ExtractPayeeFromCleanDescription(const TDateHelper& dates, const QString& description) {
    TPayeeWork work;
    return extractPayee(dates, description, false, TPayeePath::Shortcut, work.Text, work.Tidied,
                        newString);
}

QString ExtractPayeeFromCleanDescription(const TDateHelper& dates, const QString& description,
                                         TSharedTexts& payees) {
    TPayeeCutter cutter(dates);
    return cutter.FromCleanDescription(description, payees);
}

struct TPayeeCutter::TWork : TPayeeWork {};

TPayeeCutter::TPayeeCutter(const TDateHelper& dates) : FDates(dates), FWork(new TWork) {}

TPayeeCutter::~TPayeeCutter() = default;

QString TPayeeCutter::FromCleanDescription(const QString& description, TSharedTexts& payees) {
    const QString payee =
        extractPayee(FDates, description, false, TPayeePath::Shortcut, FWork->Text, FWork->Tidied,
                     [&payees](QStringView text) { return payees.Share(text); });
    // The description itself (a payee that is the whole memo) may equal a kept text.
    return payee.constData() == description.constData() ? payees.Share(description) : payee;
}

} // namespace ledgrin
