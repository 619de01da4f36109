// The document as a whole: the worked examples line for line, grouping into
// message sets and statements, and what each target changes.
#include "support/ofx_check.h"
#include "writing/ofx_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace Qt::StringLiterals;

namespace {

// Document adds nothing to OFXWriterTest; the tests work directly on its writer_, rows_ and
// helpers such as MakeAccount, Add, Write and Value.
class Document : public OFXWriterTest {};

// These 22 lines open every expected document: the SGML header, a blank separator line, then the
// sign-on block. CHARSET:1252 matches the Western encoding, as BytesFollowTheEncoding shows. The
// fixed DTSERVER value means the writer's clock is held still in these tests, unlike
// ZoneSuffixFollowsTZAtTheMomentOfWriting, which switches to the system clock.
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

// Hyphens leave the account number, and the default bank ID fills BANKID. DTSTART and DTEND are
// the earliest and latest posted days. TRNTYPE is DEBIT or CREDIT by the amount's sign, and
// amounts always carry two decimals. LEDGERBAL holds the account balance, dated at the last day. A
// row without a reference gets a generated FITID, while SetReference puts TX778812 there instead.
// An empty memo writes no MEMO line.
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
    // The 22 header and sign-on lines plus 42 lines for the bank group and the closing tag give
    // 64. Checking the size first makes a missing or extra line obvious before the full
    // comparison.
    const QStringList document = Write();
    EXPECT_EQ(document.size(), 64);
    EXPECT_EQ(document, expected);
}

// A card statement is wrapped in CREDITCARDMSGSRSV1 and CCSTMTRS, and CCACCTFROM holds only
// ACCTID, with no bank ID or account type. The check number set here writes no CHECKNUM line. With
// a single transaction, DTSTART, DTEND and DTASOF all take its day.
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

// This is the same statement as the bank worked example, saved to disk and passed through the
// external checks and ofxparse. The message starts as "stale" to show that a successful save
// clears it. The parser reads the date as midnight because the written time is all zeros.
TEST_F(Document, SavedFileIsAcceptedAndReadBackByRealClients) {
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "no OFX check tools (opensp, ofx, python3-ofxparse)";
    TParsedAccount* account = MakeAccount(ChequingAccount, "1234-5678", 1254.80);
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "Card purchase 0412");
    Add(account, Day(2018, 11, 3), 1500.00, "Payroll")->SetReference("TX778812");
    QTemporaryDir dir;
    const QString file = dir.filePath("statement.ofx");
    QString message = "stale";
    ASSERT_TRUE(writer_.SaveOFXFile(file, rows_, TOFXTarget::RegularOFX, &message));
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

// The outline keeps only account numbers, payees and message-set tags. A new statement starts
// whenever the account changes between consecutive rows, so A appears again after B. Groups come
// bank first and then credit card, even though the card row comes first. The unticked row, the
// unknown type and the empty row write nothing.
TEST_F(Document, StatementsFollowTheRowsAndGroupsFollowTheirOrder) {
    TParsedAccount* a = MakeAccount(ChequingAccount, "A");
    TParsedAccount* b = MakeAccount(SavingAccount, "B");
    TParsedAccount* card = MakeAccount(CreditCardAccount, "C");
    TParsedAccount* unknown = MakeAccount(UnknownAccount, "U");
    Add(card, Day(2018, 11, 1), -1, "card");
    Add(a, Day(2018, 11, 1), -1, "a1");
    Add(b, Day(2018, 11, 1), -1, "b1");
    Add(a, Day(2018, 11, 2), -1, "a2");
    Add(a, Day(2018, 11, 3), -1, "a3 unticked");
    rows_.last().Checked = false;
    Add(unknown, Day(2018, 11, 1), -1, "unknown type");
    // This is a ticked row with no transaction; it must produce no output.
    rows_.append({nullptr, true});

    QStringList outline;
    for (const QString& line : Write()) {
        if (line.startsWith("<ACCTID>") || line.startsWith("<NAME>") || line.endsWith("MSGSRSV1>"))
            outline << line;
    }
    EXPECT_EQ(outline, QStringList({"<SIGNONMSGSRSV1>", "</SIGNONMSGSRSV1>", "<BANKMSGSRSV1>",
                                    "<ACCTID>A", "<NAME>a1", "<ACCTID>B", "<NAME>b1", "<ACCTID>A",
                                    "<NAME>a2", "</BANKMSGSRSV1>", "<CREDITCARDMSGSRSV1>",
                                    "<ACCTID>C", "<NAME>card", "</CREDITCARDMSGSRSV1>"}));
}

