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
// of the list does this text hold? The words are filed by their first two
// characters, so one pass over a text compares, at each position, only the
// words that begin with the two characters found there. The text is never copied:
// its characters are compared as the letter case rule has them.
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
    template <TLetterCase Rule>
    // Whether `word` stands in `text` at `at`, whose first `known` characters are
    // known to match.
    bool MatchesAt(QStringView text, qsizetype at, const QString& word, qsizetype known = 0) const;
    template <TLetterCase Rule> qsizetype PositionOf(QStringView text, qsizetype i) const;
    template <TLetterCase Rule>
    void Scan(QStringView text, qsizetype first, qsizetype last, TFoundWords& found,
              qsizetype from) const;

    TLetterCase FRule;
    QStringList FGiven;
    QStringList FWords; // as compared
    qsizetype FLongest = 0;
    // The pairs some word begins with: most pairs of a text begin none.
    std::bitset<1 << 14> FStartPairs;
    // The words (list positions) of each bucket of character pairs, bucket after
    // bucket: bucket k holds FFiled[FBucketStart[k] .. FBucketStart[k + 1]).
    std::vector<std::uint32_t> FBucketStart;
    struct TFiled {
        std::uint32_t Word; // list position
        std::uint32_t Pair; // its first two characters
    };
    std::vector<TFiled> FFiled;
    // Per ASCII character: whether it begins words of two characters or more, and
    // whether it is a word of its own.
    static constexpr std::uint8_t kStartsWords = 1, kSingleWord = 2;
    std::array<std::uint8_t, 128> FFirstChars{};
    // The same for ASCII text characters before the letter case rule.
    std::array<std::uint8_t, 128> FRawFirstChars{};
    // Words of one ASCII character, by list position.
    std::vector<std::uint32_t> FSingles;
    // Empty words and words beginning outside ASCII, searched for one by one.
    std::vector<std::uint32_t> FUnfiled;
};

} // namespace ledgrin
