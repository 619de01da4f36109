#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ledgrin {

// How a word list compares with a text, character by character.
enum class TLetterCase {
    Exact,      // as written
    AsciiUpper, // the text's ASCII letters upper-cased; the words upper-case
    Folded,     // both case-folded one UTF-16 unit at a time, as a case-insensitive
                // search compares: the Kelvin sign matches 'k', a lone surrogate itself
};

// A text unit as the letter case rule compares it.
char16_t CompareUnit(char16_t c, TLetterCase rule);

// A set of list positions: the words of a TWordIndex found in a text.
class TFoundWords {
public:
    explicit TFoundWords(qsizetype words) : FBits((words + 63) / 64, 0) {}
    void Add(qsizetype i) { FBits[i / 64] |= std::uint64_t(1) << (i % 64); }
    void Remove(qsizetype i) { FBits[i / 64] &= ~(std::uint64_t(1) << (i % 64)); }
    bool Contains(qsizetype i) const { return (FBits[i / 64] >> (i % 64)) & 1; }
    void Clear() { std::fill(FBits.begin(), FBits.end(), 0); }
    // The first position at `from` or later in the set, or -1.
    qsizetype First(qsizetype from = 0) const;

private:
    QVarLengthArray<std::uint64_t, 4> FBits;
};

// The occurrences of non-empty words in a text, in the order they end, up to a
// fixed count: a bank description holds a few. Kept in place, so recording them
// costs no allocation; past the count, Complete turns false.
struct TWordOccurrences {
    struct TOccurrence {
        qsizetype Start;
        std::uint32_t Word; // list position
    };
    static constexpr qsizetype kMost = 32;
    std::array<TOccurrence, kMost> Items; // the first Count are valid
    qsizetype Count = 0;
    bool Complete = true;

    void Clear() {
        Count = 0;
        Complete = true;
    }
    void Add(qsizetype start, std::uint32_t word) {
        if (Count < kMost)
            Items[Count++] = {start, word};
        else
            Complete = false;
    }
};

// Where the words of a TWordIndex first stand in a text: the set of words found
// and, for each of them, its first position.
struct TWordPositions {
    explicit TWordPositions(qsizetype words) : Found(words), At(words) {}
    TFoundWords Found;
    QVarLengthArray<qsizetype, 256> At; // valid for the words in Found
    // What is left of them tells where the words stand after a cut.
    TWordOccurrences Occurrences;
};

// A fixed list of words searched for in many texts, in list order: which words
// of the list does this text hold, and where? The text is never copied: its
// characters are compared as the letter case rule has them.
//
// The words make one automaton (Aho-Corasick): one pass over the text, one table
// step per character, meets every occurrence of every word. The characters the
// words are made of each get a column of the table; all other characters share
// one, so the table stays small.
class TWordIndex {
public:
    // For TLetterCase::Folded the words are folded here; for AsciiUpper they must
    // be upper-case already.
    TWordIndex(const QStringList& words, TLetterCase rule);

    qsizetype Size() const { return FGiven.size(); }
    // The word as given.
    const QString& Word(qsizetype i) const { return FGiven.at(i); }

    // The first word at position `from` or later in the list that occurs in
    // `text`, or -1.
    qsizetype FirstIn(QStringView text, qsizetype from = 0) const;
    // Where word `i` first occurs in `text`, or -1.
    qsizetype PositionIn(QStringView text, qsizetype i) const;

    // Adds to `found` every word at position `from` or later in the list that
    // occurs in `text`.
    void FindAll(QStringView text, TFoundWords& found, qsizetype from = 0) const;
    // Adds to `found` the words at position `from` or later in the list that occur
    // in `text` starting at a position from `first` to `last`: after an edit, the
    // words that may stand over the edited place.
    void FindStartingIn(QStringView text, qsizetype first, qsizetype last, TFoundWords& found,
                        qsizetype from) const;
    // Empties `positions`, then records every word of the list that occurs in
    // `text` with the position of its first occurrence. `narrow`: the caller knows
    // every character of the text to be below U+0100.
    void FindFirstPositions(QStringView text, TWordPositions& positions, bool narrow = false) const;
    // `positions` (found by FindFirstPositions in a text) made what FindFirstPositions
    // finds once the text's first `cut` + 1 characters have become one space, when
    // that can be told without a pass over the text: no word begins with a blank,
    // so no word can start at the new space and every occurrence behind the cut
    // stays. Answers false, and leaves `positions` as they were, when it cannot
    // (also when the text held more occurrences than `positions` keep).
    bool ShiftAfterLeadingCut(TWordPositions& positions, qsizetype cut) const;
    // The length of the longest word (as compared).
    qsizetype LongestWord() const { return FLongest; }

private:
    // The column of a text character: 0 for the characters no word holds.
    // `Narrow`: the character is below U+0100 (only its low byte is looked at).
    template <bool Narrow> std::size_t ColumnOf(char16_t c) const {
        if (Narrow)
            return FNarrowColumns[std::uint8_t(c)];
        return c < FNarrowColumns.size() ? FNarrowColumns[c] : WideColumnOf(c);
    }
    std::size_t WideColumnOf(char16_t c) const;
    // Calls visit(word, start) for every occurrence of a non-empty word that
    // starts at `first` or later and ends before `end`, in the order they end.
    template <typename Visit>
    void Walk(QStringView text, qsizetype first, qsizetype end, Visit&& visit,
              bool narrow = false) const;
    template <bool Narrow, typename Visit>
    void WalkAs(QStringView text, qsizetype first, qsizetype end, Visit& visit) const;
    // Adds the empty words at `from` or later: they stand anywhere.
    void AddEmptyWords(TFoundWords& found, qsizetype from) const;

    TLetterCase FRule;
    QStringList FGiven;
    std::vector<std::uint32_t> FLength; // as compared, by list position
    std::vector<std::uint32_t> FEmpty;  // list positions of empty words
    qsizetype FLongest = 0;
    bool FSomeWordStartsWithBlank = false;

    // Columns of the text characters below 256, and of every character (as
    // compared) some word holds, sorted by character.
    std::array<std::uint32_t, 256> FNarrowColumns{};
    std::vector<std::pair<char16_t, std::uint32_t>> FComparedColumns;
    std::uint32_t FColumns = 1;

    // The automaton's table: state s (a multiple of FColumns) goes on a character
    // of column c to FNext[s + c]. The states at FOutputFrom and above end words;
    // state FOutputFrom + k * FColumns ends FEnds[FEndsStart[k] .. FEndsStart[k + 1]).
    std::vector<std::uint32_t> FNext;
    std::uint32_t FOutputFrom = 0;
    std::vector<std::uint32_t> FEndsStart;
    std::vector<std::uint32_t> FEnds;
};

} // namespace ledgrin
