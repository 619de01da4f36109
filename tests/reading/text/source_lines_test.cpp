#include "reading/text/source_lines.h"

#include "support/qt_print.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

QString Units(std::initializer_list<char16_t> units) {
    QString out;
    for (char16_t u : units)
        out.append(QChar(u));
    return out;
}

std::string Hex(const QString& text) {
    std::string out;
    for (QChar c : text)
        out += QString::asprintf("%04X ", c.unicode()).toStdString();
    return out;
}

} // namespace

TEST(SourceLines, EveryLineReadsBackAsItWasStored) {
    const QString mark(QChar(0xFEFF));
    struct Case {
        const char* name;
        QString line;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"ASCII", QStringLiteral("01/02/2020,COFFEE SHOP,-4.50")},
        {"Latin-1 letters", QStringLiteral("14.03.2017;CAFÉ CENTRAL;-6,38")},
        {"Hebrew and Japanese", QStringLiteral("שלום,日付")},
        {"a letter beyond the first plane", QStringLiteral("tip 😀,1.00")},
        {"NUL and control characters", Units({'a', 0, 'b', 0x1A, '\r', 0x7F})},
        {"replacement character", QStringLiteral("Caf") + QChar(0xFFFD)},
        {"a mark starting the line", mark + QStringLiteral("Date")},
        {"two marks starting the line", mark + mark + QStringLiteral("x")},
        {"only a mark", mark},
        {"a mark inside the line", QStringLiteral("a") + mark + QStringLiteral("b")},
        {"lone high surrogate", Units({'a', 0xD83D, 'b'})},
        {"lone low surrogate at the start", Units({0xDE00, 'x'})},
        {"surrogates in the wrong order", Units({0xDE00, 0xD83D})},
        {"lone surrogate then a mark", Units({0xD800}) + mark},
        {"noncharacters", Units({0xFFFE, 0xFFFF, 'z'})},
    };
    QStringList all;
    for (const Case& c : cases)
        all.append(c.line);
    const TSourceLines lines(all);
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Hex(lines.at(i)), Hex(cases[i].line));
    }
    EXPECT_EQ(lines.ToStringList(), all);
    EXPECT_EQ(lines, TSourceLines(all));
}

TEST(SourceLines, RandomTextsReadBackAsStored) {
    // Texts of random UTF-16 units, weighted towards the ranges where an encoder
    // goes wrong: ASCII, Latin-1, surrogates, the mark, NUL.
    QRandomGenerator random(20261217);
    const char16_t special[] = {0,      '\r',   '\n',   0x7F,   0x80,   0xFF,
                                0x100,  0x7FF,  0x800,  0xD7FF, 0xD800, 0xDBFF,
                                0xDC00, 0xDFFF, 0xE000, 0xFEFF, 0xFFFD, 0xFFFF};
    QStringList all;
    for (int n = 0; n < 2000; ++n) {
        QString line;
        const int length = int(random.bounded(12));
        for (int i = 0; i < length; ++i) {
            switch (random.bounded(4)) {
            case 0:
                line.append(QChar(char16_t(random.bounded(0x80))));
                break;
            case 1:
                line.append(QChar(char16_t(random.bounded(0x100))));
                break;
            case 2:
                line.append(QChar(special[random.bounded(int(std::size(special)))]));
                break;
            default:
                line.append(QChar(char16_t(random.bounded(0x10000))));
                break;
            }
        }
        all.append(line);
    }
    const TSourceLines lines(all);
    ASSERT_EQ(lines.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (lines.at(i) != all.at(i)) {
            ADD_FAILURE() << "line " << i << ": stored " << Hex(all.at(i)) << ", read "
                          << Hex(lines.at(i));
            break;
        }
    }
}

