/*
 * Tests the text conversion helpers. They decode bytes in a named charset into a QString and
 * encode back, inspect UTF-8, detect byte-order marks, and check for pure ASCII. Decoding turns
 * malformed input into U+FFFD. Encoding writes '?' for characters a code page lacks and U+FFFD's
 * bytes for lone surrogates in UTF-8. Both directions report an unknown charset through the ok
 * flag and return nothing. A seeded random test holds the word-at-a-time ASCII check to a
 * byte-by-byte reference.
 */
#include "model/codepage.h"

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

namespace {

// Values are taken as ints and cast one by one, so bytes above 0x7F can be listed without
// narrowing errors in a braced list.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Space-separated hex makes traces and failed comparisons show the exact bytes.
std::string hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

} // namespace

TEST(CodePage, DecodesEachCharset) {
    struct Case {
        const char* charset;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"windows-1252", bytesOf({'D', 0xE9, 'b', 'i', 't', ' ', 0x80}),
         QString::fromUtf8("Débit €")},
        {"windows-1252", bytesOf({0x93, 'x', 0x94, 0xA0}), QString::fromUtf8("“x”\u00A0")},
        {"windows-1250", bytesOf({'Z', 'a', 0xB3, 'o', 0xBF, 'y', 0xE6}),
         QString::fromUtf8("Założyć")},
        {"windows-1255", bytesOf({0xF9, 0xEC, 0xE5, 0xED}), QString::fromUtf8("שלום")},
        {"windows-932", bytesOf({0x93, 0xFA, 0x95, 0x74, ',', 0x8B, 0xE0, 0x8A, 0x7A}),
         QString::fromUtf8("日付,金額")},
        {"Shift_JIS", bytesOf({0x82, 0xA0}), QString::fromUtf8("あ")},
        {"UTF-8", QByteArray("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
         QString::fromUtf8("Café € 😀")},
        {"UTF-16LE", bytesOf({'A', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}),
         QString::fromUtf8("A€😀")},
        {"UTF-16BE", bytesOf({0, 'A', 0x20, 0xAC}), QString::fromUtf8("A€")},
        {"UTF-8", QByteArray(), QString()},
        // Plain ASCII and valid UTF-8 take a shortcut past the converter, which must
        // read them as the converter does: a leading byte-order mark stays a
        // character, and Shift-JIS keeps its own control characters.
        {"UTF-8",
         QByteArray("\xEF\xBB\xBF"
                    "abc"),
         QChar(0xFEFF) + QStringLiteral("abc")},
        {"UTF-8",
         QByteArray("a\xEF\xBB\xBF"
                    "b\xEF\xBF\xBE"),
         QString::fromUtf16(u"a\uFEFFb\uFFFE")},
        {"windows-1252", QByteArray("a\x1A\x1C\x7F\\~", 6),
         QString::fromLatin1("a\x1A\x1C\x7F\\~")},
        {"windows-932", QByteArray("\x1A\x1C\x7F", 3), QString::fromUtf16(u"\u001C\u007F\u001A")},
    };
    // The Shift-JIS control case expects a reordering: 0x1A reads as U+001C, 0x1C as U+007F, and
    // 0x7F as U+001A. Both the shortcut path and the converter must agree on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + hex(c.bytes));
        bool ok = false;
        // ok starts false, so the check proves DecodeText sets it to true, even for empty input.
        EXPECT_EQ(DecodeText(c.bytes, c.charset, &ok), c.text);
        EXPECT_TRUE(ok);
    }
}

TEST(CodePage, InvalidSequencesBecomeReplacementCharacters) {
    const QChar fffd(0xFFFD);
    struct Case {
        const char* charset;
        QByteArray bytes;
        QString text;
    };
    // The number of U+FFFD characters varies: an encoded surrogate gives three, an overlong pair
    // gives two, and a sequence cut short at the end gives only one.
    const Case cases[] = {
        // 0xFF has no character in Windows-1255 (ICU's own callback would give U+001A).
        {"windows-1255", bytesOf({'a', 0xFF, 'b'}), QString("a") + fffd + "b"},
        // 0x81 is undefined in Windows-1252 but maps to U+0081 there, as on Windows.
        {"windows-1252", bytesOf({'a', 0x81, 'b'}), QString("a") + QChar(0x81) + "b"},
        {"UTF-8", bytesOf({'a', 0xE9, 'b'}), QString("a") + fffd + "b"},
        {"UTF-8", bytesOf({'a', 0xE2, 0x82}), QString("a") + fffd},       // truncated at the end
        {"UTF-8", bytesOf({0xED, 0xA0, 0x80}), QString(3, fffd)},         // encoded surrogate
        {"UTF-8", bytesOf({0xC0, 0xAF}), QString(2, fffd)},               // overlong '/'
        {"UTF-16LE", bytesOf({'A', 0, 'B'}), QString("A") + fffd},        // odd byte count
        {"UTF-16LE", bytesOf({0x3D, 0xD8, 'A', 0}), QString(fffd) + "A"}, // lone high surrogate
        {"windows-932", bytesOf({0x82, ' '}), QString(fffd) + " "},       // broken lead byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + hex(c.bytes));
        // No ok pointer is passed here, so the argument is optional.
        EXPECT_EQ(DecodeText(c.bytes, c.charset), c.text);
    }
}

