#include "reading/words/word_index.h"

#include <gtest/gtest.h>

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
