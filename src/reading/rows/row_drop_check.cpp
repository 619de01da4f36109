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
