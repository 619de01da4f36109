// Column recognition plus row conversion over generated statements of 10k, 100k and
// 1M rows in four layouts (bench/gen-reading-statements.py writes them).
//
//   bench/gen-reading-statements.py DIR 10000 100000 1000000
//   LEDGRIN_BENCH_STATEMENTS=DIR build-bench/bench/reading_bench
//
// Reports rows per second and the heap each converted row keeps (transaction,
// account entry and texts), measured with mallinfo2.
#include "model/account_registry.h"
#include "model/codepage.h"
#include "model/parsed_transaction.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/line_preparation.h"
#include "reading/text/text_decoding.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

namespace {

using namespace ledgrin;

QString statementsDir() {
    const char* dir = std::getenv("LEDGRIN_BENCH_STATEMENTS");
    return QString::fromLocal8Bit(dir ? dir : LEDGRIN_BENCH_STATEMENTS_DEFAULT);
}

// The prepared lines of a statement file, as the loader hands them over.
bool loadLines(const QString& path, QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = SplitTextLines(DecodeText(file.readAll(), "UTF-8"));
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    return true;
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// `dateOrder` is the input date format the user of such a file chooses.
void DetectAndConvert(benchmark::State& state, const char* layout, const char16_t* dateOrder) {
    const int rows = int(state.range(0));
    const QString path =
        statementsDir() + QStringLiteral("/%1-%2.csv").arg(QLatin1String(layout)).arg(rows);
    QStringList source;
    if (!loadLines(path, source)) {
        state.SkipWithError(qPrintable(
            QStringLiteral("missing %1 (run bench/gen-reading-statements.py)").arg(path)));
        return;
    }
    int converted = 0;
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList lines = source;
        TReadingContext context;
        context.Dates.SetPreferredDateFormat(dateOrder);
        QList<TParsedTransaction*> transactions;
        transactions.reserve(source.size());
        const size_t before = heapInUse();
        state.ResumeTiming();

        TCSVConfig config;
        DetectCSVStructure(context, lines, config);
        converted = ParseCSVLines(context, lines, config, nullptr, QStringLiteral("bench.csv"),
                                  nullptr, nullptr, &transactions);

        state.PauseTiming();
        bytesPerRow = converted ? double(heapInUse() - before) / converted : 0;
        DestroyAllAccounts();
        state.ResumeTiming();
    }
    if (converted < rows)
        state.SkipWithError(
            qPrintable(QStringLiteral("only %1 of %2 rows converted").arg(converted).arg(rows)));
    state.SetItemsProcessed(int64_t(state.iterations()) * converted);
    state.counters["heap_bytes_per_row"] = bytesPerRow;
}

void Rows(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK_CAPTURE(DetectAndConvert, comma, "comma", u"M/D/Y")->Apply(Rows);
BENCHMARK_CAPTURE(DetectAndConvert, semicolon, "semicolon", u"D/M/Y")->Apply(Rows);
BENCHMARK_CAPTURE(DetectAndConvert, debitcredit, "debitcredit", u"M/D/Y")->Apply(Rows);
BENCHMARK_CAPTURE(DetectAndConvert, preamble, "preamble", u"D/M/Y")->Apply(Rows);

} // namespace
