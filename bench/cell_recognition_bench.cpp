// Cost of recognising one statement cell: every cell of every conversion goes
// through these functions, and column recognition runs them over whole columns.
#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/descriptions/description_cleanup.h"
#include "reading/words/match_helper.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace ledgrin;

namespace {

// The helper and the output date are created once and reused. The return value and the date both
// go through DoNotOptimize, so neither the call nor its output can be dropped. The fourth argument
// is 0 in every run.
void BM_ConvertDate(benchmark::State& state, const QString& cell, const QString& format) {
    TDateHelper dates;
    TDate date = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dates.ConvertDate(cell, date, format, 0));
        benchmark::DoNotOptimize(date);
    }
}
// Each capture pairs a cell with a format. iso_other_format_first gives an ISO cell under an m/d/y
// format. not_a_date and amount_cell give cells that are not dates, so those runs time a miss.
BENCHMARK_CAPTURE(BM_ConvertDate, us_slashes, QString("02/27/2016"), QString("m/d/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, eu_dots, QString("27.02.2016"), QString("d/m/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, iso, QString("2016-02-27"), QString("y/m/d"));
BENCHMARK_CAPTURE(BM_ConvertDate, iso_other_format_first, QString("2016-02-27"), QString("m/d/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, day_month_name, QString("27 Feb 2016"), QString("d/m/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, month_name_comma, QString("Feb 27, 2016"), QString("m/d/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, with_time, QString("2016-02-27T10:20:30"), QString("y/m/d"));
BENCHMARK_CAPTURE(BM_ConvertDate, french_month, QString("27 février 2016"), QString("d/m/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, not_a_date, QString("Card payment TESCO"), QString("m/d/y"));
BENCHMARK_CAPTURE(BM_ConvertDate, amount_cell, QString("-1,234.56"), QString("m/d/y"));

// The output value is reused across iterations and kept alive like the result. The strict flag is
// passed as given.
void BM_TryStrToAmount(benchmark::State& state, const QString& cell, bool strict) {
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TryStrToAmount(cell, value, strict));
        benchmark::DoNotOptimize(value);
    }
}
// The cells vary the sign, the decimal mark (dot or comma), currency marks before or after the
// number, parentheses and a CR suffix. Only strict_text passes true, with a text cell.
BENCHMARK_CAPTURE(BM_TryStrToAmount, plain, QString("1234.56"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, dotted_thousands, QString("-1.234,56"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, dollar, QString("$1,234.56"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, parentheses, QString("(12.50)"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, euro_suffix, QString("12,50 EUR"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, credit_mark, QString("12.50 CR"), false);
BENCHMARK_CAPTURE(BM_TryStrToAmount, strict_text, QString("Card payment TESCO"), true);

// Header keyword tables as column recognition passes them.
const QString kDateExact = QStringLiteral(
    R"("DATE","DATUM","POST","TRANS","TRAN","DIA","Data Mov","Data do","DATE OF TRANSACTION",)"
    R"("POST DATE","EFF DATE","DATE OF","OKFDATUM","COMPLETION TIME","TRANSACTION DATE",)"
    R"("POSTING DATE","ENTRY DATE","VALUEDATE","Dt balancete","Dt. movimento","DATA",)"
    R"("DATE DE L'OPÉRATION","DATE D'INSCRIPTION","POSTED","DATEDE","EFFECTIVE","TRANS DATE",)"
    R"("Дата","日付","TXN DATE","BOKFDATUM","FECHA","DATE PAID","TRANSMMDD","RECEIVED BY US",)"
    R"("DUE DATE","Dt. Contábil","DATE POSTED","Buchungsdatum","Valutadatum","VALUATIONDATE",)"
    R"("FECHAPROC","FECHAVALOR","FECHATRANS","FECHAENTRADA")");
// Like kDateExact, each table is one string of comma-separated quoted words, handed to Match
// whole. The tables mix scripts and include currency codes.
const QString kAmountWords = QStringLiteral(
    R"("AMOUNT","transaksiebedrag","Valor","Bedrag","MONTANT","TRANSACTION AMOUNT","BELOPP",)"
    R"("Připsáno","Cantidad","TRANS AMOUNT","menge","wert","net","MUTASI","量","Betrag","USD",)"
    R"("Movimento","EUR","GBP","CAD","AUD","NZD","BRL","AED")");
const QString kBalance = QStringLiteral(
    R"("BALANCE","SOLDE","saldo","RESULTING BALANCE","STATEMENT BALANCE","ANCIEN SOLDE",)"
    R"("BOOKED BALANCE","NEWBALANCE","ACCOUNTBALANCE")");

// The keyword table comes in as a pointer to one of the file-level strings. exact is true for the
// two date-header runs and false for the others, and the last Match argument is false in every
// run.
void BM_Match(benchmark::State& state, const QString& value, const QString* keywords, bool exact) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TMatchHelper::Match(value, *keywords, exact, false));
}
// Each pair sets a value named as a hit against one named as a miss on the same table. The balance
// run uses a long description line that is expected not to match.
BENCHMARK_CAPTURE(BM_Match, date_header_exact_hit, QString("Transaction Date"), &kDateExact, true);
BENCHMARK_CAPTURE(BM_Match, date_header_exact_miss, QString("Description"), &kDateExact, true);
BENCHMARK_CAPTURE(BM_Match, amount_header_contains, QString("Amount (EUR)"), &kAmountWords, false);
BENCHMARK_CAPTURE(BM_Match, balance_row_miss, QString("CARD PAYMENT TO TESCO STORES 3217"),
                  &kBalance, false);

// The seven header cells are matched against the amount table in a single call with exact set to
// true.
void BM_MatchList(benchmark::State& state) {
    const QStringList header = {"Booking date", "Value date", "Payee",  "Description",
                                "Amount",       "Currency",   "Balance"};
    for (auto _ : state)
        benchmark::DoNotOptimize(TMatchHelper::MatchList(header, kAmountWords, true, false));
}
BENCHMARK(BM_MatchList);

// The payee of every row without a name column is cut out of its description.
void BM_ExtractPayee(benchmark::State& state, const QString& description) {
    const TDateHelper dates;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractPayeeFromDescription(dates, description));
}
// The descriptions cover card purchases with a time and accented letters, ACH debits, transfers,
// check numbers, a plain fee, and mixed case with slashes and a trailing date.
BENCHMARK_CAPTURE(BM_ExtractPayee, pos_purchase,
                  QString("POS PURCHASE 0226 12:31 STARBUCKS STORE 123 SEATTLE WA"));
BENCHMARK_CAPTURE(BM_ExtractPayee, pos_purchase_accents,
                  QString("POS PURCHASE 2602 12:31 BÄCKEREI MÜLLER 12 MÜNCHEN BY"));
BENCHMARK_CAPTURE(BM_ExtractPayee, ach_debit, QString("ACH DEBIT PUGET SOUND ENERGY 88213"));
BENCHMARK_CAPTURE(BM_ExtractPayee, transfer, QString("ONLINE TRANSFER TO SAVINGS 4411"));
BENCHMARK_CAPTURE(BM_ExtractPayee, check, QString("CHECK #1042"));
BENCHMARK_CAPTURE(BM_ExtractPayee, plain, QString("MONTHLY SERVICE FEE"));
BENCHMARK_CAPTURE(BM_ExtractPayee, mixed_case,
                  QString("Card Purchase 12/03 Amazon Mktp US*2K4 Amzn.com/bill WA 01/05/2020"));

} // namespace
