/*
 * Turns the compared words into an Aho–Corasick automaton and walks a text through it in one pass,
 * reporting each occurrence with where it starts. The constructor gives each unit some word holds
 * a column, builds a trie over those columns and adds fallback links breadth first to make a full
 * transition table. It then renumbers the states so those that end words come last, and WalkAs
 * needs one comparison per unit to spot them. FindStartingIn fills a set of words starting in a
 * range. FindFirstPositions records first starts and every occurrence, which ShiftAfterLeadingCut
 * later moves instead of walking the text again.
 */
#include "reading/words/word_index.h"

#include <algorithm>
#include <bit>
#include <deque>

namespace ledgrin {

namespace {

// The rule fixed at compile time: AsciiUpper changes a-z only; Folded lowers A-Z directly, folds
// other units through Qt and keeps surrogate units.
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

// A copy of the word with every unit passed through the rule, used only for Folded.
QString compared(const QString& word, TLetterCase rule) {
    QString out = word;
    for (QChar& c : out)
        c = QChar(CompareUnit(c.unicode(), rule));
    return out;
}

// The words as a trie of columns, before it becomes the automaton's table.
struct TTrie {
    // Node 0 is the root. Child is node-major, with Columns slots per node.
    explicit TTrie(std::uint32_t columns) : Columns(columns) { AddNode(); }
    std::uint32_t AddNode() {
        // A new node's slots all start at -1, meaning no child.
        Child.resize(Child.size() + Columns, -1);
        Ends.emplace_back();
        return std::uint32_t(Ends.size() - 1);
    }
    std::int32_t& ChildOf(std::uint32_t node, std::uint32_t column) {
        return Child[std::size_t(node) * Columns + column];
    }
    std::uint32_t Columns;
    std::vector<std::int32_t> Child;              // -1: none
    std::vector<std::vector<std::uint32_t>> Ends; // the words ending at each node
};

} // namespace

// Runtime dispatch; the final return covers a value outside the three cases.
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

TWordIndex::TWordIndex(const QStringList& words, TLetterCase rule) : FRule(rule), FGiven(words) {
    QStringList comparedWords;
    for (const QString& word : words)
        comparedWords.append(rule == TLetterCase::Folded ? compared(word, rule) : word);

    // A column for every character some word holds, in order of appearance.
    std::vector<std::uint32_t> columnOf(0x10000, 0);
    for (const QString& word : comparedWords)
        for (const QChar c : word)
            if (columnOf[c.unicode()] == 0) {
                columnOf[c.unicode()] = FColumns++;
                FComparedColumns.emplace_back(c.unicode(), columnOf[c.unicode()]);
            }
    // Sorted by unit so that WideColumnOf can binary-search it.
    std::sort(FComparedColumns.begin(), FComparedColumns.end());
    // Raw text units below the narrow table's size map through the rule straight to columns, so
    // narrow walks skip CompareUnit.
    for (char16_t c = 0; c < FNarrowColumns.size(); ++c)
        FNarrowColumns[c] = columnOf[CompareUnit(c, rule)];

    TTrie trie(FColumns);
    for (qsizetype i = 0; i < comparedWords.size(); ++i) {
        const QString& word = comparedWords.at(i);
        FLength.push_back(std::uint32_t(word.size()));
        // ShiftAfterLeadingCut refuses to work when this is set.
        if (!word.isEmpty() && word.front() == u' ')
            FSomeWordStartsWithBlank = true;
        FLongest = std::max(FLongest, word.size());
        // Empty words get no trie path; they are reported at position 0 instead.
        if (word.isEmpty()) {
            FEmpty.push_back(std::uint32_t(i));
            continue;
        }
        std::uint32_t node = 0;
        for (const QChar c : word) {
            std::int32_t& child = trie.ChildOf(node, columnOf[c.unicode()]);
            if (child < 0) {
                const std::uint32_t added = trie.AddNode(); // may move `child`
                // Looked up again rather than written through the earlier reference.
                trie.ChildOf(node, columnOf[c.unicode()]) = std::int32_t(added);
            }
            node = std::uint32_t(trie.ChildOf(node, columnOf[c.unicode()]));
        }
        // Equal words share a node and are each reported.
        trie.Ends[node].push_back(std::uint32_t(i));
    }

    // Breadth first: each node's fallback (the longest proper suffix of its path
    // that is a path too) is known before the node's children need it. A node
    // also ends the words its fallback ends.
    const std::size_t nodes = trie.Ends.size();
    // The full transition table, where 0 is the root.
    std::vector<std::uint32_t> next(nodes * FColumns, 0);
    std::vector<std::uint32_t> fallback(nodes, 0);
    std::deque<std::uint32_t> queue{0};
    while (!queue.empty()) {
        const std::uint32_t node = queue.front();
        queue.pop_front();
        for (std::uint32_t c = 0; c < FColumns; ++c) {
            const std::int32_t child = trie.ChildOf(node, c);
            // Fallbacks are shallower, so their rows are already complete. With words 'ab' and
            // 'b', the 'b' child of 'a' falls back to root's 'b' child and so also ends 'b'.
            const std::uint32_t viaFallback = node == 0 ? 0 : next[fallback[node] * FColumns + c];
            if (child < 0) {
                next[node * FColumns + c] = viaFallback;
                continue;
            }
            fallback[child] = viaFallback;
            // The fallback's Ends already include what it inherited, since it was processed
            // earlier.
            const std::vector<std::uint32_t>& inherited = trie.Ends[viaFallback];
            trie.Ends[child].insert(trie.Ends[child].end(), inherited.begin(), inherited.end());
            next[node * FColumns + c] = std::uint32_t(child);
            queue.push_back(std::uint32_t(child));
        }
    }

    // The states that end words go last, so one comparison tells them apart.
    std::vector<std::uint32_t> renumbered(nodes);
    // Non-ending states are numbered first and ending states last: with 5 states, 2 of them
    // ending, those two become 3 and 4.
    std::uint32_t count = 0;
    for (const bool ending : {false, true})
        for (std::size_t node = 0; node < nodes; ++node)
            if (trie.Ends[node].empty() != ending) {
                renumbered[node] = count++;
                if (ending) {
                    // FEndsStart[k] opens the word list of the k-th ending state.
                    FEndsStart.push_back(std::uint32_t(FEnds.size()));
                    FEnds.insert(FEnds.end(), trie.Ends[node].begin(), trie.Ends[node].end());
                }
            }
    FEndsStart.push_back(std::uint32_t(FEnds.size()));
    // States are stored premultiplied by FColumns as row offsets, so 3 non-ending states give
    // FOutputFrom = 3 * FColumns.
    FOutputFrom = (count - std::uint32_t(FEndsStart.size() - 1)) * FColumns;
    FNext.resize(nodes * FColumns);
    for (std::size_t node = 0; node < nodes; ++node)
        for (std::uint32_t c = 0; c < FColumns; ++c)
            FNext[renumbered[node] * FColumns + c] =
                renumbered[next[node * FColumns + c]] * FColumns;
}

// Applies the rule, then binary-searches; a unit no word holds gets column 0.
std::size_t TWordIndex::WideColumnOf(char16_t c) const {
    const char16_t unit = CompareUnit(c, FRule);
    const auto it = std::lower_bound(FComparedColumns.begin(), FComparedColumns.end(),
                                     std::pair<char16_t, std::uint32_t>(unit, 0));
    return it != FComparedColumns.end() && it->first == unit ? it->second : 0;
}

template <typename Visit>
void TWordIndex::Walk(QStringView text, qsizetype first, qsizetype end, Visit&& visit,
                      bool narrow) const {
    // Most texts hold no character from U+0100 up: one quick look lets their
    // walk skip the question for every character.
    const char16_t* chars = text.utf16();
    // The OR is at least every unit, so a result below the narrow table's size proves they all
    // fit. With narrow set, the caller vouches for that and the loop is skipped.
    char16_t all = 0;
    for (qsizetype j = first; j < end && !narrow; ++j)
        all |= chars[j];
    if (all < FNarrowColumns.size())
        WalkAs<true>(text, first, end, visit);
    else
        WalkAs<false>(text, first, end, visit);
}

template <bool Narrow, typename Visit>
void TWordIndex::WalkAs(QStringView text, qsizetype first, qsizetype end, Visit& visit) const {
    const char16_t* chars = text.utf16();
    const std::uint32_t* next = FNext.data();
    const std::size_t outputFrom = FOutputFrom; // kept in a register through the visits
    std::size_t state = 0;
    // One table lookup per unit. The walk starts at the root at first, so only occurrences lying
    // wholly within first to end are seen.
    for (qsizetype j = first; j < end; ++j) {
        state = next[state + ColumnOf<Narrow>(chars[j])];
        if (state >= outputFrom) [[unlikely]] {
            // Which ending state this is, counted among ending states only.
            const std::size_t k = (state - outputFrom) / FColumns;
            for (std::size_t e = FEndsStart[k]; e < FEndsStart[k + 1]; ++e) {
                const std::uint32_t word = FEnds[e];
                // A word of length 3 ending at j = 5 starts at 3.
                visit(word, j + 1 - qsizetype(FLength[word]));
            }
        }
    }
}

// Empty words count as found in any text.
void TWordIndex::AddEmptyWords(TFoundWords& found, qsizetype from) const {
    for (const std::uint32_t i : FEmpty)
        if (i >= from)
            found.Add(i);
}

// from 70 looks at lane 1 with bits 0 to 5 masked off.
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
    FindStartingIn(text, 0, text.size(), found, from);
}

