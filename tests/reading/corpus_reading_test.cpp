// Real statement exports (../shared/corpus, read in place): column recognition must
// find the date, amount and a text column, and conversion must give the rows a
// person sees. Files the recognition cannot read are listed with the reason.
#include "model/account_registry.h"
#include "model/codepage.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "reading/text/text_decoding.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ledgrin;

namespace {

// The expected date is written yyyy-mm-dd, or left empty for a row that has no date. The amount is
// signed the way the person reading the statement sees it.
struct TRowSeen {
    const char* date; // yyyy-mm-dd
    double amount;
};

// What must come out of one corpus file. The charset goes to DecodeText, and dateOrder goes to
// SetPreferredDateFormat before detection. The named columns must then match the detected config,
// and rows is the number of converted transactions. first and last are checked against the first
// and the last of them.
struct TCorpusFile {
    const char* path;
    const char* charset;
    const char16_t* dateOrder; // what the user of that country chooses as input date format
    const char* date;
    const char* amount; // one signed column, or empty for a debit/credit pair
    const char* out;
    const char* in;
    const char* text; // the memo or the payee column
    int rows;
    TRowSeen first, last;
};

// Paths are relative to the corpus directory. The last test needs every text statement in that
// directory to appear here or in kUnreadable.
const TCorpusFile kReadable[] = {
    {"actualbudget/data_euc-jp.csv",
     "EUC-JP",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Payee",
     3,
     {"2024-03-01", -30.00},
     {"2024-03-03", 120.00}},
    // A title line before the header and single-cell section lines after it.
    {"beancount-import/EAC_Checking_Transactions_20201223-160009.CSV",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "",
     "Withdrawal (-)",
     "Deposit (+)",
     "Description",
     12,
     {"2021-07-30", 3.00},
     {"2021-11-01", 1234.56}},
    {"beancount-reds-importers/dcu_Main_Checking_Account_Transactions.csv",
     "UTF-8",
     u"M/D/Y",
     "DATE",
     "AMOUNT",
     "",
     "",
     "DESCRIPTION",
     10,
     {"2021-12-31", -7971.39},
     {"2021-12-15", 10000.00}},
    {"beancount-reds-importers/fidelity_all_accounts_transactions_20251204.csv",
     "UTF-8",
     u"M/D/Y",
     "Run Date",
     "Amount",
     "",
     "",
     "Action",
     21,
     {"2025-12-03", 713.08},
     {"2025-12-04", -50151.44}},
    // Comma-only lines around the data and a disclaimer below it. The description
    // proper sits in Action, which header matching gives the investment-action role;
    // its sentences make it the memo too ('No Description' on every row beside it).
    {"beancount-reds-importers/fidelity_cma_History_for_Account_X8YYYYYYY.csv",
     "UTF-8",
     u"M/D/Y",
     "Run Date",
     "Amount ($)",
     "",
     "",
     "Action",
     11,
     {"2023-01-27", -10000.00},
     {"2023-01-05", 2042.12}},
    {"beancount-reds-importers/semicolon_delimited.csv",
     "UTF-8",
     u"Y/M/D",
     "date",
     "amount",
     "",
     "",
     "description",
     2,
     {"2025-06-07", -123.45},
     {"2025-06-06", -678.90}},
    // Details (DEBIT/CREDIT) is the first exact memo keyword, left of Description,
    // and yields to it: a memo of a few repeated words.
    {"beangulp/csvbank_statement.csv",
     "UTF-8",
     u"M/D/Y",
     "Posting Date",
     "Amount",
     "",
     "",
     "Description",
     6,
     {"2016-03-18", -2680.89},
     {"2016-03-04", -1300.00}},
    {"hledger/csb43.csv",
     "UTF-8",
     u"D/M/Y",
     "transaction_date",
     "amount",
     "",
     "",
     "short_name",
     2,
     {"2019-11-02", 1500.00},
     {"2019-11-10", -500.00}},
    {"hledger/monefy.csv",
     "UTF-8",
     u"D/M/Y",
     "date",
     "amount",
     "",
     "",
     "description",
     8,
     {"2021-12-06", -55.00},
     {"2021-12-06", 200.00}},
    {"hledger/sample-quoted.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Note",
     3,
     {"2012-03-22", 50.00},
     {"2012-03-24", -20.00}},
    {"hledger/sample.fr.cp1252.csv",
     "windows-1252",
     u"D/M/Y",
     "Date",
     "Montant",
     "",
     "",
     "Remarque",
     3,
     {"2012-03-22", 50.00},
     {"2012-03-24", -20.00}},
    {"hledger/sample.fr.utf8.csv",
     "UTF-8",
     u"D/M/Y",
     "Date",
     "Montant",
     "",
     "",
     "Remarque",
     3,
     {"2012-03-22", 50.00},
     {"2012-03-24", -20.00}},
    {"ofxstatement-austrian/easybank-creditcard.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Field3",
     "Field5",
     "",
     "",
     "Field2",
     3,
     {"2013-07-02", -5.99},
     {"2013-02-19", -22.69}},
    {"ofxstatement-austrian/easybank-giro.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Field3",
     "Field5",
     "",
     "",
     "Field2",
     10,
     {"2014-01-01", -0.42},
     {"2015-10-07", 9.98}},
    // Rows longer than the header; notice rows of amount 0 are rows too.
    {"ofxstatement-austrian/livebank.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Buchungsdatum",
     "Betrag",
     "",
     "",
     "Umsatztext",
     6,
     {"2013-07-03", 150.00},
     {"2013-05-03", 0.00}},
    {"ofxstatement-austrian/oberbank.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Buchungsdatum",
     "Betrag",
     "",
     "",
     "Text",
     5,
     {"2017-03-15", -11.00},
     {"2017-03-15", 10.00}},
    {"ofxstatement-austrian/raiffeisen.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Field1",
     "Field4",
     "",
     "",
     "Field2",
     7,
     {"2013-06-28", 0.58},
     {"2013-07-04", 123.60}},
    // The opening and closing balance rows carry a date and an amount, so they stay.
    {"ofxstatement-bancoposta/bancoposta.csv",
     "UTF-8",
     u"D/M/Y",
     "Data",
     "",
     "Addebiti",
     "Accrediti",
     "Descrizione operazioni",
     6,
     {"2017-12-31", 26851.95},
     {"2018-01-31", 28359.05}},
    // Fourteen preamble lines before the header.
    {"ofxstatement-de-ing/test_with_saldo_1.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Buchung",
     "Betrag",
     "",
     "",
     "Verwendungszweck",
     9,
     {"2018-12-28", -5.50},
     {"2018-12-09", -2.90}},
    {"ofxstatement-de-ing/test_without_saldo_1.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Buchung",
     "Betrag",
     "",
     "",
     "Verwendungszweck",
     6,
     {"2018-12-28", -5.49},
     {"2018-12-10", -152.00}},
    {"ofxstatement-lloyds/sample-statement.csv",
     "UTF-8",
     u"D/M/Y",
     "Transaction Date",
     "",
     "Debit Amount",
     "Credit Amount",
     "Transaction Description",
     12,
     {"2024-01-15", -8.99},
     {"2023-12-01", 500.00}},
    {"ofxstatement-revolut/2022-january.csv",
     "UTF-8",
     u"D/M/Y",
     "Started Date",
     "Amount",
     "",
     "",
     "Description",
     9,
     {"2022-01-02", -250.00},
     {"2022-01-15", -73.58}},
    {"ofxstatement-sparkasse-freiburg/simple1.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Valutadatum",
     "Betrag",
     "",
     "",
     "Verwendungszweck",
     2,
     {"2018-04-03", -1234.56},
     {"2018-03-28", 123.00}},
    // Time stamps such as 2018-03-30T17:47:21 in the purpose column must not turn the
    // dd.mm.yy dates year-first.
    {"ofxstatement-sparkasse-freiburg/simple2.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Valutadatum",
     "Betrag",
     "",
     "",
     "Buchungstext",
     18,
     {"2018-04-04", -22.59},
     {"2018-03-21", -16.49}},
    // Pending rows carry no date.
    {"ofxstatement-woolworthsmoney/woolworthsmoney.csv",
     "UTF-8",
     u"D/M/Y",
     "Date",
     "",
     "Debit",
     "Credit",
     "Description",
     6,
     {"2001-01-01", -10.99},
     {"2015-10-19", -12.30}},
    {"reubano/capitalone.csv",
     "UTF-8",
     u"M/D/Y",
     "Transaction Date",
     "",
     "Debit",
     "Credit",
     "Description",
     2,
     {"2015-12-31", -1000.00},
     {"2015-12-31", 1000.00}},
    {"reubano/creditunion.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Description",
     8,
     {"2015-02-08", 50000.00},
     {"2015-03-25", 50000.00}},
    {"reubano/default.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Description",
     8,
     {"2015-02-08", 50000.00},
     {"2015-03-25", 50000.00}},
    {"reubano/gls.csv",
     "windows-1252",
     u"D/M/Y",
     "Buchungstag",
     "Betrag",
     "",
     "",
     "Buchungstext",
     1,
     {"2017-10-10", -98.76},
     {"2017-10-10", -98.76}},
    {"reubano/ingesp.csv",
     "UTF-8",
     u"D/M/Y",
     "date",
     "amount",
     "",
     "",
     "desc",
     10,
     {"2022-03-24", 2.83},
     {"2022-11-13", 500.00}},
    // Unsigned amounts with a debit/credit column.
    {"reubano/mint.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Description",
     4,
     {"2015-06-12", -1000.00},
     {"2015-06-14", -2500.00}},
    {"reubano/mint_headerless.csv",
     "UTF-8",
     u"M/D/Y",
     "Field1",
     "Field4",
     "",
     "",
     "Field2",
     4,
     {"2015-06-12", -1000.00},
     {"2015-06-14", -2500.00}},
    {"reubano/outbank.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Posting Text",
     4,
     {"2019-02-20", 100.00},
     {"2019-01-05", -25.00}},
    {"reubano/payoneer.csv",
     "UTF-8",
     u"M/D/Y",
     "Transaction Date",
     "",
     "Debit Amount",
     "Credit Amount",
     "Description",
     2,
     {"2021-05-03", -100.00},
     {"2021-05-03", 120.00}},
    {"reubano/pcmastercard.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "Amount",
     "",
     "",
     "Merchant Name",
     2,
     {"2019-01-10", 36.33},
     {"2018-12-15", 13.98}},
    {"reubano/schwab-checking.csv",
     "UTF-8",
     u"M/D/Y",
     "Date",
     "",
     "Withdrawal",
     "Deposit",
     "Description",
     4,
     {"2022-08-17", 20.00},
     {"2022-08-04", -57.27}},
    {"reubano/ubs-ch-fr_trimmed.csv",
     "UTF-8",
     u"D/M/Y",
     "Date de valeur",
     "",
     "Débit",
     "Crédit",
     "Description 1",
     3,
     {"2019-03-31", -10.00},
     {"2019-04-27", -200.00}},
    {"reubano/xero.csv",
     "UTF-8",
     u"D/M/Y",
     "JournalDate",
     "NetAmount",
     "",
     "",
     "Description",
     13,
     {"2015-01-23", -36000.00},
     {"2015-02-14", -209000.00}},
    // An indicator 'CreditDebet' (D/C) beside the unsigned 'Bedrag'.
    {"ofxstatement-dutch/Knab_transactieoverzicht_ok.csv",
     "UTF-8",
     u"D/M/Y",
     "Valutadatum",
     "Bedrag",
     "",
     "",
     "Omschrijving",
     28,
     {"2019-06-21", -827.75},
     {"2019-01-07", 7.02}},
    // 'Soll' (debit) and 'Haben' (credit), both always filled.
    {"ofxstatement-austrian/ing-diba.csv",
     "ISO-8859-1",
     u"D/M/Y",
     "Datum",
     "",
     "Soll",
     "Haben",
     "Text",
     6,
     {"2013-12-31", 12.23},
     {"2013-08-13", 10.00}},
    // The empty 'Value Date' yields to 'Booking Date', the empty 'Payment Reference'
    // to 'Amount (EUR)'.
    {"reubano/n26-fr.csv",
     "UTF-8",
     u"D/M/Y",
     "Booking Date",
     "Amount (EUR)",
     "",
     "",
     "Partner Name",
     2,
     {"2020-03-07", 328.00},
     {"2020-03-07", -328.00}},
    // 'Mutatie' and 'Saldo' stand over the currency; each amount is in the unnamed
    // column after it.
    {"ofxstatement-dutch/degiro_Account_20190101_20200317.csv",
     "UTF-8",
     u"D/M/Y",
     "Datum",
     "Field9",
     "",
     "",
     "Omschrijving",
     30,
     {"2019-12-30", 0.00},
     {"2019-01-02", -0.02}},
    // 'Összeg', a Hungarian amount word, holds whole forints.
    {"actualbudget/utf-8-bom.csv",
     "UTF-8",
     u"D/M/Y",
     "Könyvelés dátuma",
     "Összeg",
     "",
     "",
     "Közlemény",
     2,
     {"2025-12-04", 100.00},
     {"2025-12-01", 100.00}},
};

// Files whose columns the recognition cannot work out, and why. They must still
// load without harm.
struct TUnreadable {
    // Path relative to the corpus directory, as in kReadable.
    const char* path;
    // Charset handed to DecodeText.
    const char* charset;
    // Shown only in the trace of a failing load, so a failure is read together with the known
    // cause.
    const char* reason;
};

// These files are loaded with the month-first order. Only the transaction count is checked, never
// the detected columns.
const TUnreadable kUnreadable[] = {
    {"hledger/sample.csv", "UTF-8",
     "dates written day/YEAR/month ('10/2009/09') are no dates: every row is dated today"},
    {"hledger/sample.ssv", "UTF-8", "as sample.csv"},
    {"hledger/sample.tsv", "UTF-8", "as sample.csv"},
    {"hledger/ynab4-rtl.csv", "UTF-8",
     "Outflow/Inflow are no header keywords and their values carry the prefix 'د.ا.‏', which "
     "is "
     "no amount: no amount column"},
    {"ofxstatement-dutch/asn_transactie-historie.csv", "UTF-8",
     "no header: the first two-decimal column is the balance before the booking, taken as the "
     "amount"},
    {"ofxstatement-lithuanian/danske.csv", "windows-1257",
     "dates written yyyy:mm:dd read as times, and the header has one name more than the rows: "
     "the amounts sit under 'MemoConv'"},
    {"ofxstatement-lithuanian/swedbank.csv", "UTF-8",
     "columns right ('Suma' the amount, 'D/K' the indicator), but the opening balance row "
     "'Likutis pradžiai' converts as a transaction"},
    {"ofxstatement-zm-stanbic/sample.csv", "UTF-8",
     "the header sits one column off the data: dates and amounts convert, the description "
     "column is found empty"},
    {"reubano/mint_extra.csv", "UTF-8",
     "a repeated header line at the end puts 'Transaction Type' into the indicator column, which "
     "rejects it: every amount comes out positive"},
};

// A single fixture serves every file of a test, so load resets what one file leaves behind before
// it reads the next.
class SharedCorpusReading : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty result or a missing corpus subdirectory skips the test rather than failing it.
        corpus = test::sharedDir();
        if (corpus.isEmpty() || !QFileInfo(corpus + "/corpus").isDir())
            GTEST_SKIP() << "../shared/corpus is not present";
        // The trailing slash lets load append a table path directly. The last test also measures
        // relative paths from this directory.
        corpus += "/corpus/";
    }
    void TearDown() override {
        // Accounts and securities created while parsing live in registries outside the fixture.
        // They are cleared so the next test starts empty.
        DestroyAllAccounts();
        ClearSecurityRegistry();
    }

    // Decodes and prepares the file as the loader does, then detects and converts it.
    int load(const char* path, const char* charset, const char16_t* dateOrder) {
        QFile file(corpus + QString::fromUtf8(path));
        // A failed open is reported but does not stop the run. readAll then yields no bytes, and
        // the file converts to nothing.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray bytes = file.readAll();
        // The byte order mark is cut off before decoding. Otherwise the first header name would
        // carry it, and a file such as utf-8-bom.csv would no longer give exactly 'Könyvelés
        // dátuma' as its date column.
        const qsizetype mark = ByteOrderMarkLength(DetectByteOrderMark(bytes));
        lines = SplitTextLines(DecodeText(QByteArrayView(bytes).sliced(mark), charset));
        // Quoted fields that span lines are joined before blank lines are dropped and before
        // detection, in the loader's order.
        JoinQuotedLines(lines);
        RemoveLeadingBlankLines(lines);

        // The accounts are destroyed again for every file. TearDown runs only once per test, while
        // the test loops over all the files.
        DestroyAllAccounts();
        TReadingContext context{TDateLocale::Fallback()};
        // The table's order settles dates that read both ways. For example, 01/05 is May 1 under
        // D/M/Y.
        context.Dates.SetPreferredDateFormat(dateOrder);
        // Fills config with the detected separator, header and column names, which the
        // readable-file test then compares.
        DetectCSVStructure(context, lines, config);
        // Emptied so that the list holds only this file's rows and its size can be compared with
        // the returned count.
        transactions.clear();
        return ParseCSVLines(context, lines, config, nullptr, QString::fromUtf8(path), nullptr,
                             nullptr, &transactions);
    }

    void expectRow(const TParsedTransaction* t, const TRowSeen& seen) {
        // A date of 0 means the row has no date, and it prints as "none".
        const QString date =
            t->Date() == 0 ? QString("none") : TDateToQDate(t->Date()).toString(Qt::ISODate);
        // An empty expected date also becomes "none", so undated rows, such as pending rows, are
        // checked as well.
        const QString expected = seen.date[0] ? QString::fromUtf8(seen.date) : QString("none");
        EXPECT_EQ(date, expected) << "raw date " << t->RawDate().toStdString();
        // The tolerance of half a cent absorbs binary rounding of two-decimal amounts.
        EXPECT_NEAR(t->Amount(), seen.amount, 0.005);
    }

    QString corpus;
    QStringList lines;
    TCSVConfig config;
    QList<TParsedTransaction*> transactions;
};

