// The quick way of writing a name, memo or check number: which texts it takes,
// and that it makes of them exactly what the general text rules make.
#include "model/text.h"
#include "support/qt_print.h"
#include "writing/ofx_text.h"
#include "writing/ofx_value.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <random>
#include <vector>

using namespace ledgrin;
using namespace Qt::StringLiterals;

namespace {

// Name or memo through the general rules, as the writer's general way makes
// it: cleaned, under "Western" reduced to ASCII, escaped, cut and trimmed.
QByteArray GeneralValue(const QString& text, qsizetype limit, bool western) {
    QString value = CleanOFXText(text);
    if (western)
        value = ReduceToASCII(TrimText(value).left(255));
    value = EscapeOFXText(value);
    return TrimView(CutOFXText(TrimView(value), limit)).toString().toUtf8();
}

// Pieces of random texts: blanks, Latin-1 letters and signs of European
// statements (no-break space, "×", "ÿ" at the top of the range), characters
// beyond Latin-1 with and without a best-fit letter, the ideographic space
// (whose ASCII form is a blank), and what the quick way must decline: markup,
// entities, control characters of both ranges, surrogates.
const QString kPieces[] = {
    u" "_s,      u"  "_s,     u"CAFE"_s,   u"K\u00d6LN"_s,  u"\u00e9"_s,
    u"\u00df"_s, u"\u00a0"_s, u"\u00d7"_s, u"\u00ff"_s,     u"\u00bf"_s,
    u"\u0141"_s, u"\u20ac"_s, u"\u4e2d"_s, u"\uff21"_s,     u"\u3000"_s,
    u"<"_s,      u">"_s,      u"&"_s,      u"<br>"_s,       u"\t"_s,
    u"\x01"_s,   u"\x7f"_s,   u"\u0085"_s, u"\U0001F600"_s, QString(QChar(char16_t(0xD800))),
};

QString RandomText(std::mt19937& random) {
    // Lengths around the block sizes, the cuts and the longest text taken whole.
    const int lengths[] = {0, 3, 7, 8, 9, 15, 16, 17, 31, 33, 40, 254, 256, 300, 319, 321, 400};
    const int length =
        random() % 3 == 0 ? lengths[random() % std::size(lengths)] : int(random() % 80);
    // Most texts hold only letters and blanks; some a rare piece or two.
    const int rarity = random() % 3 == 0 ? 4 : 60;
    QString text;
    while (text.size() < length) {
        if (random() % rarity == 0)
            text += kPieces[random() % std::size(kPieces)];
        else if (random() % 6 == 0)
            text += u' ';
        else
            text += QChar(char16_t(u'A' + random() % 26));
    }
    return text.left(length);
}

bool FitsLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

TEST(OFXQuickValue, AgreesWithItsReferenceAndWithTheGeneralRules) {
    std::mt19937 random(2026);
    int takenOutsideASCII = 0, declined = 0;
    for (int round = 0; round < 6000; ++round) {
        const QString text = RandomText(random);
        // A text that starts anywhere in memory: the block steps load unaligned.
        const qsizetype shift = qsizetype(random() % 16);
        const QString shifted = QString(shift, u'x') + text;
        const QStringView units = QStringView(shifted).sliced(shift);
        std::vector<char> latin1(size_t(shift) + size_t(text.size()) + 1);
        const bool oneByte = FitsLatin1(text);
        if (oneByte)
            for (qsizetype i = 0; i < text.size(); ++i)
                latin1[size_t(shift + i)] = char(text[i].unicode());
        for (const qsizetype limit : {qsizetype(12), qsizetype(32), qsizetype(255)}) {
            for (const TOFXValueCharset charset :
                 {TOFXValueCharset::ASCIIOnly, TOFXValueCharset::ReducedToASCII,
                  TOFXValueCharset::UTF8}) {
                SCOPED_TRACE(testing::Message() << "text '" << text.toStdString() << "' limit "
                                                << limit << " charset " << int(charset));
                QByteArray expected;
                const bool taken = ReadOFXQuickValueReference(text, limit, charset, expected);
                std::vector<TTextView> forms = {TTextView{nullptr, units.utf16(), units.size()}};
                if (oneByte)
                    forms.push_back(TTextView{latin1.data() + shift, nullptr, text.size()});
                for (const TTextView& form : forms) {
                    SCOPED_TRACE(form.latin1 != nullptr ? "Latin-1" : "UTF-16");
                    TOFXQuickValue value;
                    ASSERT_EQ(value.Read(form, limit, charset), taken);
                    if (!taken)
                        continue;
                    ASSERT_EQ(QByteArray(value.Utf8().toByteArray()), expected);
                    const QString final = QString::fromUtf8(expected);
                    EXPECT_EQ(value.Units(), final.size());
                    EXPECT_EQ(value.IsASCII(), final.size() == expected.size());
                    EXPECT_EQ(value.IsEmpty(), expected.isEmpty());
                    EXPECT_EQ(QByteArray(value.Utf8OfFirst(5).toByteArray()),
                              final.left(5).toUtf8());
                    char written[1024];
                    std::fill(std::begin(written), std::end(written), '#');
                    char* end = value.Put(written + 1);
                    EXPECT_EQ(QByteArray(written + 1, end - written - 1), expected);
                    EXPECT_EQ(written[0], '#');
                    EXPECT_EQ(*end, '#');
                }
                if (!taken) {
                    ++declined;
                    continue;
                }
                // What the general way would have written for the same text.
                EXPECT_EQ(expected,
                          GeneralValue(text, limit, charset == TOFXValueCharset::ReducedToASCII));
                if (charset != TOFXValueCharset::ASCIIOnly && !expected.isEmpty() &&
                    !IsPlainOFXText(text))
                    ++takenOutsideASCII;
            }
        }
    }
    // Both ways were walked often.
    EXPECT_GT(takenOutsideASCII, 2000);
    EXPECT_GT(declined, 2000);
}

TEST(OFXQuickValue, TakesWhatTheWriterMeetsAndDeclinesWhatNeedsTheGeneralRules) {
    struct Case {
        QString text;
        TOFXValueCharset charset;
        const char* bytes; // null: declined
    };
    const Case cases[] = {
        {u"  POS PURCHASE 0101  "_s, TOFXValueCharset::ASCIIOnly, "POS PURCHASE 0101"},
        {u"CAF\u00c9 CENTRAL"_s, TOFXValueCharset::ReducedToASCII, "CAFE CENTRAL"},
        {u"CAF\u00c9 CENTRAL"_s, TOFXValueCharset::UTF8, "CAF\xc3\x89 CENTRAL"},
        {u"CAF\u00c9"_s, TOFXValueCharset::ASCIIOnly, nullptr},
        {u"\u20ac 5 \u4e2d"_s, TOFXValueCharset::UTF8, "\xe2\x82\xac 5 \xe4\xb8\xad"},
        {u"\u20ac 5"_s, TOFXValueCharset::ReducedToASCII, "? 5"},
        // The ideographic space reduces to a blank, which trimming would see.
        {u"A\u3000"_s, TOFXValueCharset::ReducedToASCII, nullptr},
        {u"A\u3000"_s, TOFXValueCharset::UTF8, "A\xe3\x80\x80"},
        {u"Tom & Jerry"_s, TOFXValueCharset::UTF8, nullptr},
        {u"a<br>b"_s, TOFXValueCharset::UTF8, nullptr},
        {u"tab\there"_s, TOFXValueCharset::UTF8, nullptr},
        {u"C1 \u0085"_s, TOFXValueCharset::UTF8, nullptr},
        {u"\U0001F600"_s, TOFXValueCharset::UTF8, nullptr},
        {QString(400, u'a') + u"\u00e9"_s, TOFXValueCharset::UTF8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TOFXQuickValue value;
        const bool taken = value.Read(TTextView::Of(c.text), 255, c.charset);
        ASSERT_EQ(taken, c.bytes != nullptr);
        if (taken) {
            EXPECT_EQ(QByteArray(value.Utf8().toByteArray()), QByteArray(c.bytes));
        }
    }
}

TEST(OFXValueCache, GivesWhatAReadGivesAndSeesAChangedText) {
    // Shared texts are found again by their address; a text changed after it
    // was kept has been copied first, so it is read anew.
    std::mt19937 random(99);
    std::vector<QString> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(RandomText(random));
    for (const qsizetype limit : {qsizetype(32), qsizetype(255)}) {
        for (const TOFXValueCharset charset :
             {TOFXValueCharset::ReducedToASCII, TOFXValueCharset::UTF8}) {
            TOFXValueCache cache(limit, charset);
            for (int round = 0; round < 20000; ++round) {
                QString& text = texts[random() % texts.size()];
                if (text.isEmpty())
                    continue;
                if (random() % 50 == 0)
                    text[0] = QChar(char16_t(u'a' + random() % 26)); // may detach from the cache
                SCOPED_TRACE(text.toStdString());
                TOFXQuickValue cached, fresh;
                const bool taken = cache.Read(text, cached);
                ASSERT_EQ(taken, fresh.Read(TTextView::Of(text), limit, charset));
                if (taken) {
                    ASSERT_EQ(QByteArray(cached.Utf8().toByteArray()),
                              QByteArray(fresh.Utf8().toByteArray()));
                    EXPECT_EQ(cached.Units(), fresh.Units());
                }
            }
        }
    }
}