void TWordIndex::FindStartingIn(QStringView text, qsizetype first, qsizetype last,
                                TFoundWords& found, qsizetype from) const {
    from = std::max<qsizetype>(from, 0);
    first = std::max<qsizetype>(first, 0);
    const qsizetype n = text.size();
    // Nothing can start past the text or in an empty range.
    if (from >= Size() || first > last || first > n)
        return;
    AddEmptyWords(found, from);
    // A word starting at `last` at the latest ends before last + FLongest.
    const qsizetype end = last >= n - FLongest ? n : last + FLongest;
    Walk(text, first, end, [&](std::uint32_t word, qsizetype start) {
        // start is never below first, because the walk began there.
        if (word >= from && start <= last)
            found.Add(word);
    });
}

// Clears both records, then refills them from one walk of the whole text.
void TWordIndex::FindFirstPositions(QStringView text, TWordPositions& positions,
                                    bool narrow) const {
    positions.Found.Clear();
    positions.Occurrences.Clear();
    for (const std::uint32_t i : FEmpty) {
        positions.Found.Add(i);
        positions.At[i] = 0;
    }
    Walk(
        text, 0, text.size(),
        [&](std::uint32_t word, qsizetype start) {
            positions.Occurrences.Add(start, word);
            // All occurrences of one word share its length, so the first reported, in end order,
            // also starts earliest.
            if (!positions.Found.Contains(word)) {
                positions.Found.Add(word);
                positions.At[word] = start;
            }
        },
        narrow);
}

