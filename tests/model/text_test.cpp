/*
 * Checks the trimming helpers on fixed cases, then trimming and ASCII upper-casing against their
 * reference forms on random texts. Trimming removes only codes 0 to 32 at either end, and
 * UpperASCII changes only a to z.
 */
#include "model/text.h"

#include <gtest/gtest.h>

#include <random>

using ledgrin::TrimLeftText;
using ledgrin::TrimRightText;
using ledgrin::TrimText;

TEST(Text, TrimRemovesCodesUpTo32Only) {
    struct Case {
        QString in, both, left, right;
    };
    // 0xA0 is above 32, so every trim keeps it and only the trailing blank goes.
    const QChar nbsp(0x00A0);
    const Case cases[] = {
        {"", "", "", ""},
        {" \t\r\n", "", "", ""},
        {"\x01"
         "a b\x1f",
         "a b", "a b\x1f",
         "\x01"
         "a b"},
        {QString(nbsp) + "x ", QString(nbsp) + "x", QString(nbsp) + "x ", QString(nbsp) + "x"},
        {"abc", "abc", "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(TrimText(c.in), c.both);
        EXPECT_EQ(TrimLeftText(c.in), c.left);
        EXPECT_EQ(TrimRightText(c.in), c.right);
    }
}

// Random texts from characters around every edge the helpers care about: the
// trimmed codes (0 to 32 and 33), ASCII letters next to '@' '[' '`' '{',
// Latin-1 letters whose Unicode upper case is another letter (ß, ÿ, µ), the
// Kelvin sign and surrogates.
TEST(Text, HelpersAgreeWithTheirReferences) {
    using namespace ledgrin;
    const char16_t alphabet[] = {0,      9,      10,     13,     31,     32,   33,    u'@',
                                 u'A',   u'Z',   u'[',   u'`',   u'a',   u'm', u'z',  u'{',
                                 0x7F,   0xA0,   0xB5,   0xDF,   0xE9,   0xFF, 0x131, 0x17F,
                                 0x212A, 0xD83D, 0xDE00, 0x3000, 0xFEFF, u'0', u' ',  u'x'};
    std::mt19937 random(17);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 0 to 23, so empty texts are covered too.
        const int length = int(random() % 24);
        for (int k = 0; k < length; ++k)
            text += QChar(alphabet[random() % std::size(alphabet)]);
        SCOPED_TRACE(testing::Message() << "text " << i << ": " << text.toStdString());
        ASSERT_EQ(UpperASCII(text), UpperASCIIReference(text));
        // Upper-casing maps one unit to one unit, even for surrogate halves, so the length never
        // changes.
        ASSERT_EQ(UpperASCII(text).size(), text.size());
        ASSERT_EQ(TrimView(text), TrimViewReference(text));
        // TrimText must give the reference view turned into a string.
        ASSERT_EQ(TrimText(text), TrimViewReference(text).toString());
    }
    // Letters outside a to z stay as they are even where Unicode has an upper case, such as ß, µ,
    // ÿ and dotless ı.
    EXPECT_EQ(UpperASCII(u"straße µ ÿ ı"), u"STRAßE µ ÿ ı");
}