TEST(CodePage, EncodesWithTheSubstituteCharacter) {
    struct Case {
        const char* charset;
        QString text;
        QByteArray bytes;
    };
    // A lone high surrogate is not a character. Windows-1252 writes it as '?' and UTF-8 writes the
    // three bytes of U+FFFD.
    const QString loneSurrogate = QString("a") + QChar(0xD800) + "b";
    // Each character missing from the code page becomes one '?'. For example, "Łódź 日" in
    // Windows-1252 keeps only ó, d and the space.
    const Case cases[] = {
        {"windows-1252", QString::fromUtf8("Débit € ™"),
         bytesOf({'D', 0xE9, 'b', 'i', 't', ' ', 0x80, ' ', 0x99})},
        {"windows-1252", QString::fromUtf8("Łódź 日"), bytesOf({'?', 0xF3, 'd', '?', ' ', '?'})},
        {"windows-1252", loneSurrogate, "a?b"},
        {"windows-1250", QString::fromUtf8("Łódź"), bytesOf({0xA3, 0xF3, 'd', 0x9F})},
        {"windows-1255", QString::fromUtf8("שלום é"), bytesOf({0xF9, 0xEC, 0xE5, 0xED, ' ', '?'})},
        {"windows-932", QString::fromUtf8("日付 é"), bytesOf({0x93, 0xFA, 0x95, 0x74, ' ', '?'})},
        {"UTF-8", QString::fromUtf8("é😀"), QByteArray("\xC3\xA9\xF0\x9F\x98\x80")},
        {"UTF-8", loneSurrogate,
         QByteArray("a\xEF\xBF\xBD"
                    "b")},
        {"UTF-16LE", QString::fromUtf8("A€"), bytesOf({'A', 0, 0xAC, 0x20})},
        {"UTF-16BE", QString::fromUtf8("A€"), bytesOf({0, 'A', 0x20, 0xAC})},
        {"windows-1252", QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + c.text.toStdString());
        bool ok = false;
        // Comparing hex strings makes a mismatch print readable bytes.
        EXPECT_EQ(hex(EncodeText(c.text, c.charset, &ok)), hex(c.bytes));
        EXPECT_TRUE(ok);
    }
}

TEST(CodePage, UnknownCharsetsGiveNothingAndSaySo) {
    // A null pointer is among the names, and the trace prints "(null)" for it, since streaming a
    // null char pointer cannot be done.
    for (const char* charset : {"no-such-charset", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(charset ? charset : "(null)");
        // ok starts true each time, so the test shows that both functions set it to false.
        bool ok = true;
        EXPECT_TRUE(DecodeText("abc", charset, &ok).isEmpty());
        EXPECT_FALSE(ok);
        ok = true;
        EXPECT_TRUE(EncodeText(u"abc", charset, &ok).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(IsKnownCharset(charset));
    }
    // kAnsiCharset must always name a charset the converter knows.
    EXPECT_TRUE(IsKnownCharset(kAnsiCharset));
}

TEST(CodePage, LargeTextRoundTrips) {
    // Every Windows-1252 character, many times over: one conversion, no growth surprises.
    QByteArray bytes;
    // Each row has 219 bytes (0x20 to 0xFF, minus the five skipped) plus CR LF. Over 20000 rows
    // that is 4,420,000 bytes, converted in a single call.
    for (int i = 0; i < 20000; ++i) {
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                bytes.append(static_cast<char>(b));
        }
        bytes.append("\r\n");
    }
    const QString text = DecodeText(bytes, "windows-1252");
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    // Every byte maps to exactly one UTF-16 unit, so the text has as many units as there were
    // bytes.
    EXPECT_EQ(text.size(), bytes.size());
    EXPECT_EQ(EncodeText(text, "windows-1252"), bytes);
    EXPECT_EQ(DecodeText(EncodeText(text, "UTF-8"), "UTF-8"), text);
    EXPECT_EQ(DecodeText(EncodeText(text, "UTF-16BE"), "UTF-16BE"), text);
}

TEST(CodePage, InspectsUtf8) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid, multiByte;
    };
    // The two flags are separate. "latin-1 then utf-8" is invalid yet still reports a multi-byte
    // sequence, while an invalid sequence alone never counts as multi-byte. Empty input is valid
    // with no multi-byte.
    const Case cases[] = {
        {"empty", QByteArray(), true, false},
        {"ascii", "Date,Amount,Description\r\n01/02/2024,-12.50,Coffee shop", true, false},
        {"accent", "Caf\xC3\xA9", true, true},
        {"accent after 8-byte runs", "0123456789abcdef\xE2\x82\xAC", true, true},
        {"four bytes", "\xF0\x9F\x98\x80", true, true},
        {"latin-1 byte", "Caf\xE9", false, false},
        {"latin-1 then utf-8", "Caf\xE9 \xC3\xA9", false, true},
        {"overlong", "\xC0\xAF", false, false},
        {"overlong three bytes", "\xE0\x80\xAF", false, false},
        {"surrogate", "\xED\xA0\x80", false, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
        {"truncated", "ab\xE2\x82", false, false},
        {"lone continuation", "\x80", false, false},
        {"windows-1252 quotes", "\x93quoted\x94", false, false},
    };
    // The "accent after 8-byte runs" case puts its multi-byte character after two whole eight-byte
    // blocks of ASCII, so a block-wise scan must still reach it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Facts facts = InspectUtf8(c.bytes);
        EXPECT_EQ(facts.valid, c.valid);
        EXPECT_EQ(facts.hasMultiByte, c.multiByte);
        // The single-purpose helpers must agree with InspectUtf8 on every case.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(HasUtf8MultiByte(c.bytes), c.multiByte);
    }
}