// Statements are grouped for the target the caller names, whatever the options say.
TEST_F(Document, AriettIsDecidedByTheTargetGiven) {
    TParsedAccount* a = MakeAccount(ChequingAccount, "A", 10);
    Add(a, Day(2018, 11, 1), -1, "one");
    Add(a, Day(2018, 11, 4), -1, "two");
    writer_.Options.SetOFXVersion(TOFXTarget::Ariett);
    // The option says Ariett, but RegularOFX is passed, so both rows share one statement.
    EXPECT_EQ(Write(TOFXTarget::RegularOFX).count("<STMTRS>"), 1);
    writer_.Options.SetOFXVersion(TOFXTarget::RegularOFX);
    const QStringList document = Write(TOFXTarget::Ariett);
    // With Ariett passed, each row becomes its own statement.
    EXPECT_EQ(document.count("<STMTRS>"), 2);
    // Each statement carries the account's whole range and balance.
    EXPECT_EQ(document.count("<DTSTART>20181101000000.000[-5]"), 2);
    EXPECT_EQ(document.count("<DTEND>20181104000000.000[-5]"), 2);
    EXPECT_EQ(document.count("<BALAMT>10.00"), 2);
}

// Investment accounts go into INVSTMTMSGSRSV1, with DTASOF ahead of CURDEF, BROKERID 1 and the
// account number without its hyphen (INV-1 becomes INV1). Each transaction is a STMTTRN inside
// INVBANKTRAN with SUBACCTFUND CASH. No balance is written despite the 999 given, and an empty
// SECLIST message set follows.
TEST_F(Document, InvestmentStatementWithEmptySecurityList) {
    TParsedAccount* account = MakeAccount(InvestmentAccount, "INV-1", 999);
    Add(account, Day(2018, 11, 2), 12.5, "Dividend", "ACME");
    QStringList expected = kHeaderAndSignOn;
    expected << "<INVSTMTMSGSRSV1>"
             << "<INVSTMTTRNRS>"
             << "<TRNUID>0"
             << "<STATUS>"
             << "<CODE>0"
             << "<SEVERITY>INFO"
             << "<MESSAGE>OK"
             << "</STATUS>"
             << "<INVSTMTRS>"
             << "<DTASOF>20181102000000.000[-5]"
             << "<CURDEF>USD"
             << "<INVACCTFROM>"
             << "<BROKERID>1"
             << "<ACCTID>INV1"
             << "</INVACCTFROM>"
             << "<INVTRANLIST>"
             << "<DTSTART>20181102000000.000[-5]"
             << "<DTEND>20181102000000.000[-5]"
             << "<INVBANKTRAN>"
             << "<STMTTRN>"
             << "<TRNTYPE>CREDIT"
             << "<DTPOSTED>20181102000000.000[-5]"
             << "<TRNAMT>12.50"
             << "<FITID>R201811291405021231"
             << "<NAME>Dividend"
             << "<MEMO>ACME"
             << "</STMTTRN>"
             << "<SUBACCTFUND>CASH"
             << "</INVBANKTRAN>"
             << "</INVTRANLIST>"
             << "</INVSTMTRS>"
             << "</INVSTMTTRNRS>"
             << "</INVSTMTMSGSRSV1>"
             << "<SECLISTMSGSRSV1>"
             << "<SECLIST>"
             << "</SECLIST>"
             << "</SECLISTMSGSRSV1>"
             << "</OFX>";
    EXPECT_EQ(Write(), expected);
}

