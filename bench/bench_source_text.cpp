// Splitting and preparing statement lines, and decoding whole files.
#include "model/codepage.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/text/csv_split.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// One statement line and the separator its cells use. splitLine and splitLineFreshList take the
// sample from the benchmark's range argument, so the position of an entry in kSamples is its
// argument, 0 to 3.
struct SampleLine {
    const char16_t* text;
    char16_t separator;
};

// Lines as banks export them.
const SampleLine kSamples[] = {
    // comma, quoted cells with doubled quotes and thousands separators
    {u"01/15/2024,\"AMAZON.COM*2K4LM \"\"PRIME\"\" SEATTLE, WA\",-45.99,\"1,234.56\",POS,123456789",
     u','},
    // semicolon, decimal commas, every cell quoted
    {u"\"15.01.2024\";\"15.01.2024\";\"Lastschrift\";\"REWE Markt GmbH, "
     u"Berlin\";\"DE89370400440532013000\";"
     u"\"-45,99\";\"1.234,56\";\"EUR\"",
     u';'},
    // semicolon, decimal commas, unquoted
    {u"15.01.2024;15.01.2024;Lastschrift;REWE Markt GmbH "
     u"Berlin;DE89370400440532013000;-45,99;1.234,56;EUR",
     u';'},
    // tab
    {u"2024-01-15\t2024-01-16\tCARD PAYMENT\tTESCO STORES 3217\t-45.99\t1234.56\tGBP", u'\t'},
};

// The context and the field list live outside the loop. The timed part therefore measures
// splitting into a list that is reused from one call to the next, with one context.
void splitLine(benchmark::State& state) {
    const SampleLine& sample = kSamples[state.range(0)];
    const QString line = QString::fromUtf16(sample.text);
    // Dots count as date separators until a cell shows slashes or hyphens in a date, as
    // at the start of every file: lines with dotted dates keep paying for that check.
    ledgrin::TReadingContext context;
    QStringList fields;
    // This untimed split gives the cell count for the label and the per_cell counter. It also
    // leaves the context and list as every timed call finds them afterwards.
    context.SplitLine(line, fields, sample.separator);
    const qsizetype cells = fields.size();
    for (auto _ : state) {
        context.SplitLine(line, fields, sample.separator);
        // Passing the list's data keeps the split from being optimised away, since its result is
        // otherwise unused.
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetLabel(std::to_string(cells) + " cells, " + std::to_string(line.size()) + " chars");
    // An iteration-invariant rate multiplies the value by the iterations and divides by the time,
    // giving cells per second; kInvert turns that into time per cell. For example, 6 cells at 300
    // ns per iteration report 50 ns.
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(cells),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
// DenseRange registers one run for each sample, with arguments 0 to size minus 1.
BENCHMARK(splitLine)->DenseRange(0, std::size(kSamples) - 1);

// A fresh list each time: what a caller pays that keeps no list between lines.
void splitLineFreshList(benchmark::State& state) {
    const SampleLine& sample = kSamples[state.range(0)];
    const QString line = QString::fromUtf16(sample.text);
    // The returned list is built anew on every call, so its allocation is part of the measured
    // cost.
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgrin::SplitCSVLine(line, sample.separator));
}
BENCHMARK(splitLineFreshList)->DenseRange(0, std::size(kSamples) - 1);

// Builds a header plus count rows. Each row with i divisible by 10 is a description whose quote
// opens on one line and closes on the next. So count 100 gives 1 + 100 + 10 = 111 lines, and
// 1,000,000 gives 1,100,001.
QStringList statementLines(qsizetype count) {
    QStringList lines{QStringLiteral("Date,Description,Amount,Balance")};
    for (qsizetype i = 0; i < count; ++i) {
        lines.append(i % 10 == 0 ? QStringLiteral("01/15/2024,\"Rent")
                                 : QStringLiteral("01/15/2024,Coffee,-5.00,100.00"));
        if (i % 10 == 0)
            lines.append(QStringLiteral("January\",-500.00,95.00"));
    }
    return lines;
}

// JoinQuotedLines receives the list itself, so each iteration works on its own copy of source. The
// copy is made while timing is paused, so only the joining is measured.
void joinQuotedLines(benchmark::State& state) {
    const QStringList source = statementLines(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QStringList lines = source;
        state.ResumeTiming();
        ledgrin::JoinQuotedLines(lines);
        benchmark::DoNotOptimize(lines.data());
    }
    // Items are the lines before joining, source.size() per iteration, for example 1,100,001 for
    // the registered argument.
    state.SetItemsProcessed(state.iterations() * source.size());
}
BENCHMARK(joinQuotedLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Runs over the 111 lines of statementLines(100) with a comma as the third argument, reusing one
// context across iterations.
void detectFieldSeparator(benchmark::State& state) {
    const QStringList lines = statementLines(100);
    ledgrin::TReadingContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgrin::DetectFieldSeparator(context, lines, u','));
}
BENCHMARK(detectFieldSeparator);

// Encodes the line plus CRLF once, then appends copies until the size reaches megabytes shifted
// left by 20. For 32 that limit is 33,554,432 bytes. The last copy can take the array past it,
// because the loop stops only once the limit is reached.
QByteArray statementBytes(const QString& line, qsizetype megabytes, const char* charset) {
    const QByteArray one = ledgrin::EncodeText(line + QStringLiteral("\r\n"), charset);
    QByteArray bytes;
    // Reserving the target size up front spares the repeated appends from regrowing the array.
    bytes.reserve(megabytes << 20);
    while (bytes.size() < (megabytes << 20))
        bytes += one;
    return bytes;
}

// The same accented sample is encoded in the given charset, so the input size differs per charset.
// Bytes processed counts the encoded input, not the decoded text.
void decodeText(benchmark::State& state, const char* charset) {
    const QByteArray bytes = statementBytes(
        QString::fromUtf8("15.01.2024;Lastschrift;Café Müller, Köln;-45,99;1.234,56 €"), 32,
        charset);
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgrin::DecodeText(bytes, charset));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// One registration per charset; the capture name only labels the run.
BENCHMARK_CAPTURE(decodeText, windows1252, "windows-1252")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeText, utf8, "UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeText, utf16le, "UTF-16LE")->Unit(benchmark::kMillisecond);

// Uses the same 32 MiB UTF-8 input as the UTF-8 decodeText run, so the two throughputs can be
// compared.
void inspectUtf8(benchmark::State& state) {
    const QByteArray bytes = statementBytes(
        QString::fromUtf8("15.01.2024;Lastschrift;Café Müller, Köln;-45,99;1.234,56 €"), 32,
        "UTF-8");
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgrin::InspectUtf8(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(inspectUtf8)->Unit(benchmark::kMillisecond);

} // namespace
