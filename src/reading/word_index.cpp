#include "reading/word_index.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>

namespace ledgrin {

namespace {

bool filed(const QString& word) {
    return word.size() >= 2 && word.at(0).unicode() < 128 && word.at(1).unicode() < 128;
}

QString compared(const QString& word, TLetterCase rule) {
    QString out = word;
    for (QChar& c : out)
        c = QChar(CompareUnit(c.unicode(), rule));
    return out;
}

} // namespace

namespace {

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

TWordIndex::TWordIndex(const QStringList& words, TLetterCase rule)
    : FRule(rule), FGiven(words), FBucketStart((std::size_t(1) << kBucketBits) + 1) {
    for (const QString& word : words)
        FWords.append(rule == TLetterCase::Folded ? compared(word, rule) : word);
    for (qsizetype i = 0; i < FWords.size(); ++i) {
        const QString& word = FWords.at(i);
        FLongest = std::max(FLongest, word.size());
        if (filed(word)) {
            const std::uint32_t pair = PairOf(word.at(0).unicode(), word.at(1).unicode());
            FStartPairs.set(pair);
            FFirstChars[word.at(0).unicode()] |= kStartsWords;
            ++FBucketStart[BucketOf(pair) + 1];
        } else if (word.size() == 1 && word.at(0).unicode() < 128) {
            FFirstChars[word.at(0).unicode()] |= kSingleWord;
            FSingles.push_back(std::uint32_t(i));
        } else {
            FUnfiled.push_back(std::uint32_t(i));
        }
    }
    for (char16_t c = 0; c < 128; ++c)
        FRawFirstChars[c] = FFirstChars[CompareUnit(c, rule)];
    for (std::size_t k = 1; k < FBucketStart.size(); ++k)
        FBucketStart[k] += FBucketStart[k - 1];
    FFiled.resize(FBucketStart.back());
    std::vector<std::uint32_t> next(FBucketStart.begin(), FBucketStart.end() - 1);
    for (qsizetype i = 0; i < FWords.size(); ++i) {
        const QString& word = FWords.at(i);
        if (filed(word)) {
            const std::uint32_t pair = PairOf(word.at(0).unicode(), word.at(1).unicode());
            FFiled[next[BucketOf(pair)]++] = {std::uint32_t(i), pair};
        }
    }
}

template <TLetterCase Rule>
bool TWordIndex::MatchesAt(QStringView text, qsizetype at, const QString& word,
                           qsizetype known) const {
    const qsizetype m = word.size();
    if (m > text.size() - at)
        return false;
    const char16_t* t = text.utf16() + at;
    const char16_t* w = reinterpret_cast<const char16_t*>(word.constData());
    for (qsizetype j = known; j < m; ++j)
        if (unitAs<Rule>(t[j]) != w[j])
            return false;
    return true;
}

template <TLetterCase Rule> qsizetype TWordIndex::PositionOf(QStringView text, qsizetype i) const {
    const QString& word = FWords.at(i);
    for (qsizetype at = 0; at + word.size() <= text.size(); ++at)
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
    // An empty word stands even at the very end.
    const qsizetype lastStart = std::min(last, n);
    last = std::min(last, n - 1);
    for (qsizetype at = first; at <= last; ++at) {
        // Most characters begin no word: one look at a table settles them.
        const char16_t raw = chars[at];
        if (raw < 128 && FRawFirstChars[raw] == 0)
            continue;
        const char16_t a = unitAs<Rule>(raw);
        if (a >= 128 || FFirstChars[a] == 0)
            continue;
        if (FFirstChars[a] & kSingleWord) {
            for (const std::uint32_t i : FSingles)
                if (i >= from && FWords.at(i).front() == QChar(a))
                    found.Add(i);
        }
        if (!(FFirstChars[a] & kStartsWords) || at + 1 == n)
            continue;
        const char16_t b = unitAs<Rule>(chars[at + 1]);
        if (b >= 128 || !FStartPairs[PairOf(a, b)])
            continue;
        const std::uint32_t pair = PairOf(a, b);
        const unsigned bucket = BucketOf(pair);
        for (std::uint32_t k = FBucketStart[bucket]; k < FBucketStart[bucket + 1]; ++k) {
            const TFiled& filedWord = FFiled[k];
            // A bucket may hold words of other pairs; the pair itself then stands.
            if (filedWord.Pair == pair && filedWord.Word >= from &&
                MatchesAt<Rule>(text, at, FWords.at(filedWord.Word), 2))
                found.Add(filedWord.Word);
        }
    }
    for (const std::uint32_t i : FUnfiled) {
        if (i < from)
            continue;
        for (qsizetype at = first; at <= lastStart; ++at) {
            if (MatchesAt<Rule>(text, at, FWords.at(i))) {
                found.Add(i);
                break;
            }
        }
    }
}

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
    Scan<TLetterCase::Folded>(text, first, last, found, from);
}

qsizetype TWordIndex::PositionIn(QStringView text, qsizetype i) const {
    switch (FRule) {
    case TLetterCase::Exact:
        return PositionOf<TLetterCase::Exact>(text, i);
    case TLetterCase::AsciiUpper:
        return PositionOf<TLetterCase::AsciiUpper>(text, i);
    case TLetterCase::Folded:
        break;
    }
    return PositionOf<TLetterCase::Folded>(text, i);
}

qsizetype TWordIndex::FirstIn(QStringView text, qsizetype from) const {
    TFoundWords found(FWords.size());
    FindAll(text, found, from);
    return found.First(from);
}

} // namespace ledgrin