TEST_F(SharedCorpusReading, ColumnsAndRowsOfEveryReadableFile) {
    // The trace shows which file a failed expectation belongs to.
    for (const TCorpusFile& f : kReadable) {
        SCOPED_TRACE(f.path);
        const int count = load(f.path, f.charset, f.dateOrder);
        EXPECT_EQ(config.DateField, QString::fromUtf8(f.date));
        EXPECT_EQ(config.AmountField, QString::fromUtf8(f.amount));
        // The debit and credit columns are checked only when no single signed amount column is
        // expected.
        if (!*f.amount) {
            EXPECT_EQ(config.AmountOutField, QString::fromUtf8(f.out));
            EXPECT_EQ(config.AmountInField, QString::fromUtf8(f.in));
        }
        const QString text = QString::fromUtf8(f.text);
        // The text column may come out as either the memo or the payee. Which one it becomes is
        // left open.
        EXPECT_TRUE(config.MemoField == text || config.NameField == text)
            << "memo " << config.MemoField.toStdString() << ", payee "
            << config.NameField.toStdString();
        // An ASSERT returns from the whole test, so a wrong row count stops the checks of the
        // later files too. It also keeps first() and last() from running on an empty list.
        ASSERT_EQ(count, f.rows);
        ASSERT_EQ(transactions.size(), f.rows);
        expectRow(transactions.first(), f.first);
        expectRow(transactions.last(), f.last);
        // Every converted row, not only the first and the last, must have been given an account.
        for (const TParsedTransaction* t : transactions)
            EXPECT_NE(t->Account(), nullptr);
    }
}

