// Text rules of element values: clean-up, entities, ASCII reduction, cuts.
#include "support/qt_print.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;
using namespace Qt::StringLiterals;

TEST(OFXText, CleanRemovesBreaksAndAngleBracketsAndBlanksControls) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"Corner Grocery", "Corner Grocery"},
        {"Line<br>break", "Linebreak"},
        {"A<BR>b<Br>c<bR>d", "Abcd"},
        {"<b>bold</b>", "bbold/b"},
        {"a > b < c", "a  b  c"},
        {"<br", "br"},
        {"tab\there\r\nnext", "tab here  next"},
        {u"del\u007F c1\u0085 nbsp\u00A0"_s, u"del  c1  nbsp\u00A0"_s},
        {u"\u001F\u0020\u007E\u009F\u00A0"_s, u"  ~ \u00A0"_s}, // edges of the ranges
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(CleanOFXText(c.in), c.out);
    }
}

TEST(OFXText, EscapeMakesEntitiesOnce) {
    EXPECT_EQ(EscapeOFXText(u"Tom & Jerry <3> &amp;"), "Tom &amp; Jerry &lt;3&gt; &amp;amp;");
    EXPECT_EQ(EscapeOFXText(u"plain"), "plain");
}

TEST(OFXText, StorageReusedForTheNextValueHoldsOnlyThatValue) {
    // The writer keeps one storage per kind of value for a whole document.
    QString cleaned, ascii, escaped;
    const QString values[] = {u"A long <b>name</b> of Müller & Söhne, Straße 12"_s, u"Café <x>"_s,
                              u"Tom & Jerry"_s, u"ÿ"_s, u"plain"_s};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(CleanOFXText(value, cleaned), CleanOFXText(value));
        EXPECT_EQ(ReduceToASCII(value, ascii), ReduceToASCII(value));
        EXPECT_EQ(EscapeOFXText(value, escaped), EscapeOFXText(value));
    }
}

TEST(OFXText, ReduceToASCIIKeepsBaseLettersOnly) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {u"Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e"_s, "Cafe creme brulee"},
        {u"\u017Dilina \u0160koda \u0178"_s, "Zilina Skoda Y"}, // Windows-1252 letters
        {u"\u0151\u0171 \u00C5ngstr\u00F6m"_s, "ou Angstrom"},  // outside 1252, still Latin
        {u"\u0142\u00F8\u00DF\u00E6"_s, "????"},                // no accent to drop
        {u"\u20AC 5 \u201Cquoted\u201D"_s, "? 5 ?quoted?"},
        {u"\u05E9\u05DC\u05D5\u05DD"_s, "????"}, // Hebrew
        {u"\u65E5\u672C"_s, "??"},               // Japanese
        {u"smile \U0001F600!"_s, "smile ?!"},    // one "?" per character
        {u"lone \xD800 surrogate"_s, "lone ? surrogate"},
        {u"\u226E not a letter"_s, "? not a letter"}, // would decompose to "<"
        // full-width letters, digits and the ideographic space used to be "?"
        {u"\uFF21\uFF2D\uFF41\uFF5A\uFF4F\uFF4E\u3000\uFF11\uFF19"_s, "AMazon 19"},
        {u"\uFF1C\uFF06\uFF1E\uFF01"_s, "????"}, // full-width punctuation: no markup
        {u"\uFF76\u00B2"_s, "??"},               // half-width katakana, superscript
        {"tab\tand\x01", "tab and "},
        {"plain ASCII ~!", "plain ASCII ~!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(ReduceToASCII(c.in), c.out);
    }
}

TEST(OFXText, NormalizeASCIIOnlyUnderWestern) {
    TOFXOptions options;
    const QString text = u"Caf\u00E9"_s;
    EXPECT_EQ(TOFXParser::NormalizeASCII(text, options), "Cafe");
    for (TOutputEncoding encoding :
         {TOutputEncoding::Unicode, TOutputEncoding::Hebrew, TOutputEncoding::Japanese}) {
        SCOPED_TRACE(OFXEncoding(encoding).Name.data());
        options.SetEncoding(encoding);
        EXPECT_EQ(TOFXParser::NormalizeASCII(text, options), text);
    }
    options.SetEncoding(TOutputEncoding::Western);
    EXPECT_EQ(TOFXParser::NormalizeASCII(text, options), "Cafe");
}

