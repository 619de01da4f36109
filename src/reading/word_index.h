#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <bitset>
#include <cstdint>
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
    // The first position at `from` or later in the set, or -1.
    qsizetype First(qsizetype from = 0) const;

private:
    QVarLengthArray<std::uint64_t, 4> FBits;
};

// A fixed list of words searched for in many texts, in list order: which words
// of the list does this text hold? The text is never copied: its characters are
// compared as the letter case rule has them.
//
// Words of three characters or more are filed under their first two characters
// and again under their second and third. A word starts at an even or an odd
// position, so one of those pairs stands at an even position of the text: a pass
// over every second position, comparing only the words filed under the pair found
// there, finds them all. Shorter words and words with other characters among their
// first three are searched for one by one.
class TWordIndex {
public:
    // For TLetterCase::Folded the words are folded here; for AsciiUpper they must
    // be upper-case already.
    TWordIndex(const QStringList& words, TLetterCase rule);

    qsizetype Size() const { return FWords.size(); }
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
    // The length of the longest word (as compared).
    qsizetype LongestWord() const { return FLongest; }

private:
    static constexpr int kBucketBits = 10;
    // A pair of ASCII characters as one number below 2^14.
    static std::uint32_t PairOf(char16_t a, char16_t b) { return std::uint32_t(a) << 7 | b; }
    static unsigned BucketOf(std::uint32_t pair) {
        return (pair * 0x9E3779B1u) >> (32 - kBucketBits);
    }
    // Whether `word` stands in `text` at `at`.
    template <TLetterCase Rule>
    bool MatchesAt(QStringView text, qsizetype at, const QString& word) const;
    template <TLetterCase Rule>
    qsizetype PositionOf(QStringView text, qsizetype i, qsizetype first, qsizetype last) const;
    template <TLetterCase Rule>
    void Scan(QStringView text, qsizetype first, qsizetype last, TFoundWords& found,
              qsizetype from) const;

    TLetterCase FRule;
    QStringList FGiven;
    QStringList FWords; // as compared
    qsizetype FLongest = 0;
    // ASCII text characters as the letter case rule has them.
    std::array<char16_t, 128> FAsciiAs{};
    // The pairs some word is filed under: most pairs of a text are none of them.
    std::bitset<1 << 14> FFiledPairs;
    // The same for pairs of ASCII text characters before the letter case rule.
    std::bitset<1 << 14> FRawFiledPairs;
    // The filed words of each bucket of character pairs, bucket after bucket:
    // bucket k holds FFiled[FBucketStart[k] .. FBucketStart[k + 1]).
    struct TFiled {
        std::uint32_t Pair;   // the pair it is filed under
        std::uint32_t Word;   // list position
        std::uint16_t Offset; // where the pair stands in the word: 0 or 1
        // One more character of the word, looked at before the whole word: its
        // third after the first pair, its first before the second pair.
        std::uint16_t Other;
    };
    std::vector<std::uint32_t> FBucketStart;
    std::vector<TFiled> FFiled;
    // Words of one ASCII character that is no letter, which every rule compares as
    // itself: the library's search finds them. By list position.
    std::vector<std::uint32_t> FMarks;
    // The other words, by list position.
    std::vector<std::uint32_t> FUnfiled;
};

} // namespace ledgrin