// An occurrence starting at s beyond cut moves to s - cut: cut 4 and s 6 give 2; one starting at
// or before cut is dropped. Answers false without changes when a word starts with a blank, cut is
// negative or the occurrences are not complete.
bool TWordIndex::ShiftAfterLeadingCut(TWordPositions& positions, qsizetype cut) const {
    if (FSomeWordStartsWithBlank || cut < 0 || !positions.Occurrences.Complete)
        return false;
    positions.Found.Clear();
    for (const std::uint32_t i : FEmpty) {
        positions.Found.Add(i);
        positions.At[i] = 0;
    }
    // The occurrences that started behind the cut, moved to the front; those
    // that started before it are gone. Kept in the order they end.
    TWordOccurrences& occurrences = positions.Occurrences;
    qsizetype kept = 0;
    for (qsizetype k = 0; k < occurrences.Count; ++k) {
        const auto [start, word] = occurrences.Items[k];
        if (start <= cut)
            continue;
        const qsizetype moved = start - cut;
        // Compaction in place: kept never passes k, so writes never overtake reads.
        occurrences.Items[kept++] = {moved, word};
        if (!positions.Found.Contains(word)) {
            positions.Found.Add(word);
            positions.At[word] = moved;
        }
    }
    occurrences.Count = kept;
    return true;
}

// Walks the whole text to answer for one word.
qsizetype TWordIndex::PositionIn(QStringView text, qsizetype i) const {
    TWordPositions positions(Size());
    FindFirstPositions(text, positions);
    return positions.Found.Contains(i) ? positions.At[i] : -1;
}

// Collects every word at from or later, then takes the lowest position.
qsizetype TWordIndex::FirstIn(QStringView text, qsizetype from) const {
    TFoundWords found(Size());
    FindAll(text, found, from);
    return found.First(from);
}

} // namespace ledgrin
