// Writing OFX documents of 10k, 100k and 1M transactions: in memory (document
// text and bytes) and saved to a file. Reports transactions/s and bytes/s.
//
// The rows refer to a pool of 10 000 distinct transactions, repeated, so a
// million-row document does not need a million objects in memory; every row is
// still written in full (texts checked, escaped, cut, dated, referenced).
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/tdate.h"
#include "writing/ofx_document.h"
#include "writing/ofx_parser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ledgrin;

constexpr int kDistinct = 10000;

const char* const kPayees[] = {
    "Corner Grocery",      "AMAZON MKTPLACE PMTS", "Shell Oil 57442",
    "Payroll ACME Corp",   "Tom & Jerry's Diner",  "Caf\xC3\xA9 de Flore",
    "Netflix.com",         "Landlord <rent>",      "CHECK",
    "Transfer to savings",
};
const char* const kMemos[] = {
    "Card purchase 0412",
    "POS PURCHASE 0412 STARBUCKS STORE 123 SEATTLE WA",
    "",
    "Direct deposit - salary and bonus for the month of November 2018, thank you",
};

// Rows of one checking account and one card, in runs of 50 rows per account.
const QList<TOFXRow>& Rows(qsizetype count) {
    static QList<TParsedTransaction*> pool;
    static QHash<qsizetype, QList<TOFXRow>> made;
    if (pool.isEmpty()) {
        auto* checking = new TParsedAccount(QStringLiteral("bench.csv"));
        checking->SetAccountID(QStringLiteral("1234-5678"));
        checking->SetAccountType(ChequingAccount);
        checking->SetBalance(1254.80);
        auto* card = new TParsedAccount(QStringLiteral("bench.csv"));
        card->SetAccountID(QStringLiteral("4111-1111"));
        card->SetAccountType(CreditCardAccount);
        const TDate first = ToTDate(QDate(2018, 1, 1), QTime(13, 0));
        for (int i = 0; i < kDistinct; ++i) {
            auto* t = new TParsedTransaction((i / 50) % 2 ? card : checking);
            t->SetRow(i + 1);
            t->SetDate(first + i / 40);
            t->SetAmount((i % 7 == 0 ? 1 : -1) * (1.25 + (i * 37 % 100000) / 100.0));
            t->SetPayee(QString::fromUtf8(kPayees[i % std::size(kPayees)]));
            t->SetMemo(QString::fromUtf8(kMemos[i % std::size(kMemos)]));
            if (i % 10 == 8)
                t->SetCheckNum(QString::number(1000 + i));
            if (i % 3 == 0)
                t->SetReference(QStringLiteral("TX%1").arg(i));
            pool.append(t);
        }
    }
    QList<TOFXRow>& rows = made[count];
    if (rows.isEmpty()) {
        rows.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            rows.append({pool[i % kDistinct], true});
    }
    return rows;
}

TOFXWriter Configured(const char* encoding, bool deterministic) {
    TOFXWriter writer;
    writer.Options.SetEncoding(OFXEncodingChoice(QString::fromLatin1(encoding)));
    writer.Options.SetDeterministicReference(deterministic);
    return writer;
}

void Report(benchmark::State& state, qsizetype transactions, qsizetype bytes) {
    state.SetItemsProcessed(state.iterations() * transactions);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["doc_MB"] = static_cast<double>(bytes) / 1e6;
}

// Document text and its bytes in memory.
void BM_DocumentBytes(benchmark::State& state, const char* encoding, bool deterministic) {
    const QList<TOFXRow>& rows = Rows(state.range(0));
    TOFXWriter writer = Configured(encoding, deterministic);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray document = writer.OFXDocumentBytes(rows, TOFXTarget::RegularOFX);
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    Report(state, rows.size(), bytes);
}

// The whole save: document, encoding, temporary file, rename.
void BM_SaveOFXFile(benchmark::State& state) {
    const QList<TOFXRow>& rows = Rows(state.range(0));
    TOFXWriter writer = Configured("Western", false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.ofx"));
    for (auto _ : state) {
        if (!writer.SaveOFXFile(file, rows, TOFXTarget::RegularOFX))
            state.SkipWithError("save failed");
    }
    Report(state, rows.size(), QFileInfo(file).size());
}

BENCHMARK_CAPTURE(BM_DocumentBytes, Western, "Western", false)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DocumentBytes, WesternDeterministic, "Western", true)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DocumentBytes, Unicode, "Unicode", false)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOFXFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