TEST(CodePage, DetectsByteOrderMarks) {
    struct Case {
        QByteArray bytes;
        ByteOrderMark mark;
        qsizetype length;
        const char* charset;
    };
    // A mark counts only when complete. Two bytes of the UTF-8 mark, or a lone 0xFF, give None
    // with length 0 and a null charset. A buffer holding nothing but the mark is still detected.
    const Case cases[] = {
        {bytesOf({0xEF, 0xBB, 0xBF, 'a'}), ByteOrderMark::Utf8, 3, "UTF-8"},
        {bytesOf({0xEF, 0xBB, 0xBF}), ByteOrderMark::Utf8, 3, "UTF-8"},
        {bytesOf({0xFF, 0xFE, 'a', 0}), ByteOrderMark::Utf16LE, 2, "UTF-16LE"},
        {bytesOf({0xFE, 0xFF, 0, 'a'}), ByteOrderMark::Utf16BE, 2, "UTF-16BE"},
        {bytesOf({0xEF, 0xBB}), ByteOrderMark::None, 0, nullptr},
        {bytesOf({0xFF}), ByteOrderMark::None, 0, nullptr},
        {QByteArray("Date"), ByteOrderMark::None, 0, nullptr},
        {QByteArray(), ByteOrderMark::None, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        const ByteOrderMark mark = DetectByteOrderMark(c.bytes);
        EXPECT_EQ(mark, c.mark);
        EXPECT_EQ(ByteOrderMarkLength(mark), c.length);
        // EXPECT_STREQ treats two null pointers as equal, so None's null charset passes.
        EXPECT_STREQ(ByteOrderMarkCharset(mark), c.charset);
    }
}

// IsAsciiBytes reads eight bytes at a time and checks every 64: one high byte
// anywhere (first, last, across a block edge) must be found as the byte-wise
// loop finds it.
TEST(CodePage, AsciiCheckAgreesWithItsReference) {
    // The fixed seed 23 makes the same 20000 cases on every run.
    std::mt19937 random(23);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 199 with every byte below 0x80. In about half the cases, one
        // random position is set to a byte from 0x80 to 0xFF.
        QByteArray bytes(int(random() % 200), 'a');
        for (char& b : bytes)
            b = char(random() % 0x80);
        if (random() % 2 && !bytes.isEmpty())
            bytes[random() % bytes.size()] = char(0x80 + random() % 0x80);
        // The offset, clipped to the size, shifts where the view starts relative to word
        // alignment. An offset equal to the size gives an empty view.
        const int offset = int(random() % 8); // views that start anywhere in a word
        const QByteArrayView view =
            QByteArrayView(bytes).sliced(qMin<qsizetype>(offset, bytes.size()));
        SCOPED_TRACE(testing::Message() << "case " << i << ", " << view.size() << " bytes");
        // ASSERT stops at the first disagreement, so one bug does not print thousands of failures.
        ASSERT_EQ(ledgrin::IsAsciiBytes(view), ledgrin::IsAsciiBytesReference(view));
    }
}
