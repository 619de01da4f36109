/*
 * Finds which words of a fixed list occur in a text with one pass over every second text position.
 * The constructor folds the words when the rule is Folded. It files each word whose first three
 * units are ASCII under two character pairs, in hash buckets stored as one array with start
 * offsets. One-unit non-letter marks and all other words go to two side lists. Scan looks up the
 * pair at each even position, checks one extra unit and then the whole word, and then searches for
 * the side-list words one at a time.
 */
#include "reading/word_index.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>

namespace ledgrin {

namespace {

// Words filed under their pairs: three characters or more, the first three ASCII.
bool filed(const QString& word) {
    // Only the first three units must be ASCII, because PairOf packs two 7-bit units into 14 bits;
    // 'abé' is filed, 'éab' is not.
    return word.size() >= 3 && word.at(0).unicode() < 128 && word.at(1).unicode() < 128 &&
           word.at(2).unicode() < 128;
}

// Applies CompareUnit to a copy. The constructor calls it only for Folded, so stored words hold
// what unitAs<Folded> makes of text units.
QString compared(const QString& word, TLetterCase rule) {
    QString out = word;
    for (QChar& c : out)
        c = QChar(CompareUnit(c.unicode(), rule));
    return out;
}

// The rule fixed at compile time, so Scan's inner loops hold no switch. AsciiUpper changes only
// a-z, so non-ASCII units must match exactly; Folded lowers A-Z directly and folds other units
// through Qt, leaving surrogate units as they are.
template <TLetterCase Rule> char16_t unitAs(char16_t c) {
    if constexpr (Rule == TLetterCase::AsciiUpper)
        return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
    if constexpr (Rule == TLetterCase::Folded) {
        if (c < 0x80)
            return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
        return QChar::isSurrogate(c) ? c : QChar::toCaseFolded(c);
    }
    return c;
}

} // namespace

// Runtime dispatch to unitAs; the final return covers a value outside the three cases.
char16_t CompareUnit(char16_t c, TLetterCase rule) {
    switch (rule) {
    case TLetterCase::Exact:
        return unitAs<TLetterCase::Exact>(c);
    case TLetterCase::AsciiUpper:
        return unitAs<TLetterCase::AsciiUpper>(c);
    case TLetterCase::Folded:
        return unitAs<TLetterCase::Folded>(c);
    }
    return c;
}

// FBucketStart holds one start for each of the 2^10 buckets plus the end of the last.
TWordIndex::TWordIndex(const QStringList& words, TLetterCase rule)
    : FRule(rule), FGiven(words), FBucketStart((std::size_t(1) << kBucketBits) + 1) {
    // Precomputed rule for ASCII text units, read by Scan's fast path instead of unitAs.
    for (char16_t c = 0; c < 128; ++c)
        FAsciiAs[c] = CompareUnit(c, rule);
    for (const QString& word : words)
        FWords.append(rule == TLetterCase::Folded ? compared(word, rule) : word);
    std::vector<TFiled> entries;
    for (qsizetype i = 0; i < FWords.size(); ++i) {
        const QString& word = FWords.at(i);
        FLongest = std::max(FLongest, word.size());
        // A lone ASCII non-letter compares as itself under every rule, so Scan can find it with a
        // plain indexOf.
        if (word.size() == 1 && word.at(0).unicode() < 128 && !word.at(0).isLetter()) {
            FMarks.push_back(std::uint32_t(i));
            continue;
        }
        // Words shorter than three units, or with a unit from U+0080 up among the first three, are
        // searched for one by one by PositionOf.
        if (!filed(word)) {
            FUnfiled.push_back(std::uint32_t(i));
            continue;
        }
        // 'ABCD' is filed under AB with Offset 0 and Other 'C', and under BC with Offset 1 and
        // Other 'A'. Starting at even p, AB stands at p; starting at odd p, BC stands at the even
        // p + 1.
        for (std::uint32_t offset : {0u, 1u}) {
            const std::uint32_t pair =
                PairOf(word.at(offset).unicode(), word.at(offset + 1).unicode());
            FFiledPairs.set(pair);
            const char16_t other = word.at(offset == 0 ? 2 : 0).unicode();
            entries.push_back({pair, std::uint32_t(i), std::uint16_t(offset), other});
            // Counts are stored one slot to the right, so the prefix sum below turns them into
            // start offsets.
            ++FBucketStart[BucketOf(pair) + 1];
        }
    }
    // Lets Scan reject a raw ASCII text pair without applying the rule: under AsciiUpper, raw 'ab'
    // answers what pair 'AB' answers.
    for (char16_t a = 0; a < 128; ++a)
        for (char16_t b = 0; b < 128; ++b)
            FRawFiledPairs[PairOf(a, b)] = FFiledPairs[PairOf(FAsciiAs[a], FAsciiAs[b])];
    // After this prefix sum, FBucketStart[k] is the first index of bucket k and the last element
    // is the entry count.
    for (std::size_t k = 1; k < FBucketStart.size(); ++k)
        FBucketStart[k] += FBucketStart[k - 1];
    FFiled.resize(entries.size());
    // One write cursor per bucket. Entries were made in list order, so each bucket stays in
    // ascending word order.
    std::vector<std::uint32_t> next(FBucketStart.begin(), FBucketStart.end() - 1);
    for (const TFiled& entry : entries)
        FFiled[next[BucketOf(entry.Pair)]++] = entry;
}

// The word is already in compared form, so only text units pass through the rule. The size test is
// written as m > size - at so that at + m cannot overflow.
template <TLetterCase Rule>
bool TWordIndex::MatchesAt(QStringView text, qsizetype at, const QString& word) const {
    const qsizetype m = word.size();
    if (at < 0 || m > text.size() - at)
        return false;
    const char16_t* t = text.utf16() + at;
    const char16_t* w = reinterpret_cast<const char16_t*>(word.constData());
    for (qsizetype j = 0; j < m; ++j)
        if (unitAs<Rule>(t[j]) != w[j])
            return false;
    return true;
}

// Brute-force search: the first start from first to last where word i matches, or -1.
template <TLetterCase Rule>
qsizetype TWordIndex::PositionOf(QStringView text, qsizetype i, qsizetype first,
                                 qsizetype last) const {
    const QString& word = FWords.at(i);
    for (qsizetype at = std::max<qsizetype>(first, 0);
         at <= last && at + word.size() <= text.size(); ++at)
        if (MatchesAt<Rule>(text, at, word))
            return at;
    return -1;
}

template <TLetterCase Rule>
void TWordIndex::Scan(QStringView text, qsizetype first, qsizetype last, TFoundWords& found,
                      qsizetype from) const {
    const char16_t* chars = text.utf16();
    const qsizetype n = text.size();
    first = std::max<qsizetype>(first, 0);
    // A word starting at p has a filed pair at p (p even) or at p + 1 (p odd).
    const qsizetype end = std::min(last + 1, n - 2);
    // Rounding down keeps the walk on even positions. Entries whose start falls before first are
    // dropped below.
    for (qsizetype at = first & ~qsizetype(1); at <= end; at += 2) {
        const char16_t rawA = chars[at], rawB = chars[at + 1];
        char16_t a, b;
        // Both units are ASCII: the raw bitset usually rejects the pair before any rule is
        // applied.
        if ((rawA | rawB) < 128) {
            if (!FRawFiledPairs[PairOf(rawA, rawB)])
                continue;
            a = FAsciiAs[rawA];
            b = FAsciiAs[rawB];
        } else {
            // Under Folded a non-ASCII unit can fold to ASCII, such as the Kelvin sign to 'k'.
            // Pairs still non-ASCII after the rule are never filed.
            a = unitAs<Rule>(rawA);
            b = unitAs<Rule>(rawB);
            if ((a | b) >= 128)
                continue;
        }
        const std::uint32_t pair = PairOf(a, b);
        // On the ASCII path this repeats the raw test; the non-ASCII path needs it.
        if (!FFiledPairs[pair])
            continue;
        const unsigned bucket = BucketOf(pair);
        for (std::uint32_t k = FBucketStart[bucket]; k < FBucketStart[bucket + 1]; ++k) {
            const TFiled& entry = FFiled[k];
            const qsizetype start = at - entry.Offset;
            // A bucket may hold words of other pairs.
            if (entry.Pair != pair || entry.Word < from || start < first || start > last)
                continue;
            // For Offset 0 the extra unit is the third, at at + 2; for Offset 1 it is the first,
            // at start.
            const qsizetype other = entry.Offset == 0 ? at + 2 : start;
            // at + 2 can be n and start can be -1, so both ends are checked before reading.
            if (other < 0 || other >= n || unitAs<Rule>(chars[other]) != entry.Other)
                continue;
            // The pair and one unit only narrow the candidates; longer words still need the full
            // comparison.
            if (MatchesAt<Rule>(text, start, FWords.at(entry.Word)))
                found.Add(entry.Word);
        }
    }
    for (const std::uint32_t i : FMarks) {
        // Finds the mark's first occurrence at or after first; it counts only if that occurrence
        // is no later than last.
        const qsizetype at = i >= from ? text.indexOf(FWords.at(i).front(), first) : -1;
        if (at >= 0 && at <= last)
            found.Add(i);
    }
    // Side-list words cost a full PositionOf each.
    for (const std::uint32_t i : FUnfiled)
        if (i >= from && PositionOf<Rule>(text, i, first, last) >= 0)
            found.Add(i);
}

// The set is 64-bit lanes. Bits below from in the first lane are masked: from 70 looks at lane 1
// without bits 0 to 5.
qsizetype TFoundWords::First(qsizetype from) const {
    from = std::max<qsizetype>(from, 0);
    for (qsizetype lane = from / 64; lane < FBits.size(); ++lane) {
        std::uint64_t bits = FBits[lane];
        if (lane == from / 64)
            bits &= ~std::uint64_t(0) << (from % 64);
        if (bits != 0)
            return lane * 64 + std::countr_zero(bits);
    }
    return -1;
}

void TWordIndex::FindAll(QStringView text, TFoundWords& found, qsizetype from) const {
    // last set to the text size admits every start.
    FindStartingIn(text, 0, text.size(), found, from);
}

void TWordIndex::FindStartingIn(QStringView text, qsizetype first, qsizetype last,
                                TFoundWords& found, qsizetype from) const {
    from = std::max<qsizetype>(from, 0);
    // No word sits at from or later, so there is nothing to add.
    if (from >= FWords.size())
        return;
    switch (FRule) {
    case TLetterCase::Exact:
        return Scan<TLetterCase::Exact>(text, first, last, found, from);
    case TLetterCase::AsciiUpper:
        return Scan<TLetterCase::AsciiUpper>(text, first, last, found, from);
    case TLetterCase::Folded:
        break;
    }
    // Folded breaks out of the switch so that every path returns.
    Scan<TLetterCase::Folded>(text, first, last, found, from);
}

// Ignores the filing and scans the whole text for word i alone.
qsizetype TWordIndex::PositionIn(QStringView text, qsizetype i) const {
    const qsizetype last = text.size();
    switch (FRule) {
    case TLetterCase::Exact:
        return PositionOf<TLetterCase::Exact>(text, i, 0, last);
    case TLetterCase::AsciiUpper:
        return PositionOf<TLetterCase::AsciiUpper>(text, i, 0, last);
    case TLetterCase::Folded:
        break;
    }
    return PositionOf<TLetterCase::Folded>(text, i, 0, last);
}

// Finds every word at from or later, then takes the lowest position; it does not stop at the first
// hit.
qsizetype TWordIndex::FirstIn(QStringView text, qsizetype from) const {
    TFoundWords found(FWords.size());
    FindAll(text, found, from);
    return found.First(from);
}

} // namespace ledgrin
