// The document as a whole: the worked examples line for line, grouping into
// message sets and statements, and what each target changes.
#include "support/ofx_check.h"
#include "writing/ofx_fixture.h"

#include <QTemporaryDir>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace Qt::StringLiterals;

namespace {

class Document : public OFXWriterTest {};

const QStringList kHeaderAndSignOn = {
    "OFXHEADER:100",
    "DATA:OFXSGML",
    "VERSION:102",
    "SECURITY:NONE",
    "ENCODING:USASCII",
    "CHARSET:1252",
    "COMPRESSION:NONE",
    "OLDFILEUID:NONE",
    "NEWFILEUID:NONE",
    "",
    "<OFX>",
    "<SIGNONMSGSRSV1>",
    "<SONRS>",
    "<STATUS>",
    "<CODE>0",
    "<SEVERITY>INFO",
    "<MESSAGE>OK",
    "</STATUS>",
    "<DTSERVER>20181129140502.000[-5]",
    "<LANGUAGE>ENG",
    "</SONRS>",
    "</SIGNONMSGSRSV1>",
};

} // namespace

TEST_F(Document, WorkedExampleBankStatement) {
    TParsedAccount* account = MakeAccount(ChequingAccount, "1234-5678", 1254.80);
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "Card purchase 0412");
    Add(account, Day(2018, 11, 3), 1500.00, "Payroll")->SetReference("TX778812");

    QStringList expected = kHeaderAndSignOn;
    expected << "<BANKMSGSRSV1>"
             << "<STMTTRNRS>"
             << "<TRNUID>0"
             << "<STATUS>"
             << "<CODE>0"
             << "<SEVERITY>INFO"
             << "<MESSAGE>OK"
             << "</STATUS>"
             << "<STMTRS>"
             << "<CURDEF>USD"
             << "<BANKACCTFROM>"
             << "<BANKID>122000661"
             << "<ACCTID>12345678"
             << "<ACCTTYPE>CHECKING"
             << "</BANKACCTFROM>"
             << "<BANKTRANLIST>"
             << "<DTSTART>20181101000000.000[-5]"
             << "<DTEND>20181103000000.000[-5]"
             << "<STMTTRN>"
             << "<TRNTYPE>DEBIT"
             << "<DTPOSTED>20181101000000.000[-5]"
             << "<TRNAMT>-45.20"
             << "<FITID>R201811291405021231"
             << "<NAME>Corner Grocery"
             << "<MEMO>Card purchase 0412"
             << "</STMTTRN>"
             << "<STMTTRN>"
             << "<TRNTYPE>CREDIT"
             << "<DTPOSTED>20181103000000.000[-5]"
             << "<TRNAMT>1500.00"
             << "<FITID>TX778812"
             << "<NAME>Payroll"
             << "</STMTTRN>"
             << "</BANKTRANLIST>"
             << "<LEDGERBAL>"
             << "<BALAMT>1254.80"
             << "<DTASOF>20181103000000.000[-5]"
             << "</LEDGERBAL>"
             << "</STMTRS>"
             << "</STMTTRNRS>"
             << "</BANKMSGSRSV1>"
             << "</OFX>";
    const QStringList document = Write();
    EXPECT_EQ(document.size(), 64);
    EXPECT_EQ(document, expected);
}

TEST_F(Document, WorkedExampleCreditCardStatement) {
    TParsedAccount* account = MakeAccount(CreditCardAccount, "1234-5678", 1254.80);
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "Card purchase 0412")
        ->SetCheckNum("1042");

    QStringList expected = kHeaderAndSignOn;
    expected << "<CREDITCARDMSGSRSV1>"
             << "<CCSTMTTRNRS>"
             << "<TRNUID>0"
             << "<STATUS>"
             << "<CODE>0"
             << "<SEVERITY>INFO"
             << "<MESSAGE>OK"
             << "</STATUS>"
             << "<CCSTMTRS>"
             << "<CURDEF>USD"
             << "<CCACCTFROM>"
             << "<ACCTID>12345678"
             << "</CCACCTFROM>"
             << "<BANKTRANLIST>"
             << "<DTSTART>20181101000000.000[-5]"
             << "<DTEND>20181101000000.000[-5]"
             << "<STMTTRN>"
             << "<TRNTYPE>DEBIT"
             << "<DTPOSTED>20181101000000.000[-5]"
             << "<TRNAMT>-45.20"
             << "<FITID>R201811291405021231"
             << "<NAME>Corner Grocery"
             << "<MEMO>Card purchase 0412"
             << "</STMTTRN>"
             << "</BANKTRANLIST>"
             << "<LEDGERBAL>"
             << "<BALAMT>1254.80"
             << "<DTASOF>20181101000000.000[-5]"
             << "</LEDGERBAL>"
             << "</CCSTMTRS>"
             << "</CCSTMTTRNRS>"
             << "</CREDITCARDMSGSRSV1>"
             << "</OFX>";
    EXPECT_EQ(Write(), expected);
}

TEST_F(Document, SavedFileIsAcceptedAndReadBackByRealClients) {
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "../shared/tools not present";
    TParsedAccount* account = MakeAccount(ChequingAccount, "1234-5678", 1254.80);
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "Card purchase 0412");
    Add(account, Day(2018, 11, 3), 1500.00, "Payroll")->SetReference("TX778812");
    QTemporaryDir dir;
    const QString file = dir.filePath("statement.ofx");
    QString message = "stale";
    ASSERT_TRUE(SaveOFXFile(file, rows_, "Regular OFX", &message));
    EXPECT_EQ(message, QString());
    EXPECT_TRUE(OfxValidates(file));
    const OfxReadBack read = ReadOfx(file);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(read.Accounts.size(), 1);
    const OfxAccount& a = read.Accounts[0];
    EXPECT_EQ(a.AccountId, "12345678");
    EXPECT_EQ(a.RoutingNumber, "122000661");
    EXPECT_EQ(a.Balance, "1254.80");
    ASSERT_EQ(a.Transactions.size(), 2);
    EXPECT_EQ(a.Transactions[0].Amount, "-45.20");
    EXPECT_EQ(a.Transactions[0].Date, "2018-11-01 00:00:00");
    EXPECT_EQ(a.Transactions[0].Payee, "Corner Grocery");
    EXPECT_EQ(a.Transactions[1].Id, "TX778812");
    EXPECT_EQ(a.Transactions[1].Amount, "1500.00");
}
