// The document text: element lines written straight as ASCII or, for other
// text, as UTF-8; handed to a sink in chunks of whole lines.
#include "support/qt_print.h"
#include "writing/ofx_lines.h"
#include "writing/ofx_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;
using namespace Qt::StringLiterals;

namespace {

TClockReading Moment() {
    return {QDate(2024, 3, 1), QTime(12, 0), 0, true};
}

// The same lines into a document without a sink and into one with a tiny chunk.
void AddSample(TOFXLines& lines, const QString& longText) {
    lines.AddLine("<STMTTRN>"_L1);
    lines.AddElement("<NAME>"_L1, u"Coffee shop");
    lines.AddElement("<NAME>"_L1, u"Café Müller");
    lines.AddElement("<MEMO>"_L1, u"\U0001F600x"); // outside the BMP
    lines.AddElement("<MEMO>"_L1, QStringView());
    lines.AddLine(u"Año");
    lines.AddElement("<TRNAMT>"_L1, "-4.50"_L1);
    lines.AddElement("<MEMO>"_L1, longText);
    lines.AddLine("</STMTTRN>"_L1);
}

} // namespace

TEST(OFXLines, AsciiAndOtherTextAndChunksGiveTheSameDocument) {
    const QString longText = QString(5000, u'a') + u"é"_s + QString(5000, u'b');
    const QString expected = u"<STMTTRN>\r\n<NAME>Coffee shop\r\n<NAME>Café Müller\r\n"_s +
                             u"<MEMO>\U0001F600x\r\n<MEMO>\r\nAño\r\n"_s +
                             u"<TRNAMT>-4.50\r\n<MEMO>"_s + longText + u"\r\n</STMTTRN>\r\n"_s;

    TOFXLines whole(Moment());
    AddSample(whole, longText);
    EXPECT_EQ(whole.Text(), expected);
    EXPECT_EQ(whole.LineCount(), 9);
    EXPECT_EQ(whole.Lines().size(), 9);

    for (qsizetype chunk : {1, 16, 4096, 1 << 20}) {
        SCOPED_TRACE(chunk);
        TOFXLines streamed(Moment());
        QByteArray written;
        int pieces = 0;
        streamed.SetSink(
            [&](QByteArrayView utf8, bool ascii) {
                EXPECT_TRUE(utf8.endsWith("\r\n")); // whole lines only
                EXPECT_EQ(ascii, IsASCIIBytesReference(utf8));
                written.append(utf8);
                ++pieces;
                return true;
            },
            chunk);
        AddSample(streamed, longText);
        EXPECT_TRUE(streamed.Flush());
        EXPECT_EQ(QString::fromUtf8(written), expected);
        if (chunk == 1) {
            EXPECT_EQ(pieces, 9);
        }
    }
}

TEST(OFXLines, AFailedSinkStaysFailed) {
    TOFXLines lines(Moment());
    int calls = 0;
    lines.SetSink(
        [&](QByteArrayView, bool) {
            ++calls;
            return false;
        },
        1);
    lines.AddLine("<OFX>"_L1);
    lines.AddLine("</OFX>"_L1);
    EXPECT_TRUE(lines.SinkFailed());
    EXPECT_FALSE(lines.Flush());
    EXPECT_EQ(calls, 1);
}

// Values of every length around the block the ASCII copy takes at once, with
// one wide character (or none) anywhere, also in the last, partial block: each
// line holds the value's UTF-8 bytes.
TEST(OFXLines, ValuesOfAnyLengthAreWrittenWhole) {
    const char16_t wide[] = {0x80, 0xE9, 0x100, 0x2022, 0xFFFD};
    std::mt19937 random(53);
    TOFXLines lines(Moment());
    QByteArray expected;
    for (int i = 0; i < 5000; ++i) {
        QString value;
        const int length = int(random() % 70);
        for (int k = 0; k < length; ++k)
            value += QChar(char16_t(32 + random() % 95));
        if (!value.isEmpty() && random() % 2)
            value[qsizetype(random() % value.size())] = QChar(wide[random() % std::size(wide)]);
        lines.AddElement("<MEMO>"_L1, value);
        expected += "<MEMO>" + value.toUtf8() + "\r\n";
    }
    EXPECT_EQ(lines.Utf8(), QByteArrayView(expected));
}

TEST(OFXLines, MomentReferencesCountOnAcrossCarriesAndSharedCounters) {
    // Two documents on one writer's counter take turns, so each sees the
    // counter jump; alone, one counts through 9 → 10, 99 → 100, 999 → 1000.
    int counter = 0;
    TOFXLines first(TOFXOptions(), Moment(), &counter);
    TOFXLines second(TOFXOptions(), Moment(), &counter);
    const QString stamp = u'R' + QString(first.MomentStamp());
    for (int i = 1; i <= 1200; ++i) {
        TOFXLines& lines = i < 20 && i % 2 == 0 ? second : first;
        ASSERT_EQ(QString(lines.NextMomentReference().View()), stamp + QString::number(i));
    }
    counter = 99'999;
    EXPECT_EQ(QString(first.NextMomentReference().View()), stamp + QStringLiteral("100000"));
    EXPECT_EQ(QString(first.NextMomentReference().View()), stamp + QStringLiteral("100001"));
}