// Each case checks the run of lines from CURDEF through the account block. Hyphens and surrounding
// spaces leave the number, and a non-blank target ID replaces the account's own. With nothing
// left, 10000001 is used. Currency is upper-cased, an empty one gives USD here, and a forced
// currency overrides the account's. Cash and liability accounts are written as CHECKING, and &, <
// and > become entities.
TEST_F(Document, AccountBlockAndCurrency) {
    struct Case {
        const char* what;
        quint8 type;
        QString accountId, targetId, currency;
        bool force;
        QStringList block; // from CURDEF to the end of the account block
    };
    const Case cases[] = {
        {"hyphens go",
         ChequingAccount,
         "12-34-56",
         "",
         "",
         false,
         {"<CURDEF>USD", "<BANKACCTFROM>", "<BANKID>122000661", "<ACCTID>123456",
          "<ACCTTYPE>CHECKING", "</BANKACCTFROM>"}},
        {"target number wins",
         SavingAccount,
         "1",
         " 99-1 ",
         "eur",
         false,
         {"<CURDEF>EUR", "<BANKACCTFROM>", "<BANKID>122000661", "<ACCTID>991", "<ACCTTYPE>SAVINGS",
          "</BANKACCTFROM>"}},
        {"no number",
         CreditLineAccount,
         "",
         "",
         "CAD",
         false,
         {"<CURDEF>CAD", "<BANKACCTFROM>", "<BANKID>122000661", "<ACCTID>10000001",
          "<ACCTTYPE>CREDITLINE", "</BANKACCTFROM>"}},
        {"only hyphens",
         CashAccount,
         "---",
         "",
         "",
         false,
         {"<CURDEF>USD", "<BANKACCTFROM>", "<BANKID>122000661", "<ACCTID>10000001",
          "<ACCTTYPE>CHECKING", "</BANKACCTFROM>"}},
        {"forced currency",
         LiabilityAccount,
         "A&B<1>",
         "",
         "EUR",
         true,
         {"<CURDEF>CAD", "<BANKACCTFROM>", "<BANKID>122000661", "<ACCTID>A&amp;B&lt;1&gt;",
          "<ACCTTYPE>CHECKING", "</BANKACCTFROM>"}},
        {"credit card",
         CreditCardAccount,
         "4111-1111",
         "",
         "usd",
         false,
         {"<CURDEF>USD", "<CCACCTFROM>", "<ACCTID>41111111", "</CCACCTFROM>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing accounts and rows keeps earlier cases out of this document, where the first
        // matching CURDEF could otherwise belong to an older account.
        DestroyAllAccounts();
        rows_.clear();
        writer_.Options.SetForceCurrency(c.force, c.force ? "CAD" : "USD");
        TParsedAccount* account = MakeAccount(c.type, c.accountId);
        account->SetTargetAccountID(c.targetId);
        account->SetCurrency(c.currency);
        Add(account, Day(2018, 11, 1), -1, "P");
        const QStringList document = Write();
        // indexOf finds the case's first CURDEF line, and mid compares exactly as many lines as
        // the expected block holds.
        const qsizetype from = document.indexOf(c.block.first());
        ASSERT_GE(from, 0);
        EXPECT_EQ(document.mid(from, c.block.size()), c.block);
    }
}

// The default bank ID and branch ID options are trimmed and written into every bank account. With
// the balance option at zero, each account's own balance is written; any other value, here -500,
// replaces the balance of every account. A blank branch ID writes no BRANCHID line at all.
TEST_F(Document, BankAndBranchIDsAndEnteredBalance) {
    TParsedAccount* a = MakeAccount(ChequingAccount, "A", 1.5);
    TParsedAccount* b = MakeAccount(ChequingAccount, "B", 2.5);
    a->SetBankID("999999999"); // the source's bank ID is never written
    Add(a, Day(2018, 11, 1), -1, "a");
    Add(b, Day(2018, 11, 1), -1, "b");
    writer_.Options.SetDefaultBankID(" 000123456 ");
    writer_.Options.SetBranchID(" 77 ");
    QStringList document = Write();
    EXPECT_EQ(document.count("<BANKID>000123456"), 2);
    EXPECT_EQ(document.count("<BRANCHID>77"), 2);
    // Each account keeps its own balance: 1.50 for A and, exactly once, 2.50 for B.
    EXPECT_EQ(Value(document, "<BALAMT>"), "1.50");
    EXPECT_EQ(document.count("<BALAMT>2.50"), 1);

    writer_.Options.SetBranchID("  ");
    writer_.Options.SetBalance(-500);
    document = Write();
    EXPECT_EQ(document.filter("<BRANCHID>").size(), 0);
    EXPECT_EQ(document.count("<BALAMT>-500.00"), 2);
    // Back at 0, each account's own balance is written.
    writer_.Options.SetBalance(0);
    EXPECT_EQ(Value(Write(), "<BALAMT>"), "1.50");
}

// A target account type of Visa sends this chequing account into the credit card statement form.
TEST_F(Document, TargetAccountTypeMovesTheAccountToItsGroup) {
    TParsedAccount* account = MakeAccount(ChequingAccount, "A");
    account->SetTargetAccountRawType("Visa");
    Add(account, Day(2018, 11, 1), -1, "P");
    EXPECT_TRUE(Write().contains("<CCSTMTRS>"));
}

// RegularOFX and Xero write the time with milliseconds and zone, and PeachTree writes the day
// only. MSMoney99 writes the time without milliseconds or zone, and DominioContabil writes the
// time and zone without milliseconds. DTSERVER, DTPOSTED and DTASOF all follow the target's form.
TEST_F(Document, DateFormsOfTheTargets) {
    Add(MakeAccount(ChequingAccount, "A"), Day(2018, 11, 3), -1, "P");
    struct Case {
        TOFXTarget target;
        const char* server;
        const char* posted;
    };
    const Case cases[] = {
        {TOFXTarget::RegularOFX, "20181129140502.000[-5]", "20181103000000.000[-5]"},
        {TOFXTarget::PeachTree, "20181129", "20181103"},
        {TOFXTarget::MSMoney99, "20181129140502", "20181103000000"},
        {TOFXTarget::DominioContabil, "20181129140502[-5]", "20181103000000[-5]"},
        {TOFXTarget::Xero, "20181129140502.000[-5]", "20181103000000.000[-5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OFXTargetName(c.target).toStdString());
        writer_.Options.SetOFXVersion(c.target);
        const QStringList document = Write(c.target);
        EXPECT_EQ(Value(document, "<DTSERVER>"), QString::fromLatin1(c.server));
        EXPECT_EQ(Value(document, "<DTPOSTED>"), QString::fromLatin1(c.posted));
        EXPECT_EQ(Value(document, "<DTASOF>"), QString::fromLatin1(c.posted));
    }
}

// The payee mixes accented Latin, Hebrew, Japanese and a check mark. Unicode output starts with
// extra bytes before OFXHEADER, declares CSUNICODE and keeps every character. Each code page
// writes what it can hold and ? for the rest, and Western also turns the accented e into a plain
// e. Every variant must end with the closing tag and CRLF and contain no "\n\n".
TEST_F(Document, BytesFollowTheEncoding) {
    Add(MakeAccount(ChequingAccount, "A"), Day(2018, 11, 3), -1,
        u"Caf\u00E9 \u05E9\u05DC\u05D5\u05DD \u65E5\u672C \u2713"_s);
    struct Case {
        const char* encoding;
        QByteArray start, charset, name;
    };
    const Case cases[] = {
        {"Western", "OFXHEADER:100\r\n", "CHARSET:1252", "<NAME>Cafe ???? ?? ?\r\n"},
        {"Unicode", "\xEF\xBB\xBFOFXHEADER:100\r\n", "CHARSET:CSUNICODE",
         "<NAME>Caf\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE6\x97\xA5\xE6\x9C\xAC "
         "\xE2\x9C\x93\r\n"},
        {"Hebrew", "OFXHEADER:100\r\n", "CHARSET:1255", "<NAME>Caf? \xF9\xEC\xE5\xED ?? ?\r\n"},
        {"Japanese", "OFXHEADER:100\r\n", "CHARSET:932", "<NAME>Caf? ???? \x93\xFA\x96{ ?\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        writer_.Options.SetEncoding(EncodingNamed(c.encoding));
        const QByteArray bytes = writer_.OFXDocumentBytes(rows_, TOFXTarget::RegularOFX);
        EXPECT_TRUE(bytes.startsWith(c.start));
        EXPECT_TRUE(bytes.contains(c.charset));
        EXPECT_TRUE(bytes.contains(c.name)) << bytes.toStdString();
        EXPECT_TRUE(bytes.endsWith("</OFX>\r\n"));
        EXPECT_FALSE(bytes.contains("\n\n"));
    }
}

// A German default QLocale and C locale would write decimal commas. setlocale leaves the locale
// unchanged when de_DE.UTF-8 is missing. The amounts must still use a point and no group
// separators, as in -1234.50 and 1234567.50. Both locales are reset before the expectations run.
TEST_F(Document, AmountsIgnoreTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // where installed
    Add(MakeAccount(ChequingAccount, "A", 1234567.5), Day(2018, 11, 3), -1234.5, "P");
    const QStringList document = Write();
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(before);
    EXPECT_EQ(Value(document, "<TRNAMT>"), "-1234.50");
    EXPECT_EQ(Value(document, "<BALAMT>"), "1234567.50");
}

// With a null clock the writer reads the system clock, and the zone suffix comes from TZ at the
// moment of writing. POSIX TZ signs are reversed, so EST5 gives [-5]. The suffix keeps whole hours
// toward zero, so +05:30 gives [5] and -03:30 gives [-3], and +13 is held at 12. The posted day
// stays at midnight, with only its suffix changing.
TEST_F(Document, ZoneSuffixFollowsTZAtTheMomentOfWriting) {
    writer_.Clock = nullptr; // the system clock
    Add(MakeAccount(ChequingAccount, "A"), Day(2018, 11, 3), -1, "P");
    struct Case {
        const char* tz;
        const char* suffix;
    };
    const Case cases[] = {
        {"UTC", "[0]"},          {"EST5", "[-5]"},     {"<+0530>-5:30", "[5]"},
        {"<-0330>3:30", "[-3]"}, {"<+13>-13", "[12]"}, {"<-10>10", "[-10]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        const QStringList document = Write();
        EXPECT_TRUE(Value(document, "<DTSERVER>").endsWith(QLatin1StringView(c.suffix)));
        EXPECT_EQ(Value(document, "<DTPOSTED>"),
                  "20181103000000.000" + QString::fromLatin1(c.suffix));
    }
    // Resetting TZ to UTC keeps the last case's zone out of later tests.
    qputenv("TZ", "UTC");
}

// Saving over a 100000-byte file must leave exactly the bytes of OFXDocumentBytes, so none of the
// longer old content survives. A missing parent folder fails with the message "Cannot save to this
// file". A folder at the target path fails with CannotSaveMessage() and is left in place.
TEST_F(Document, SaveReplacesAFileAndFailsWithTheMessage) {
    Add(MakeAccount(ChequingAccount, "A"), Day(2018, 11, 3), -1, "P")->SetReference("F1");
    QTemporaryDir dir;
    const QString file = dir.filePath("out.ofx");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(writer_.SaveOFXFile(file, rows_, TOFXTarget::RegularOFX));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), writer_.OFXDocumentBytes(rows_, TOFXTarget::RegularOFX));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.ofx"})); // no temp left

    QString message;
    EXPECT_FALSE(writer_.SaveOFXFile(dir.filePath("missing/out.ofx"), rows_, TOFXTarget::RegularOFX,
                                     &message));
    EXPECT_EQ(message, "Cannot save to this file");
    // A folder in the way stays as it is.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ofx"));
    EXPECT_FALSE(
        writer_.SaveOFXFile(dir.filePath("taken.ofx"), rows_, TOFXTarget::RegularOFX, &message));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.ofx")).isDir());
    EXPECT_EQ(message, CannotSaveMessage());
}

// The only row is unticked, so no message set follows the sign-on. The saved file must still pass
// the external checks.
TEST_F(Document, NothingToWriteStillMakesAValidDocument) {
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "no OFX check tools (opensp, ofx, python3-ofxparse)";
    Add(MakeAccount(ChequingAccount, "A"), Day(2018, 11, 3), -1, "P");
    rows_.last().Checked = false;
    QStringList expected = kHeaderAndSignOn;
    expected << "</OFX>";
    EXPECT_EQ(Write(), expected);
    QTemporaryDir dir;
    const QString file = dir.filePath("empty.ofx");
    ASSERT_TRUE(writer_.SaveOFXFile(file, rows_, TOFXTarget::RegularOFX));
    EXPECT_TRUE(OfxValidates(file));
}
