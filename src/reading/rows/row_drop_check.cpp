#include "reading/rows/row_drop_check.h"

#include "model/parsed_transaction.h"
#include "model/text.h"
#include "reading/rows/row_rule_words.h"
#include "reading/text/edit_buffer.h"
#include "reading/words/match_helper.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ledgrin {

namespace {

// Every phrase begins with a letter once marks are gone ('|SALDO FINALE'): a
// number or a date never starts one, and a wide row of numbers is passed over
// without matching each cell.
enum class TFirstSign { Letter, Digit, None };
TFirstSign firstLetterOrDigit(QStringView text) {
    for (const QChar c : text) {
        if (c.isLetter())
            return TFirstSign::Letter;
        if (c.isDigit())
            return TFirstSign::Digit;
    }
    return TFirstSign::None;
}

bool startsWithLetter(QStringView text) {
    return firstLetterOrDigit(text) == TFirstSign::Letter;
}

// A phrase list as normalised values are compared with it.
class TPhraseList {
public:
    explicit TPhraseList(const QString& phrases) : FPhrases(TMatchHelper::KeywordEntries(phrases)) {
        for (const QString& phrase : FPhrases)
            FLongest = std::max(FLongest, phrase.size());
    }
    const QStringList& Phrases() const { return FPhrases; }
    qsizetype Longest() const { return FLongest; }
    bool StartsOne(QStringView value) const {
        return std::any_of(FPhrases.begin(), FPhrases.end(),
                           [value](const QString& phrase) { return value.startsWith(phrase); });
    }

private:
    QStringList FPhrases;
    qsizetype FLongest = 0;
};

// The first few normalised characters of the phrases, for an exact refusal of
// most descriptions before anything is normalised: 'POS PURCHASE 0412' begins
// POSP, which begins no phrase.
class TPhraseHeads {
public:
    static constexpr qsizetype kLength = 4;
    static_assert(kLength <= TMatchHelper::kMaxNormalizedHead);

    explicit TPhraseHeads(std::initializer_list<const TPhraseList*> lists) {
        for (const TPhraseList* list : lists) {
            for (const QString& phrase : list->Phrases()) {
                if (phrase.size() >= kLength)
                    FHeads.push_back(key(reinterpret_cast<const char16_t*>(phrase.utf16())));
                else
                    FShort.append(phrase);
            }
        }
        std::sort(FHeads.begin(), FHeads.end());
    }

    // False when the normalised text can begin no phrase; true when it may, or
    // when its head cannot be told without the full normalisation. `text` may be
    // the start of a longer text (`whole` false): its answer then holds for the
    // whole text, a start too short to tell being answered true.
    bool MayStartOne(QStringView text, bool whole) const {
        char16_t head[kLength];
        const qsizetype n = TMatchHelper::NormalizedHead(text, head, kLength);
        if (n < 0)
            return true;
        if (n == kLength && std::binary_search(FHeads.begin(), FHeads.end(), key(head)))
            return true;
        if (n < kLength && !whole)
            return true;
        // A normalised text shorter than the head is all of it.
        const QStringView shown(head, n);
        return std::any_of(FShort.begin(), FShort.end(),
                           [shown](const QString& phrase) { return shown.startsWith(phrase); });
    }

private:
    static std::uint64_t key(const char16_t* head) {
        std::uint64_t k = 0;
        for (qsizetype i = 0; i < kLength; ++i)
            k = (k << 16) | head[i];
        return k;
    }

    std::vector<std::uint64_t> FHeads;
    QStringList FShort;
};

bool isASCIILetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isASCIIDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The first four normalised characters of the phrases, for the quickest exact
// refusal of a memo kept one byte a character, read from its bytes: in
// 'POS PURCHASE 0412' they are POSP, which begins no phrase. Whatever stands
// before the first letter is either dropped by the normalisation or makes the
// normalised text begin with a mark, which begins no phrase either (unless one
// does: see FUsable). Letters and digits are never dropped and blanks always are,
// so four of them read from the first letter on are the normalised text's first
// four characters; any other character among them leaves the answer to the full
// look.
class TPhraseHeadBytes {
public:
    static constexpr qsizetype kLength = 4;