TEST_F(SharedCorpusReading, UnreadableFilesLoadWithoutHarm) {
    for (const TUnreadable& f : kUnreadable) {
        SCOPED_TRACE(std::string(f.path) + ": " + f.reason);
        // All these files are loaded with the month-first order, since only loading without harm
        // is checked.
        const int count = load(f.path, f.charset, u"M/D/Y");
        EXPECT_GE(count, 0);
        // The returned count must agree with the rows actually handed back.
        EXPECT_EQ(transactions.size(), count);
    }
}

// A corpus file added later must be looked at and put into one of the tables.
TEST_F(SharedCorpusReading, EveryStatementFileIsAccountedFor) {
    // The paths of both tables, written exactly as they appear there.
    std::set<QString> known;
    for (const TCorpusFile& f : kReadable)
        known.insert(QString::fromUtf8(f.path));
    for (const TUnreadable& f : kUnreadable)
        known.insert(QString::fromUtf8(f.path));
    // Walks every file below the corpus directory, including subdirectories.
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The suffix is lowercased, so an upper-case '.CSV' file such as the EAC checking export
        // is checked too.
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Text statements only; workbooks go through the workbook reader first.
        if (suffix != "csv" && suffix != "txt" && suffix != "ssv" && suffix != "tsv")
            continue;
        // QDir gives the relative path with '/' separators, matching the table entries.
        const QString relative = QDir(corpus).relativeFilePath(path);
        // A new text file fails here until it is put into kReadable or kUnreadable.
        EXPECT_TRUE(known.count(relative)) << relative.toStdString() << " is in no table";
    }
}

} // namespace
