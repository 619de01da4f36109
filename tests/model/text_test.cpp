#include "model/text.h"

#include <gtest/gtest.h>

using ledgrin::TrimLeftText;
using ledgrin::TrimRightText;
using ledgrin::TrimText;

TEST(Text, TrimRemovesCodesUpTo32Only) {
    struct Case {
        QString in, both, left, right;
    };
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
