// Reading the largest sheet a .xls holds (65536 rows of a five-column statement:
// dates, shared-string payees, RK and NUMBER amounts, text references) from the
// bytes of the file into delimited text.
#include "reading/workbooks/xls_reader.h"

#include "support/xls_builder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace ledgrin::test;

// Total records expected, header included: row 0 holds the labels and rows 1 to 65535 hold data.
constexpr int kRows = 65536;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Builds the whole .xls in memory; the benchmark calls it once, outside the timed loop.
QByteArray Statement() {
    QStringList payees;
    // 700 distinct payees are cycled by row % 700, so every shared string is used many times.
    for (int i = 0; i < 700; ++i)
        payees.append(QStringLiteral("Payee %1 shop").arg(i));
    QByteArray cells =
        LabelCell(0, 0, QStringLiteral("Date")) + LabelCell(0, 1, QStringLiteral("Description")) +
        LabelCell(0, 2, QStringLiteral("Amount")) + LabelCell(0, 3, QStringLiteral("Balance")) +
        LabelCell(0, 4, QStringLiteral("Reference"));
    for (int row = 1; row < kRows; ++row) {
        // (row * 7919) % 100000 - 50000 lies between -50000 and 49999; row 1 gives -42081. In the
        // RK cell the value sits above two flag bits, and 3 marks an integer to be divided by 100,
        // so row 1 reads -420.81.
        const quint32 cents = static_cast<quint32>((row * 7919) % 100000 - 50000);
        cells += NumberCell(row, 0, 43831 + row % 1500, 1) +
                 LabelSstCell(row, 1, static_cast<quint32>(row % payees.size())) +
                 RkCell(row, 2, cents << 2 | 3) + NumberCell(row, 3, row * 1.25) +
                 LabelCell(row, 4, QStringLiteral("REF%1").arg(row, 7, 10, QLatin1Char('0')));
    }
    XlsBook book;
    // The XF records take indexes 0 and 1 in this order; the second one names format 164.
    book.globals = SharedStrings(payees) + FormatRecord(164, QStringLiteral("dd/mm/yyyy")) +
                   XfRecord(0) + XfRecord(164);
    book.sheets.push_back({QStringLiteral("Statement"), cells});
    return BuildXls(book);
}

void BM_ReadXlsSheet(benchmark::State& state) {
    // The bytes are built once, so each iteration times only the opening and reading.
    const QByteArray file = Statement();
    for (auto _ : state) {
        ledgrin::XlsReader reader;
        QStringList records;
        // A failed open, a failed write, or any record count other than kRows ends the run with
        // the reader's error text.
        if (!reader.OpenBytes(file) || !reader.WriteActiveSheet(QLatin1Char(','), records) ||
            records.size() != kRows) {
            state.SkipWithError(qPrintable(reader.ErrorText()));
            break;
        }
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Counting the file's size per iteration also gives throughput in bytes per second.
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadXlsSheet)->Unit(benchmark::kMillisecond);

} // namespace
