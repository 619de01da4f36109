#include "reading/words/word_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace ledgrin;

namespace {

QString asRule(const QString& s, TLetterCase rule) {
    switch (rule) {
    case TLetterCase::Exact:
        return s;
    case TLetterCase::AsciiUpper: {
        QString out = s;
        for (QChar& c : out)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return out;
    }
    case TLetterCase::Folded:
        break;
    }
    QString out = s;
    for (QChar& c : out)
        if (!c.isSurrogate())
            c = c.toCaseFolded();
    return out;
}

// What the index must answer: the first listed word, at `from` or later, that the
// text holds once both are seen through the rule.
qsizetype expectedFirst(const QStringList& words, const QString& text, TLetterCase rule,
                        qsizetype from) {
    const QString seen = asRule(text, rule);
    for (qsizetype i = std::max<qsizetype>(from, 0); i < words.size(); ++i)
        if (seen.contains(rule == TLetterCase::AsciiUpper ? words[i] : asRule(words[i], rule)))
            return i;
    return -1;
}

} // namespace

// Against a plain search over random texts from a small alphabet (so words are often
// present), with one-character, non-ASCII, empty and many words, in every case rule.
TEST(WordIndex, AgreesWithAPlainSearch) {
    const QString alphabet = QStringLiteral("abAB -k\u212A\u017Fs\u00C4\u00E4");
    std::mt19937 random(11);
    const auto text = [&](int longest) {
        QString s;
        const int n = int(random() % (longest + 1));
        for (int i = 0; i < n; ++i)
            s += alphabet.at(random() % alphabet.size());
        return s;
    };
    for (const TLetterCase rule :
         {TLetterCase::Exact, TLetterCase::AsciiUpper, TLetterCase::Folded}) {
        for (int round = 0; round < 200; ++round) {
            QStringList words;
            const int count = 1 + int(random() % 150);
            for (int i = 0; i < count; ++i) {
                QString word = text(4);
                if (rule == TLetterCase::AsciiUpper)
                    word = asRule(word, rule);
                if (word.isEmpty() && random() % 4 != 0)
                    word = "b";
                words.append(word);
            }
            words.append(QString(QChar(0xD800)) + "a"); // a lone surrogate
            const TWordIndex index(words, rule);
            for (int t = 0; t < 20; ++t) {
                QString s = text(12);
                if (t == 0)
                    s += QChar(0xD800) + QStringLiteral("A");
                const qsizetype from = qsizetype(random() % (words.size() + 2)) - 1;
                SCOPED_TRACE(s.toStdString() + " from " + std::to_string(from));
                const qsizetype expected = expectedFirst(words, s, rule, from);
                ASSERT_EQ(index.FirstIn(s, from), expected);
                // The words starting in a stretch of the text, as after an edit there.
                const qsizetype first = qsizetype(random() % (s.size() + 2)) - 1;
                const qsizetype last = first + qsizetype(random() % 4);
                TFoundWords found(index.Size());
                index.FindStartingIn(s, first, last, found, from);
                const QString seen = asRule(s, rule);
                for (qsizetype i = 0; i < words.size(); ++i) {
                    const QString word =
                        rule == TLetterCase::AsciiUpper ? words[i] : asRule(words[i], rule);
                    bool starts = false;
                    for (qsizetype at = std::max<qsizetype>(first, 0);
                         at <= std::min(last, seen.size()) && !starts; ++at)
                        starts = QStringView(seen).mid(at).startsWith(word);
                    ASSERT_EQ(found.First(i) == i, i >= std::max<qsizetype>(from, 0) && starts)
                        << "word " << i << " in " << first << ".." << last;
                }
                if (expected >= 0) {
                    ASSERT_EQ(index.PositionIn(s, expected),
                              asRule(s, rule).indexOf(rule == TLetterCase::AsciiUpper
                                                          ? words[expected]
                                                          : asRule(words[expected], rule)));
                }
            }
        }
    }
}

// Where the words stand after the start of a text became one space, moved from
// where they stood before, against a fresh look at the cut text. Words that
// begin with a blank could start at the new space: then the index declines.
TEST(WordIndex, ShiftAfterLeadingCutAgreesWithAFreshLook) {
    const QString alphabet = QStringLiteral("abAB -k\u212A\u00C4");
    std::mt19937 random(23);
    const auto text = [&](int longest) {
        QString s;
        const int n = int(random() % (longest + 1));
        for (int i = 0; i < n; ++i)
            s += alphabet.at(random() % alphabet.size());
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        QStringList words;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            QString word = text(4);
            // Most rounds have no word with a blank in front, as the lists of
            // bank phrases have none.
            if (round % 4 != 0 && word.startsWith(u' '))
                word[0] = u'b';
            words.append(word);
        }
        const TWordIndex index(words, TLetterCase::Folded);
        const bool blankInFront = std::any_of(words.begin(), words.end(),
                                              [](const QString& w) { return w.startsWith(u' '); });
        for (int t = 0; t < 20; ++t) {
            const QString s = text(16);
            if (s.isEmpty())
                continue;
            const qsizetype cut = qsizetype(random() % s.size());
            const QString after = u' ' + s.mid(cut + 1);
            SCOPED_TRACE(s.toStdString() + " cut after " + std::to_string(cut));
            TWordPositions shifted(index.Size());
            index.FindFirstPositions(s, shifted);
            TWordPositions fresh(index.Size());
            index.FindFirstPositions(after, fresh);
            const bool allKept = shifted.Occurrences.Complete;
            ASSERT_EQ(index.ShiftAfterLeadingCut(shifted, cut), !blankInFront && allKept);
            if (blankInFront || !allKept)
                continue;
            for (qsizetype i = 0; i < words.size(); ++i) {
                ASSERT_EQ(shifted.Found.Contains(i), fresh.Found.Contains(i)) << "word " << i;
                if (fresh.Found.Contains(i)) {
                    ASSERT_EQ(shifted.At[i], fresh.At[i]) << "word " << i;
                }
            }
            ASSERT_EQ(shifted.Occurrences.Count, fresh.Occurrences.Count);
            for (qsizetype k = 0; k < fresh.Occurrences.Count; ++k) {
                ASSERT_EQ(shifted.Occurrences.Items[k].Start, fresh.Occurrences.Items[k].Start)
                    << "occurrence " << k;
                ASSERT_EQ(shifted.Occurrences.Items[k].Word, fresh.Occurrences.Items[k].Word)
                    << "occurrence " << k;
            }
        }
    }
}

// More occurrences than are kept: the index cannot tell what the cut leaves and
// declines, so the caller looks again.
TEST(WordIndex, ShiftAfterLeadingCutDeclinesPastTheKeptOccurrences) {
    const TWordIndex index({"a", "b"}, TLetterCase::Folded);
    TWordPositions positions(index.Size());
    index.FindFirstPositions(QString(TWordOccurrences::kMost, u'a') + u'b', positions);
    EXPECT_FALSE(positions.Occurrences.Complete);
    EXPECT_FALSE(index.ShiftAfterLeadingCut(positions, 3));
    EXPECT_EQ(positions.At[1], TWordOccurrences::kMost); // as found
}
