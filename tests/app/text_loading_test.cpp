#include "app/input_encoding.h"
#include "reading/text/text_decoding.h"

#include "model/codepage.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QStringList Decode(const QByteArray& bytes, TInputEncoding encoding = TInputEncoding::Auto) {
    QStringList lines;
    EXPECT_TRUE(DecodeStatementBytes(bytes, encoding, lines));
    return lines;
}

std::string Show(const QStringList& lines) {
    return lines.join(QStringLiteral("|")).toStdString();
}

} // namespace

TEST(TextLines, LineEndsAsTheyComeFromAnySystem) {
    struct Case {
        QString text;
        TLineBreaks breaks;
        QStringList lines;
    };
    const Case cases[] = {
        {"", TLineBreaks::Any, {}},
        {"a", TLineBreaks::Any, {"a"}},
        {"a\r\n", TLineBreaks::Any, {"a"}},
        {"\r\n", TLineBreaks::Any, {""}},
        {"a\rb\nc\r\nd", TLineBreaks::Any, {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n", TLineBreaks::Any, {"a", "", "b"}},
        {"a\n\rb", TLineBreaks::Any, {"a", "", "b"}},
        {"a\rb\r\nc\n", TLineBreaks::LfOnly, {"a\rb\r", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Show(SplitTextLines(c.text, c.breaks)), Show(c.lines));
    }
}

TEST(TextLines, AutoEncodingReadsEachKindOfFileIntact) {
    const QString accented = QStringLiteral("Müller,Año,Crème,©");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + accented.toUtf8(), accented},
        {"UTF-16 LE mark", Bytes({0xFF, 0xFE}) + EncodeText(accented, "UTF-16LE"), accented},
        {"UTF-16 BE mark", Bytes({0xFE, 0xFF}) + EncodeText(accented, "UTF-16BE"), accented},
        // the classic case: an e-acute's second byte reads as "©" in Windows-1252
        {"UTF-8, e acute", QStringLiteral("Café,1").toUtf8(), QStringLiteral("Café,1")},
        // no "©" shows for these: valid UTF-8 with multi-byte letters decides
        {"UTF-8, u umlaut", QStringLiteral("Müller,Año").toUtf8(), QStringLiteral("Müller,Año")},
        {"Windows-1252", EncodeText(accented, "windows-1252"), accented},
        {"1252, copyright first", Bytes({0xA9, ' ', 'B', 'a', 'n', 'k'}), QStringLiteral("© Bank")},
        {"1252, copyright later", Bytes({'(', 0xA9, ')', ' ', 0xE9}), QStringLiteral("(©) é")},
        {"ASCII", QByteArray("Date,Amount"), QStringLiteral("Date,Amount")},
        // UTF-8 with one stray 1252 byte: the UTF-8 letters still come out right
        {"UTF-8 with a stray byte", QStringLiteral("Café ").toUtf8() + Bytes({0xE9}),
         QStringLiteral("Café ") + QChar(0xFFFD)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(Decode(c.bytes)), c.expected.toStdString());
    }
}

TEST(TextLines, ChosenEncodingsAndTheirMarks) {
    struct Case {
        const char* name;
        TInputEncoding encoding;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"UTF8 mark skipped", TInputEncoding::Utf8, QByteArray("\xEF\xBB\xBFx"), "x"},
        {"Unicode mark skipped", TInputEncoding::Unicode, Bytes({0xFF, 0xFE, 'x', 0}), "x"},
        {"Unicode without mark", TInputEncoding::Unicode, Bytes({'x', 0, 0xE9, 0}),
         QStringLiteral("xé")},
        {"Western", TInputEncoding::Western, Bytes({0xE9, 0x80}), QStringLiteral("é€")},
        {"Western keeps a UTF-8 mark as text", TInputEncoding::Western, QByteArray("\xEF\xBB\xBFx"),
         QStringLiteral("ï»¿x")},
        {"Polish", TInputEncoding::Polish, Bytes({0xB3, 0xF3, 0x9C}), QStringLiteral("łóś")},
        {"Hebrew", TInputEncoding::Hebrew, Bytes({0xF9, 0xEC, 0xE5, 0xED}), QStringLiteral("שלום")},
        {"Japanese", TInputEncoding::Japanese, Bytes({0x93, 0xFA, 0x95, 0x74}),
         QStringLiteral("日付")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(Decode(c.bytes, c.encoding)), c.expected.toStdString());
    }
    QStringList lines;
    EXPECT_FALSE(DecodeStatementBytes(Bytes({'C', 'a', 'f', 0xE9}), TInputEncoding::Utf8, lines));
}

