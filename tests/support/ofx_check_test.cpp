// The project's own OFX check must catch what a real importer trips over; a
// check that passes everything would make every OFX test look green.

#include "support/ofx_check.h"
#include "support/ofx_lint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

// Tests that the OFX checks reject what a real importer would, using one-transaction documents
// built by Document from a fixed header and a body template. The lint tests read data types from
// libofx's installed DTD and skip when it is absent. The whole-check test asserts that the
// external tools are present instead of skipping. Each table case names a fragment of the first
// fault it expects, or nothing when the document must lint clean. kHeader holds the nine header
// lines in the order the lint demands, then the blank line that must follow them.
const QByteArray kHeader = "OFXHEADER:100\r\n"
                           "DATA:OFXSGML\r\n"
                           "VERSION:102\r\n"
                           "SECURITY:NONE\r\n"
                           "ENCODING:USASCII\r\n"
                           "CHARSET:1252\r\n"
                           "COMPRESSION:NONE\r\n"
                           "OLDFILEUID:NONE\r\n"
                           "NEWFILEUID:NONE\r\n"
                           "\r\n";

// One statement with one transaction; the transaction's lines are given.
QByteArray Document(const QByteArray& transaction, const QByteArray& header = kHeader) {
    // The transaction's lines go between the STMTTRN tags, so a case supplies only leaf lines;
    // everything around them is a fixed bank statement with one account, one period and a ledger
    // balance.
    QByteArray body = "<OFX>\n"
                      "<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
                      "<DTSERVER>20240301120000\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n"
                      "<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>0\n"
                      "<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
                      "<STMTRS>\n<CURDEF>USD\n"
                      "<BANKACCTFROM>\n<BANKID>122000661\n<ACCTID>10000001\n"
                      "<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n"
                      "<BANKTRANLIST>\n<DTSTART>20240301\n<DTEND>20240302\n"
                      "<STMTTRN>\n" +
                      transaction +
                      "</STMTTRN>\n"
                      "</BANKTRANLIST>\n"
                      "<LEDGERBAL>\n<BALAMT>100.00\n<DTASOF>20240302\n</LEDGERBAL>\n"
                      "</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    // This is done after splicing, so the transaction's lines get CR LF as well; the header
    // already uses CR LF and is left alone. Without it, every case would first report a missing CR
    // LF and hide the fault it was built for.
    body.replace("\n", "\r\n");
    return header + body;
}

// This passes every lint rule: a full date with a bracketed zone, a plain decimal amount, and 11
// characters of NAME under the limit of 32.
const QByteArray kGoodTransaction = "<TRNTYPE>DEBIT\n<DTPOSTED>20240301130000.000[-5:EST]\n"
                                    "<TRNAMT>-12.50\n<FITID>A1\n<NAME>Corner Shop\n"
                                    "<MEMO>Card 0412\n";