    explicit TPhraseHeadBytes(std::initializer_list<const TPhraseList*> lists) {
        for (const TPhraseList* list : lists) {
            for (const QString& phrase : list->Phrases()) {
                const char16_t first = phrase.front().unicode();
                // 'ŽIRO' cannot begin an ASCII letter's text; a phrase that
                // begins with a mark or a digit could begin after one.
                if (!isASCIILetter(first)) {
                    FUsable = FUsable && first >= 0x80;
                    continue;
                }
                const QStringView head =
                    QStringView(phrase).first(std::min(phrase.size(), kLength));
                // A head with any other character never equals four letters or digits.
                if (!std::all_of(head.begin(), head.end(),
                                 [](QChar c) { return isAlnum(c.unicode()); }))
                    continue;
                std::uint32_t key = 0;
                for (const QChar c : head)
                    key = key << 8 | upper(c.unicode());
                if (head.size() == kLength)
                    FKeys.push_back(key);
                else
                    FShort.push_back({key, int(head.size())});
            }
        }
        std::sort(FKeys.begin(), FKeys.end());
    }

    // False when the trimmed Latin-1 text can begin no phrase (its first letter
    // or digit is a digit, it has neither, or its first four normalised
    // characters begin no phrase); true when it may, or when its bytes cannot tell
    // (a character from 0x80 up or a mark among them, or fewer than four).
    bool MayStartOne(const unsigned char* bytes, qsizetype size) const {
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = bytes[i];
            if (c >= 0x80)
                return true;
            if (isASCIILetter(c))
                break;
            if (isASCIIDigit(c))
                return false;
        }
        if (i == size)
            return false;
        if (!FUsable)
            return true;
        std::uint32_t key = 0;
        qsizetype taken = 0;
        for (; i < size && taken < kLength; ++i) {
            const char16_t c = bytes[i];
            if (c == u' ')
                continue;
            if (!isAlnum(c))
                return true;
            key = key << 8 | upper(c);
            ++taken;
        }
        if (taken < kLength)
            return true;
        if (std::binary_search(FKeys.begin(), FKeys.end(), key))
            return true;
        return std::any_of(FShort.begin(), FShort.end(), [key](const TShort& phrase) {
            return key >> (8 * (kLength - phrase.size)) == phrase.key;
        });
    }

private:
    static bool isAlnum(char16_t c) { return isASCIILetter(c) || isASCIIDigit(c); }
    static char16_t upper(char16_t c) { return c >= u'a' ? char16_t(c - 0x20) : c; }

    // A phrase shorter than the head: every text it begins may be one.
    struct TShort {
        std::uint32_t key;
        int size;
    };
    std::vector<std::uint32_t> FKeys;
    std::vector<TShort> FShort;
    bool FUsable = true;
};

const TPhraseList& balancePhrases() {
    // Parsed once: these lists are tried on every row.
    static const TPhraseList list(BalanceRowPhrases());
    return list;
}
const TPhraseList& totalPhrases() {
    static const TPhraseList list(TotalRowPhrases());
    return list;
}

QString kindOfNormalized(QStringView normalized) {
    if (balancePhrases().StartsOne(normalized))
        return QStringLiteral("a balance row");
    if (totalPhrases().StartsOne(normalized))
        return QStringLiteral("a total row");
    return QString();
}

// Whether a trimmed description, of which `head` is the start (all of it when
// `whole`), may begin a phrase. False is exact: the quick refusal of nearly every
// memo before anything is normalised.
bool mayStartPhrase(QStringView head, bool whole) {
    switch (firstLetterOrDigit(head)) {
    case TFirstSign::Letter:
        break;
    case TFirstSign::Digit:
        return false;
    case TFirstSign::None:
        return !whole;
    }
    static const TPhraseHeads heads{&balancePhrases(), &totalPhrases()};
    return heads.MayStartOne(head, whole);
}

// Why a trimmed description names no transaction: "a balance row", "a total row",
// or empty.
QString phraseKind(QStringView text) {
    if (!mayStartPhrase(text, true))
        return QString();
    static const qsizetype longest = std::max(balancePhrases().Longest(), totalPhrases().Longest());
    // Only the start of a description can hold a phrase: a long memo is normalised
    // as far as the longest phrase reaches, unless that part shrinks too much.
    constexpr qsizetype kPrefix = 128;
    EditBuffer normalized;
    TMatchHelper::NormalizeValue(text.first(std::min(text.size(), kPrefix)), normalized);
    if (text.size() > kPrefix && normalized.size() <= longest + 1)
        TMatchHelper::NormalizeValue(text, normalized);
    return kindOfNormalized(normalized.view());
}