// ReadLine decodes ASCII lines itself, into a string it reuses: it must give what
// at() gives for every line, in any order, whatever the string held before, and
// never change a copy of the string taken earlier.
TEST(SourceLines, ReadLineAgreesWithAt) {
    QRandomGenerator random(17122026);
    const char16_t odd[] = {0, 0x7F, 0x80, 0xE9, 0x20AC, 0xD800, 0xDC00, 0xFEFF, 0xFFFD};
    QStringList all{QString(), QStringLiteral("x"), QString(QChar(0xFEFF)) + QStringLiteral("a")};
    for (int n = 0; n < 3000; ++n) {
        QString line;
        // Lengths around the 16-byte blocks of the ASCII scan, a few far longer.
        const int length = int(random.bounded(n % 50 == 0 ? 300 : 40));
        const bool plain = random.bounded(4) != 0;
        for (int i = 0; i < length; ++i)
            line.append(QChar(plain || random.bounded(8) != 0
                                  ? char16_t(random.bounded(0x80))
                                  : odd[random.bounded(int(std::size(odd)))]));
        all.append(line);
    }
    TSourceLines lines(all);
    lines.AppendUtf8("\xEF\xBB\xBF"
                     "Date,Amount");
    lines.AppendUtf8("caf\xC3\xA9,1.00");
    // Four-byte sequences (a surrogate pair each) before, inside and after the
    // sixteen-byte ASCII runs, and bytes that are not UTF-8 at all, which the
    // library's decoder reads.
    lines.AppendUtf8("\xF0\x9F\x98\x80 01/02/2024,Coffee shop,-4.50,\xF0\x90\x80\x80");
    lines.AppendUtf8("0123456789abcdef\xF4\x8F\xBF\xBF0123456789abcdef\xE2\x82\xAC");
    lines.AppendUtf8("0123456789abcdef0123\xC3(\xE2\x82,\xF5\x80\x80\x80\xED\xA0\x80");
    QString buffer = QStringLiteral("left over from before");
    QString kept;
    for (int n = 0; n < 6000; ++n) {
        const qsizetype i = qsizetype(random.bounded(int(lines.size())));
        if (n % 7 == 0)
            kept = buffer; // shares the buffer's text
        const QString before = kept;
        lines.ReadLine(i, buffer);
        if (buffer != lines.at(i) || kept != before) {
            ADD_FAILURE() << "line " << i << ": at() " << Hex(lines.at(i)) << ", ReadLine "
                          << Hex(buffer);
            break;
        }
    }
}

TEST(SourceLines, Utf8BytesReadBackWithEveryMark) {
    // Bytes appended as UTF-8 read back as they are, marks at the start
    // included (QString::fromUtf8 alone would drop the first).
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const QString mark(QChar(0xFEFF));
    const Case cases[] = {
        {"plain", QByteArray("a,b"), QStringLiteral("a,b")},
        {"letters", QStringLiteral("Müller").toUtf8(), QStringLiteral("Müller")},
        {"NUL", QByteArray("a\0b", 3), Units({'a', 0, 'b'})},
        {"a mark", QByteArray("\xEF\xBB\xBFx"), mark + QStringLiteral("x")},
        {"two marks", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), mark + mark + QStringLiteral("x")},
    };
    TSourceLines lines;
    for (const Case& c : cases)
        ASSERT_TRUE(lines.AppendUtf8(c.bytes));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Hex(lines.at(i)), Hex(cases[i].expected));
    }
}

TEST(SourceLines, DroppingLinesAtTheTopKeepsTheOthersAndCopies) {
    const QStringList all = {"", "  ", "Date,Amount", "01/02/2020,-4.50"};
    TSourceLines lines(all);
    const TSourceLines copy = lines;
    lines.RemoveFirst(2);
    EXPECT_EQ(lines.ToStringList(), all.mid(2));
    EXPECT_EQ(lines.value(1), "01/02/2020,-4.50");
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_EQ(copy.ToStringList(), all); // the copy is not touched
    lines.RemoveFirst(lines.size());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(lines, TSourceLines());
    EXPECT_NE(copy, TSourceLines(all.mid(1)));
}

TEST(SourceLines, ALineCostsItsTextAndFourBytes) {
    // The compact form is the point: 60 ASCII characters take 60 bytes and one start.
    const QString line(60, QLatin1Char('x'));
    TSourceLines lines;
    lines.Reserve(60 * 10000, 10000);
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(lines.Append(line));
    lines.Squeeze();
    EXPECT_LE(lines.ByteSize(), 10000 * (60 + 4) + 64);
}