TEST(OFXText, CutNeverSplitsAnEntityOrASurrogatePair) {
    struct Case {
        QString text;
        qsizetype limit;
        QString cut;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 10, "abc"},
        {"ab&amp;cd", 2, "ab"},
        {"ab&amp;cd", 3, "ab"},
        {"ab&amp;cd", 6, "ab"},
        {"ab&amp;cd", 7, "ab&amp;"},
        {"ab&lt;cd", 5, "ab"},
        {"ab&lt;cd", 6, "ab&lt;"},
        {"&gt;&gt;", 7, "&gt;"},
        {u"ab\U0001F600c"_s, 3, "ab"},
        {u"ab\U0001F600c"_s, 4, u"ab\U0001F600"_s},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.limit));
        EXPECT_EQ(CutOFXText(c.text, c.limit).toString(), c.cut);
    }
}

TEST(OFXText, UpperASCIIOnlyTouchesAToZ) {
    EXPECT_EQ(UpperASCII(u"caf\u00E9 &amp; co"), u"CAF\u00E9 &AMP; CO"_s);
}

// The block tests against the plain loops: every character that is not plain
// (controls, DEL, C1, '<', '>', '&', anything wide) at any place of texts of
// lengths around the block.
TEST(OFXText, CharacterScansAgreeWithTheirReferences) {
    const char16_t unplain[] = {0,      9,      31,     0x7F,   0x80,   0x9F, 0xA0, 0xE9, 0x2022,
                                0xD83D, 0x8000, 0xFF3C, 0xFFFF, 0x0141, u'<', u'>', u'&'};
    std::mt19937 random(31);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int length = int(random() % 60);
        for (int k = 0; k < length; ++k)
            text += QChar(char16_t(32 + random() % 95));
        for (int bad = int(random() % 3); bad > 0 && !text.isEmpty(); --bad)
            text[qsizetype(random() % text.size())] = QChar(unplain[random() % std::size(unplain)]);
        SCOPED_TRACE(testing::Message() << "text " << i << ": " << text.toStdString());
        ASSERT_EQ(IsPlainOFXText(text), IsPlainOFXTextReference(text));
        ASSERT_EQ(HoldsAngleOrControl(text), HoldsAngleOrControlReference(text));
        ASSERT_EQ(HoldsEntityCharacter(text), HoldsEntityCharacterReference(text));
        // The copy that checks as it goes: the same answer, and every unit's low byte.
        QByteArray bytes(text.size(), '\0');
        ASSERT_EQ(detail::PutPlainUnits(bytes.data(), text), IsPlainOFXTextReference(text));
        for (qsizetype k = 0; k < text.size(); ++k)
            ASSERT_EQ(bytes[k], char(text[k].unicode())) << k;
    }
}

// The block scan against the byte-by-byte loop, on lengths around the block and
// one wide byte (or none) anywhere, also in the last, partial block.
TEST(OFXText, AsciiBytesScanAgreesWithItsReference) {
    std::mt19937 random(23);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(qsizetype(random() % 100), 'a');
        for (char& b : bytes)
            b = char(32 + random() % 95);
        if (!bytes.isEmpty() && random() % 2)
            bytes[qsizetype(random() % bytes.size())] = char(0x80 + random() % 128);
        SCOPED_TRACE(testing::Message() << "bytes " << i << ": " << bytes.toHex().toStdString());
        ASSERT_EQ(IsASCIIBytes(bytes), IsASCIIBytesReference(bytes));
    }
    EXPECT_TRUE(IsASCIIBytes(QByteArrayView()));
    EXPECT_FALSE(IsASCIIBytes(QByteArray(64, 'a') + "\xC3\xA9"));
}