// phraseKind of a text seen in place (a memo), trimmed here. A Latin-1 text is
// refused from its first characters, widened on the stack; the few it cannot
// refuse are made a string and looked at in full.
QString phraseKind(TTextView text) {
    if (text.utf16)
        return phraseKind(TrimView(QStringView(text.utf16, text.size)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.latin1);
    qsizetype first = 0;
    qsizetype last = text.size;
    while (first < last && bytes[first] <= 32)
        ++first;
    while (last > first && bytes[last - 1] <= 32)
        --last;
    static const TPhraseHeadBytes headBytes{&balancePhrases(), &totalPhrases()};
    if (!headBytes.MayStartOne(bytes + first, last - first))
        return QString();
    constexpr qsizetype kHead = 16;
    char16_t head[kHead];
    const qsizetype n = std::min(last - first, kHead);
    for (qsizetype i = 0; i < n; ++i)
        head[i] = bytes[first + i];
    if (!mayStartPhrase(QStringView(head, n), n == last - first))
        return QString();
    const QString whole = text.ToString();
    return phraseKind(TrimView(whole));
}

// The first word of a text: 'Totale movimenti' gives 'Totale', 'TOTAL:' 'TOTAL'.
QStringView firstWord(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && !text.at(start).isLetter())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    return text.mid(start, end - start);
}

bool hasDigit(QStringView text) {
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// A footer that sums the statement: no date (its date cell is empty or holds the
// word itself, 'Total:,,123.45'), and a description that begins with a total word.
// A row whose date cell holds digits is a transaction with a date in a strange
// form, whatever its text.
bool isFooterTotal(const TParsedTransaction& t, std::span<const QStringView> fields) {
    if (t.Date() != 0 || hasDigit(t.RawDate()))
        return false;
    bool described = false;
    for (const QString& text : {t.RawDate(), t.RawMemo(), t.RawName()}) {
        const QStringView word = firstWord(text);
        if (word.isEmpty())
            continue;
        described = true;
        if (TMatchHelper::Match(word, FooterTotalWords(), true, false))
            return true;
    }
    if (!described) {
        for (const QStringView cell : fields)
            if (TMatchHelper::Match(firstWord(cell), FooterTotalWords(), true, false))
                return true;
    }
    return false;
}

} // namespace

TRowDropCheck::TRowDropCheck(const QStringList& columnNames) {
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        if (TMatchHelper::Match(columnNames.at(i), StatusColumnHeaders(), true, false)) {
            FStatusColumn = i;
            break;
        }
    }
}

QString TRowDropCheck::Why(const TParsedTransaction& t, std::span<const QStringView> fields) const {
    if (FStatusColumn >= 0 && FStatusColumn < qsizetype(fields.size())) {
        const QStringView state = TrimView(fields[std::size_t(FStatusColumn)]);
        if (TMatchHelper::Match(state, FailedStatusValues(), true, false))
            return QStringLiteral("marked %1").arg(state);
    }
    if (t.Quantity() != 0)
        return QString();
    bool described = false;
    // The memo is read in place: no string is made for it.
    if (const TTextView memo = t.RawMemoView(); !memo.IsEmpty()) {
        described = true;
        const QString kind = phraseKind(memo);
        if (!kind.isEmpty())
            return kind;
    }
    if (const QString& name = t.RawName(); !name.isEmpty()) {
        described = true;
        const QString kind = phraseKind(TrimView(name));
        if (!kind.isEmpty())
            return kind;
    }
    if (isFooterTotal(t, fields))
        return QStringLiteral("a total row");
    // ',07/02/2020,Opening balance,,,,"59 258,71"': the phrase stands in a column
    // of its own, and the row has no memo or payee.
    if (!described) {
        for (const QStringView cell : fields) {
            const QString kind = phraseKind(TrimView(cell));
            if (!kind.isEmpty())
                return kind;
        }
    }
    return QString();
}

QString TRowDropCheck::PhraseKind(QStringView text) {
    return phraseKind(TrimView(text));
}

QString TRowDropCheck::PhraseKind(TTextView text) {
    return phraseKind(text);
}

QString TRowDropCheck::PhraseKindReference(QStringView text) {
    const QStringView trimmed = TrimView(text);
    if (!startsWithLetter(trimmed))
        return QString();
    return kindOfNormalized(TMatchHelper::NormalizeValue(trimmed));
}

QString TRowDropCheck::Description(const TParsedTransaction& t,
                                   std::span<const QStringView> fields) {
    if (!t.RawMemoIsEmpty())
        return t.RawMemo();
    if (!t.RawName().isEmpty())
        return t.RawName();
    QStringView longest;
    for (const QStringView cell : fields) {
        const QStringView text = TrimView(cell);
        if (text.size() > longest.size())
            longest = text;
    }
    return longest.toString();
}

} // namespace ledgrin
