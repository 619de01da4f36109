// Inputs that once took minutes: column recognition of one line of millions of
// cells, and a settings file of a hundred thousand sections.
#include "app/ini_document.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/text/field_separator.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QStringList>

namespace {

// One line of about `bytes` characters: cells "x0,x1,...".
QString oneLine(qsizetype bytes) {
    QString line;
    line.reserve(bytes + 16);
    for (int i = 0; line.size() < bytes; ++i)
        line += u'x' + QString::number(i) + u',';
    return line;
}

void recogniseOneHugeLine(benchmark::State& state) {
    const QStringList lines{oneLine(state.range(0) << 20)};
    for (auto _ : state) {
        ledgrin::TReadingContext context;
        ledgrin::TCSVConfig config;
        ledgrin::DetectCSVStructure(context, lines, config);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(state.iterations() * lines.front().size());
}
BENCHMARK(recogniseOneHugeLine)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void parseSettingsOfManySections(benchmark::State& state) {
    QByteArray ini = "[main]\ninstalled=45000\n";
    for (int i = 0; i < state.range(0); ++i)
        ini += "[s" + QByteArray::number(i) + "]\nk=v\n";
    for (auto _ : state) {
        const ledgrin::TIniDocument document = ledgrin::TIniDocument::Parse(ini);
        benchmark::DoNotOptimize(
            document.Value(QStringLiteral("main"), QStringLiteral("installed")));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parseSettingsOfManySections)->Arg(1000)->Arg(111000)->Unit(benchmark::kMillisecond);

} // namespace