QString DtdPath() {
    for (const QString& dir :
         QDir(QStringLiteral("/usr/share")).entryList({QStringLiteral("libofx*")}, QDir::Dirs)) {
        const QString path =
            QStringLiteral("/usr/share/") + dir + QStringLiteral("/libofx/dtd/ofx160.dtd");
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

// Expected is matched as a substring of the first fault only, so any later faults in the same
// document do not affect the case.
struct LintCase {
    const char* What;
    QByteArray Document;
    const char* Expected; // a part of the first fault reported; empty: clean
};

} // namespace

// Checks the parsed table against the DTD: NAME is A-32, MEMO is A-255, and TRNTYPE's enumeration
// holds CHECK but not CHEQUE.
TEST(OfxLint, ReadsTheDataTypesOfTheDtd) {
    if (DtdPath().isEmpty())
        GTEST_SKIP() << "libofx's DTD is not installed (Debian package ofx)";
    const OfxDataTypes types = ReadOfxDataTypes(DtdPath());
    ASSERT_TRUE(types.contains("NAME"));
    EXPECT_EQ(types["NAME"].What, OfxDataType::Text);
    EXPECT_EQ(types["NAME"].MaxLength, 32);
    EXPECT_EQ(types["MEMO"].MaxLength, 255);
    EXPECT_EQ(types["TRNAMT"].What, OfxDataType::Number);
    EXPECT_EQ(types["DTPOSTED"].What, OfxDataType::Date);
    EXPECT_EQ(types["TRNTYPE"].What, OfxDataType::Choice);
    EXPECT_TRUE(types["TRNTYPE"].Allowed.contains("CHECK"));
    EXPECT_FALSE(types["TRNTYPE"].Allowed.contains("CHEQUE"));
}

// Each case changes one thing in an otherwise clean document; the clean and boundary cases guard
// against false alarms as much as the others guard against misses.
TEST(OfxLint, TableOfFaults) {
    if (DtdPath().isEmpty())
        GTEST_SKIP() << "libofx's DTD is not installed (Debian package ofx)";
    const OfxDataTypes types = ReadOfxDataTypes(DtdPath());
    QByteArray lfOnly = Document(kGoodTransaction);
    lfOnly.replace("\r\n", "\n");
    // With CHARSET:NONE the lint treats the bytes as UTF-8, so this header is paired with
    // single-byte text to provoke the opposite fault.
    QByteArray utf8Header = kHeader;
    utf8Header.replace("ENCODING:USASCII", "ENCODING:UTF-8")
        .replace("CHARSET:1252", "CHARSET:NONE");
    const LintCase cases[] = {
        {"clean", Document(kGoodTransaction), ""},
        {"32 characters of NAME",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n"
                  "<FITID>A1\n<NAME>" +
                  QByteArray(32, 'N') + "\n"),
         ""},
        {"33 characters of NAME",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n"
                  "<FITID>A1\n<NAME>" +
                  QByteArray(33, 'N') + "\n"),
         "<NAME> holds 33 characters, at most 32"},
        {"an entity counts as one character",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>A1\n<NAME>" +
                  QByteArray(31, 'N') + "&amp;\n"),
         ""},
        {"LF line ends", lfOnly, "does not end with CR LF"},
        {"bare ampersand",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n"
                  "<FITID>A1\n<NAME>A & B\n"),
         "a bare '&'"},
        {"date with slashes",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>03/01/2024\n<TRNAMT>1\n"
                  "<FITID>A1\n"),
         "<DTPOSTED> is not an OFX date"},
        {"zone without brackets",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301130000-5\n"
                  "<TRNAMT>1\n<FITID>A1\n"),
         "<DTPOSTED> is not an OFX date"},
        {"amount with thousands",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1,234.50\n"
                  "<FITID>A1\n"),
         "<TRNAMT> is not a number"},
        {"unknown transaction type",
         Document("<TRNTYPE>CHEQUE\n<DTPOSTED>20240301\n<TRNAMT>1\n"
                  "<FITID>A1\n"),
         "<TRNTYPE> CHEQUE is none of"},
        {"empty value", Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>\n"),
         "<FITID> is empty"},
        {"header out of order",
         QByteArray(Document(kGoodTransaction))
             .replace("DATA:OFXSGML\r\nVERSION:102", "VERSION:102\r\nDATA:OFXSGML"),
         "header line 2 must be DATA"},
        {"no blank line after the header",
         QByteArray(Document(kGoodTransaction))
             .replace("NEWFILEUID:NONE\r\n\r\n", "NEWFILEUID:NONE\r\n"),
         "one blank line must follow the header"},
        {"UTF-8 bytes under CHARSET:1252",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>A1\n<NAME>Caf\xC3\xA9\n"),
         "the bytes are UTF-8 but the header says CHARSET:1252"},
        {"Windows-1252 bytes under UTF-8",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>A1\n<NAME>Caf\xE9\n",
                  utf8Header),
         "the bytes are not UTF-8"},
        {"32 UTF-8 characters are 32, not their bytes",
         Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>A1\n<NAME>" +
                      QByteArray("\xC3\xA9").repeated(32) + "\n",
                  utf8Header),
         ""},
    };
    for (const LintCase& c : cases) {
        // SCOPED_TRACE attaches the case's name to every failure raised inside this iteration.
        SCOPED_TRACE(c.What);
        // The empty options keep LongNames false, so NAME keeps its DTD limit of 32.
        const QStringList faults = LintOfx(c.Document, types, {});
        if (QByteArray(c.Expected).isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        } else {
            // ASSERT ends the test here, so first() is never read on an empty list; the cases
            // after a failing one are then not run.
            ASSERT_FALSE(faults.isEmpty());
            EXPECT_TRUE(faults.first().contains(QString::fromUtf8(c.Expected)))
                << faults.first().toStdString();
        }
    }
}

// With LongNames set ({true}), NAME's limit rises to 255; 256 characters give exactly one fault,
// and 255 characters without the option also give exactly one.
TEST(OfxLint, LongNamesAllowTwoHundredFiftyFiveCharacters) {
    if (DtdPath().isEmpty())
        GTEST_SKIP() << "libofx's DTD is not installed (Debian package ofx)";
    const OfxDataTypes types = ReadOfxDataTypes(DtdPath());
    auto withName = [](int length) {
        return Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<TRNAMT>1\n<FITID>A1\n<NAME>" +
                        QByteArray(length, 'N') + "\n");
    };
    EXPECT_TRUE(LintOfx(withName(255), types, {true}).isEmpty());
    EXPECT_EQ(LintOfx(withName(256), types, {true}).size(), 1);
    EXPECT_EQ(LintOfx(withName(255), types, {false}).size(), 1);
}

// The whole check, as every OFX test runs it: a structural fault the lint
// cannot see is caught by onsgmls, and the readers' own complaints count.
TEST(OfxCheck, OwnCheckRunsAndRejectsBrokenStructure) {
    // This fails rather than skips when the tools are missing, so a machine without them cannot
    // pass the whole check unnoticed.
    ASSERT_TRUE(OwnOfxCheckAvailable())
        << "install opensp, ofx and python3-ofxparse (scripts/packages.txt)";
    // The folder and both files are removed when dir goes out of scope at the end of the test.
    QTemporaryDir dir;
    const QString good = dir.filePath("good.ofx");
    const QString bad = dir.filePath("bad.ofx");
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(Document(kGoodTransaction));
    g.close();
    EXPECT_TRUE(OfxValidates(good));

    // FITID before TRNAMT: every value is well formed, the order is not
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(Document("<TRNTYPE>DEBIT\n<DTPOSTED>20240301\n<FITID>A1\n<TRNAMT>-1.00\n"));
    b.close();
    // The message must name onsgmls, showing that the content-model fault came from the SGML
    // parser; the lint sees only well-formed values here and reports nothing.
    const testing::AssertionResult result = OfxValidates(bad);
    EXPECT_FALSE(result);
    EXPECT_TRUE(std::string(result.message()).find("onsgmls") != std::string::npos)
        << result.message();
}
