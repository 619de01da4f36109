// Reading a 100k-row statement workbook into lines, against reading the same rows
// from its CSV twin. The data come from make_workbook_bench.py at build time.
#include "reading/text/text_decoding.h"
#include "reading/workbooks/workbook_reader.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Base path shared by the workbook and its CSV twin; each benchmark appends its own extension.
const QString kData = QStringLiteral(LEDGRIN_BENCH_DATA "/statement_100000");
// Number of data rows; a correct read returns one more line than this, because the header comes
// first.
constexpr int kRows = 100000;

// Reports the highest resident size the process has reached. Where ru_maxrss counts kilobytes, as
// on Linux, dividing by 1024 gives MiB. The peak covers the whole process, so a benchmark that
// runs later also shows any earlier peak.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadWorkbookLines(benchmark::State& state) {
    for (auto _ : state) {
        QStringList lines;
        QString error;
        // A failed read or a wrong line count ends the run; an empty error text means only the
        // count was wrong, so "rows" is reported instead.
        if (!ledgrin::ReadWorkbookLines(kData + ".xlsx", QLatin1Char(','), lines, error) ||
            lines.size() != kRows + 1) {
            state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("rows") : error));
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
    // Only data rows count as items, so the header is left out of the rows-per-second figure.
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadWorkbookLines)->Unit(benchmark::kMillisecond);

void BM_ReadCsvLines(benchmark::State& state) {
    for (auto _ : state) {
        QStringList lines;
        if (ledgrin::ReadStatementTextFile(kData + ".csv", ledgrin::TInputEncoding::Auto, lines) !=
                ledgrin::TTextReadError::None ||
            lines.size() != kRows + 1) {
            state.SkipWithError("csv");
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadCsvLines)->Unit(benchmark::kMillisecond);

} // namespace