TEST(TextLines, OneLongLineIsReadAgain) {
    // UTF-16 without a mark and without a line end: the first reading gives one
    // long line with zero bytes in it
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("01/02/2020,Café number %1,-4.50;").arg(i);
    EXPECT_EQ(Decode(EncodeText(text, "UTF-16LE")), QStringList({text}));

    // a real one-line file of plain text stays as it is (not turned into UTF-16)
    const QString longLine = QString(450, QLatin1Char('x'));
    EXPECT_EQ(Decode(longLine.toLatin1()), QStringList({longLine}));
}

TEST(TextLines, LinesSplitBeforeDecodingMatchTheWholeText) {
    // ASCII and valid UTF-8 are split as bytes and decoded line by line; the
    // lines must be those of the whole decoded text.
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray mark("\xEF\xBB\xBF");
    const Case cases[] = {
        {"empty", QByteArray()},
        {"line ends of every kind", QByteArray("a\rb\nc\r\nd\n\r\re\r\n\r\n")},
        {"no line end at the end", QByteArray("x,1\r\ny,2")},
        {"control characters", QByteArray("a\tb\x1A\f\x01\n\x0B")},
        {"UTF-8 letters", QStringLiteral("Café\r\nMüller,Año\n€").toUtf8()},
        {"UTF-8 mark starting a later line", QStringLiteral("é\n").toUtf8() + mark + "x\n" + mark},
        {"UTF-8 mark inside a line", QStringLiteral("é,").toUtf8() + mark + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList whole = SplitTextLines(DecodeText(c.bytes, "UTF-8"));
        QStringList lines;
        ASSERT_TRUE(DecodeStatementBytes(c.bytes, TInputEncoding::Utf8, lines));
        EXPECT_EQ(lines, whole);
        EXPECT_EQ(Decode(c.bytes, TInputEncoding::Auto), whole);
        if (IsAsciiBytes(c.bytes)) {
            EXPECT_EQ(Decode(c.bytes, TInputEncoding::Western), whole);
        }
    }
    // a UTF-8 mark right at the start of a file read as UTF-8 is skipped; a
    // second one stays a character, as the converter keeps it
    EXPECT_EQ(Decode(mark + mark + "x"), QStringList({QChar(0xFEFF) + QStringLiteral("x")}));
}

// A French bank's export saved as Windows-1252, as UTF-8 and as UTF-8 with a
// byte-order mark (tests/fixtures/banks): the same lines from each.
TEST(TextLines, TwinsInThreeEncodingsReadAlike) {
    const QString dir = test::sourceDir() + "/tests/fixtures/banks/";
    QStringList cp1252, utf8, bom;
    ASSERT_EQ(
        ReadStatementTextFile(dir + "fr-libelle-montant.cp1252.csv", TInputEncoding::Auto, cp1252),
        TTextReadError::None);
    ASSERT_EQ(
        ReadStatementTextFile(dir + "fr-libelle-montant.utf8.csv", TInputEncoding::Auto, utf8),
        TTextReadError::None);
    ASSERT_EQ(
        ReadStatementTextFile(dir + "fr-libelle-montant.utf8-bom.csv", TInputEncoding::Auto, bom),
        TTextReadError::None);
    EXPECT_EQ(Show(cp1252), Show(utf8));
    EXPECT_EQ(Show(bom), Show(utf8));
    ASSERT_EQ(utf8.size(), 6);
    EXPECT_EQ(utf8.first(), QStringLiteral("Date;Libellé;Montant"));
    EXPECT_TRUE(utf8.last().contains(QStringLiteral("2€ par mois"))) << utf8.last().toStdString();
}

TEST(TextLines, SharedCorpusTwinsInTwoEncodingsReadAlike) {
    const QString shared = test::sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    QStringList cp1252, utf8, bom;
    ASSERT_EQ(ReadStatementTextFile(shared + "/corpus/hledger/sample.fr.cp1252.csv",
                                    TInputEncoding::Auto, cp1252),
              TTextReadError::None);
    ASSERT_EQ(ReadStatementTextFile(shared + "/corpus/hledger/sample.fr.utf8.csv",
                                    TInputEncoding::Auto, utf8),
              TTextReadError::None);
    EXPECT_EQ(Show(cp1252), Show(utf8));
    EXPECT_TRUE(cp1252.join("").contains(QStringLiteral("€")));
    ASSERT_EQ(ReadStatementTextFile(shared + "/corpus/actualbudget/utf-8-bom.csv",
                                    TInputEncoding::Auto, bom),
              TTextReadError::None);
    ASSERT_FALSE(bom.isEmpty());
    EXPECT_FALSE(bom.first().startsWith(QChar(0xFEFF)));
    EXPECT_TRUE(bom.first().contains(QStringLiteral("Könyvelés dátuma")));
}

TEST(TextLines, FilesThatCannotBeRead) {
    QTemporaryDir dir;
    QStringList lines;
    EXPECT_EQ(ReadStatementTextFile(dir.filePath("missing.csv"), TInputEncoding::Auto, lines),
              TTextReadError::CannotOpen);
    EXPECT_EQ(ReadStatementTextFile(dir.path(), TInputEncoding::Auto, lines),
              TTextReadError::CannotOpen);
    QFile latin(dir.filePath("latin.csv"));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    latin.write(Bytes({'C', 'a', 'f', 0xE9, '\n'}));
    latin.close();
    EXPECT_EQ(ReadStatementTextFile(latin.fileName(), TInputEncoding::Utf8, lines),
              TTextReadError::NotUtf8);
    EXPECT_EQ(ReadStatementTextFile(latin.fileName(), TInputEncoding::Auto, lines),
              TTextReadError::None);
    EXPECT_EQ(lines, QStringList({QStringLiteral("Café")}));
    QFile empty(dir.filePath("empty.csv"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(ReadStatementTextFile(empty.fileName(), TInputEncoding::Auto, lines),
              TTextReadError::None);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TextLines, FilesOfBinaryContentAreNoText) {
    // Files without other control bytes than text files hold skip the count
    // over the lines; every other file is counted.
    struct Case {
        const char* name;
        TInputEncoding encoding;
        QByteArray bytes;
        TTextReadError expected;
    };
    const QByteArray plain(99, 'a');
    const Case cases[] = {
        {"text controls only", TInputEncoding::Auto, "a\tb\fc\vd\x1A\r\ne\n", TTextReadError::None},
        {"one control in a hundred", TInputEncoding::Auto, "\x01" + plain + "\n",
         TTextReadError::None},
        {"two controls in a hundred", TInputEncoding::Auto, "\x01\x02" + plain + "\n",
         TTextReadError::NotText},
        {"a NUL", TInputEncoding::Auto, QByteArray("PK\x03\x04\0\0x", 7), TTextReadError::NotText},
        {"UTF-16 text", TInputEncoding::Unicode, EncodeText(u"Date,Amount\r\n", "UTF-16LE"),
         TTextReadError::None},
        {"UTF-16 controls", TInputEncoding::Unicode, EncodeText(QString(20, QChar(2)), "UTF-16LE"),
         TTextReadError::NotText},
        {"Shift-JIS", TInputEncoding::Japanese, Bytes({0x93, 0xFA, 0x95, 0x74, '\n'}),
         TTextReadError::None},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath("statement.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QStringList lines;
        EXPECT_EQ(ReadStatementTextFile(file.fileName(), c.encoding, lines), c.expected);
    }
}

TEST(InputEncodingEntries, RecognisedByAPartOfTheText) {
    EXPECT_EQ(InputEncodingEntries(), QStringList({"[auto]", "Western (ANSI)", "UTF8", "Unicode",
                                                   "Polish", "Hebrew", "Japanese"}));
    struct Case {
        const char* text;
        TInputEncoding encoding;
    };
    const Case cases[] = {
        {"[auto]", TInputEncoding::Auto},
        {"utf8", TInputEncoding::Utf8},
        {"Western (ANSI)", TInputEncoding::Western},
        {"western", TInputEncoding::Western},
        {"Unicode", TInputEncoding::Unicode},
        {"Polish", TInputEncoding::Polish},
        {"Hebrew", TInputEncoding::Hebrew},
        {"Japanese", TInputEncoding::Japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TInputEncoding e = TInputEncoding::Auto;
        ASSERT_TRUE(InputEncodingFromText(QString::fromUtf8(c.text), e));
        EXPECT_EQ(e, c.encoding);
        EXPECT_EQ(InputEncodingEntry(e).toUpper().isEmpty(), false);
    }
    TInputEncoding e;
    EXPECT_FALSE(InputEncodingFromText("Klingon", e));
}

TEST(TextLines, BinaryContentIsNoText) {
    EXPECT_FALSE(LooksLikeBinary({"Date,Amount", "03/01/2024,\t-1.00\f", "\x1A"}));
    EXPECT_TRUE(LooksLikeBinary({QString("PK") + QChar(0) + "x"}));
    const QString plain(50, QLatin1Char('a'));
    QString controls = plain;
    controls[3] = QChar(1);
    EXPECT_FALSE(LooksLikeBinary({controls, plain})); // one in a hundred
    controls[4] = QChar(2);
    EXPECT_TRUE(LooksLikeBinary({controls, plain}));
}

// The block scan for control bytes against the byte-by-byte one: every byte
// below 32 (and 0x1A, 0x7F, 0x80 beside them) at any place, in files of
// lengths around the block.
TEST(TextLines, ControlByteScanAgreesWithItsReference) {
    std::mt19937 random(47);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(qsizetype(random() % 100), 'a');
        for (int odd = int(random() % 3); odd > 0 && !bytes.isEmpty(); --odd) {
            const int pick = int(random() % 35);
            bytes[qsizetype(random() % bytes.size())] =
                char(pick < 32 ? pick : (pick == 32 ? 0x1A : (pick == 33 ? 0x7F : 0x80)));
        }
        SCOPED_TRACE(testing::Message() << "bytes " << i << ": " << bytes.toHex().toStdString());
        ASSERT_EQ(HoldsOtherControlBytes(bytes), HoldsOtherControlBytesReference(bytes));
        ASSERT_EQ(InspectStatementBytes(bytes).OtherControls,
                  HoldsOtherControlBytesReference(bytes));
    }
}

// The one look at a statement's bytes against the plain scans, fact by fact: bytes
// of every value at any place, in files of lengths around the block and past the
// 255 blocks whose line feeds are counted lane by lane.
TEST(TextLines, ByteFactsAgreeWithThePlainScans) {
    std::mt19937 random(61);
    for (int i = 0; i < 20000; ++i) {
        const qsizetype length =
            qsizetype(i % 500 == 0 ? 16 * 300 + random() % 40 : random() % 100);
        QByteArray bytes(length, 'a');
        for (int odd = int(random() % 5); odd > 0 && !bytes.isEmpty(); --odd)
            bytes[qsizetype(random() % bytes.size())] = char(random() % 256);
        if (i % 500 == 0) // lines of every length
            for (qsizetype k = 0; k < bytes.size(); k += qsizetype(random() % 70))
                bytes[k] = '\n';
        SCOPED_TRACE(testing::Message() << "bytes " << i << ": " << bytes.toHex().toStdString());
        const TByteFacts facts = InspectStatementBytes(bytes);
        ASSERT_EQ(facts.OtherControls, HoldsOtherControlBytesReference(bytes));
        ASSERT_EQ(facts.Ascii, IsAsciiBytesReference(bytes));
        ASSERT_EQ(facts.LineFeeds, bytes.count('\n'));
    }
    EXPECT_EQ(InspectStatementBytes(QByteArrayView()).LineFeeds, 0);
    EXPECT_TRUE(InspectStatementBytes(QByteArrayView()).Ascii);
}

// The block scan for a line end against the byte-by-byte one, from every start,
// with either kind of line break: CR, LF, both or neither anywhere (also in the
// last, partial block and at the very end), in texts of lengths around the block.
// The line feed count against a plain count, on long runs too.
TEST(TextLines, LineEndScanAndLineFeedCountAgreeWithTheirReferences) {
    std::mt19937 random(59);
    const char pieces[] = {'\r', '\n', 'a', '\xC3', '\x80', '\0'};
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes(qsizetype(random() % 70), 'x');
        for (int ends = int(random() % 4); ends > 0 && !bytes.isEmpty(); --ends)
            bytes[qsizetype(random() % bytes.size())] = pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::Message() << "bytes " << i << ": " << bytes.toHex().toStdString());
        const char* const end = bytes.constData() + bytes.size();
        for (const TLineBreaks breaks : {TLineBreaks::Any, TLineBreaks::LfOnly}) {
            for (qsizetype start = 0; start <= bytes.size(); ++start) {
                const char* p = bytes.constData() + start;
                ASSERT_EQ(FindLineEnd(p, end, breaks) - p, FindLineEndReference(p, end, breaks) - p)
                    << "from " << start;
            }
        }
        ASSERT_EQ(CountLineFeeds(bytes), bytes.count('\n'));
    }
    // More than 255 blocks of line feeds: the lane counters are emptied in time.
    const QByteArray feeds(16 * 300 + 5, '\n');
    EXPECT_EQ(CountLineFeeds(feeds), feeds.size());
    EXPECT_EQ(CountLineFeeds(QByteArrayView()), 0);
}
