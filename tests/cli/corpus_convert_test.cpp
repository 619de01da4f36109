// Real bank exports of many layouts and encodings, converted from the command
// line one by one; every OFX file must satisfy the real OFX clients.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

struct TCorpusFile {
    const char* Path;   // below ../shared/corpus
    bool Converts;      // false: recognition finds no transaction in it
    const char* Reason; // why not (the reading tests say more)
};

std::ostream& operator<<(std::ostream& os, const TCorpusFile& f) {
    return os << f.Path;
}

const TCorpusFile kCorpus[] = {
    {"actualbudget/data_euc-jp.csv", true, ""},
    {"actualbudget/utf-8-bom.csv", true, ""},
    {"beancount-import/EAC_Checking_Transactions_20201223-160009.CSV", true, ""},
    {"beancount-reds-importers/dcu_Main_Checking_Account_Transactions.csv", true, ""},
    {"beancount-reds-importers/fidelity_all_accounts_transactions_20251204.csv", true, ""},
    {"beancount-reds-importers/fidelity_cma_History_for_Account_X8YYYYYYY.csv", true, ""},
    {"beancount-reds-importers/semicolon_delimited.csv", true, ""},
    {"beangulp/csvbank_statement.csv", true, ""},
    {"hledger/csb43.csv", true, ""},
    {"hledger/monefy.csv", true, ""},
    {"hledger/sample-quoted.csv", true, ""},
    {"hledger/sample.csv", true, ""},
    {"hledger/sample.fr.cp1252.csv", true, ""},
    {"hledger/sample.fr.utf8.csv", true, ""},
    {"hledger/ynab4-rtl.csv", true, ""},
    {"ofxstatement-austrian/easybank-creditcard.csv", true, ""},
    {"ofxstatement-austrian/easybank-giro.csv", true, ""},
    {"ofxstatement-austrian/ing-diba.csv", true, ""},
    {"ofxstatement-austrian/livebank.csv", true, ""},
    {"ofxstatement-austrian/oberbank.csv", true, ""},
    {"ofxstatement-austrian/raiffeisen.csv", true, ""},
    {"ofxstatement-bancoposta/bancoposta.csv", true, ""},
    {"ofxstatement-de-ing/test_with_saldo_1.csv", true, ""},
    {"ofxstatement-de-ing/test_without_saldo_1.csv", true, ""},
    {"ofxstatement-dutch/Knab_transactieoverzicht_ok.csv", true, ""},
    {"ofxstatement-dutch/asn_transactie-historie.csv", true, ""},
    {"ofxstatement-dutch/degiro_Account_20190101_20200317.csv", true, ""},
    {"ofxstatement-fineco/movements.xlsx", true, ""},
    {"ofxstatement-fineco/my-cards.xls", true, ""},
    {"ofxstatement-handelsbanken/transactions.xlsx", true, ""},
    // Both its amounts (the header has one name more than the rows) and its
    // yyyy:mm:dd dates are read from the data.
    {"ofxstatement-lithuanian/danske.csv", true, ""},
    {"ofxstatement-lithuanian/swedbank.csv", true, ""},
    {"ofxstatement-lloyds/sample-statement.csv", true, ""},
    {"ofxstatement-otp/sample-new-format-2026-06.xlsx", true, ""},
    {"ofxstatement-otp/sample-old-format-pre-2026-06.xlsx", true, ""},
    {"ofxstatement-revolut/2022-january.csv", true, ""},
    {"ofxstatement-santander-es/sample-statement.xlsx", true, ""},
    {"ofxstatement-sparkasse-freiburg/simple1.csv", true, ""},
    {"ofxstatement-sparkasse-freiburg/simple2.csv", true, ""},
    {"ofxstatement-woolworthsmoney/woolworthsmoney.csv", true, ""},
    {"ofxstatement-zm-stanbic/sample.csv", true, ""},
    {"reubano/capitalone.csv", true, ""},
    {"reubano/creditunion.csv", true, ""},
    {"reubano/default.csv", true, ""},
    {"reubano/gls.csv", true, ""},
    {"reubano/ingesp.csv", true, ""},
    {"reubano/mint.csv", true, ""},
    {"reubano/mint_extra.csv", true, ""},
    {"reubano/mint_headerless.csv", true, ""},
    // The empty 'Value Date' yields to 'Booking Date', the empty 'Payment Reference'
    // to 'Amount (EUR)'.
    {"reubano/n26-fr.csv", true, ""},
    {"reubano/outbank.csv", true, ""},
    {"reubano/payoneer.csv", true, ""},
    {"reubano/pcmastercard.csv", true, ""},
    {"reubano/schwab-checking.csv", true, ""},
    {"reubano/ubs-ch-fr_trimmed.csv", true, ""},
    {"reubano/xero.csv", true, ""},
};

class CorpusConvert : public testing::TestWithParam<TCorpusFile> {};

} // namespace

TEST_P(CorpusConvert, ConvertsToAFileRealClientsRead) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    const TCorpusFile& file = GetParam();
    const QString input = shared + "/corpus/" + QString::fromUtf8(file.Path);
    ASSERT_TRUE(QFileInfo(input).isFile()) << input.toStdString();
    QTemporaryDir config, work;
    const QString output = work.filePath("out.ofx");
    const TLedgrinRun run = RunLedgrinProcess({input, output}, config.path(), work.path());
    ASSERT_TRUE(run.Finished);
    if (!file.Converts) {
        SCOPED_TRACE(file.Reason);
        // The user is told, and the status says so.
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains("could not find any transactions")) << run.Err.toStdString();
        return;
    }
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Rows whose date cannot be read ("Pending") or is empty (a footer of totals)
    // are named; nothing else is said.
    QStringList said = run.Err.split('\n', Qt::SkipEmptyParts);
    said.removeIf([](const QString& line) { return line.endsWith(": the row is dated today."); });
    EXPECT_TRUE(said.isEmpty()) << run.Err.toStdString();
    if (!OfxToolsAvailable())
        return;
    EXPECT_TRUE(OfxValidates(output));
    const OfxReadBack read = ReadOfx(output);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    EXPECT_GT(CountTransactions(read), 0);
}

INSTANTIATE_TEST_SUITE_P(SharedCorpus, CorpusConvert, testing::ValuesIn(kCorpus),
                         [](const testing::TestParamInfo<TCorpusFile>& info) {
                             std::string name;
                             for (const char* p = info.param.Path; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
