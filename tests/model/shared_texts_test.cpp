#include "model/shared_texts.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using ledgrin::TSharedTexts;

// Equal texts come back as one string, whether asked for by a view or by a
// string; a text never kept is handed back as given.
TEST(SharedTexts, EqualTextsShareOneString) {
    TSharedTexts texts;
    const QString first = QStringLiteral("STARBUCKS STORE SEATTLE WA");
    const QString memo = QStringLiteral("POS PURCHASE STARBUCKS STORE SEATTLE WA");
    EXPECT_EQ(texts.Share(first).constData(), first.constData());
    // A view of the same characters elsewhere finds the kept string.
    const QString fromView = texts.Share(QStringView(memo).sliced(13));
    EXPECT_EQ(fromView, first);
    EXPECT_EQ(fromView.constData(), first.constData());
    const QString again = QStringLiteral("STARBUCKS STORE SEATTLE WA");
    EXPECT_EQ(texts.Share(again).constData(), first.constData());
    // A new text from a view becomes a string of its own, kept for the next.
    const QString made = texts.Share(QStringView(memo).first(12));
    EXPECT_EQ(made, QStringLiteral("POS PURCHASE"));
    EXPECT_EQ(texts.Share(QStringLiteral("POS PURCHASE")).constData(), made.constData());
    EXPECT_EQ(texts.Size(), 2);
    // Empty texts are never kept.
    EXPECT_TRUE(texts.Share(QStringView()).isEmpty());
    EXPECT_TRUE(texts.Share(QString()).isEmpty());
    EXPECT_EQ(texts.Size(), 2);
}

// A kept text stays what it was when the string it came from changes.
TEST(SharedTexts, KeptTextOutlivesItsSource) {
    TSharedTexts texts;
    QString source = QStringLiteral("ACME");
    texts.Share(source);
    source[0] = QLatin1Char('X');
    source.append(QStringLiteral(" CORP"));
    EXPECT_EQ(texts.Share(QStringView(u"ACME")), QStringLiteral("ACME"));
    EXPECT_EQ(texts.Size(), 1);
}

// Past its bound the set stops growing; texts still come back intact.
TEST(SharedTexts, StopsGrowingAtItsBound) {
    TSharedTexts texts;
    for (qsizetype i = 0; i < TSharedTexts::kMaxTexts + 10; ++i)
        ASSERT_EQ(texts.Share(QString::number(i)), QString::number(i));
    EXPECT_EQ(texts.Size(), TSharedTexts::kMaxTexts);
    const QString late = QString::number(TSharedTexts::kMaxTexts + 5);
    EXPECT_EQ(texts.Share(late).constData(), late.constData());
}

// Many texts asked for in a random order, most of them again and again, among
// them texts that differ in one unit, in length only, or are prefixes of each
// other: each comes back equal to what was asked for, and every text asked for
// twice comes back as the string handed out the first time (as a plain hash of
// the first strings tells), across the set's growth.
TEST(SharedTexts, AgreesWithAPlainHashOfFirstStrings) {
    QStringList words;
    for (int i = 0; i < 3000; ++i) {
        const QString base = QStringLiteral("PAYEE %1 SEATTLE WA").arg(i % 1500);
        words.append(i < 1500 ? base : base.left(1 + i % base.size()));
    }
    words.append({QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("ABC"),
                  QStringLiteral("ABCD"), QStringLiteral("ABCDE"),
                  QStringView(u"caf\u00E9").toString(), QStringView(u"\u00E9caf").toString(),
                  QStringLiteral("ACME\tCORP")});
    std::mt19937 random(3);
    TSharedTexts texts;
    QHash<QString, QString> firsts;
    for (int i = 0; i < 40000; ++i) {
        const QString asked = words.at(qsizetype(random() % words.size()));
        // Asked for by a view into a longer text, or by a string of its own.
        const QString padded = QStringLiteral("<") + asked + QStringLiteral(">");
        const QString given = random() % 2
                                  ? texts.Share(QStringView(padded).sliced(1, asked.size()))
                                  : texts.Share(QString(asked.constData(), asked.size()));
        SCOPED_TRACE(asked.toStdString());
        ASSERT_EQ(given, asked);
        const auto first = firsts.constFind(asked);
        if (first != firsts.constEnd())
            ASSERT_EQ(given.constData(), first->constData());
        else
            firsts.insert(asked, given);
    }
    EXPECT_EQ(texts.Size(), firsts.size());
}
