// The column-mapping dialog on a 100k-row statement: finding the preview's
// rows when it opens, and a change of one row (the results of one screen of
// rows worked out again).
#include "app/csv_mapper_edit.h"
#include "app/csv_mapper_preview.h"
#include "app/transaction_view.h"
#include "model/account_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

using namespace ledgrin;

// Row i is dated March 1 + i % 28, zero-padded, with amount -(i % 500).(i % 90 + 10). For example,
// i = 7 gives "03/08/2024,POS PURCHASE 7 SAFEWAY #1423 BELLEVUE WA,-7.17,99993.00,note 7". The
// cents part is always two digits.
QStringList Statement(int rows) {
    QStringList lines{QStringLiteral("Date,Description,Amount,Balance,Note")};
    lines.reserve(rows + 1);
    for (int i = 0; i < rows; ++i)
        lines.append(QStringLiteral("03/%1/2024,POS PURCHASE %2 SAFEWAY #1423 BELLEVUE WA,-%3.%4,"
                                    "%5.00,note %2")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(i)
                         .arg(i % 500)
                         .arg(i % 90 + 10)
                         .arg(100000 - i));
    return lines;
}

// Starts from a cleared config and maps Date, Description and Amount. Balance and Note stay
// unmapped; changeOneRow maps Note later.
TCSVConfig Mapping() {
    TCSVConfig config;
    ClearCSVConfig(config);
    config.CFieldSeparator = u',';
    config.DateField = QStringLiteral("Date");
    config.MemoField = QStringLiteral("Description");
    config.AmountField = QStringLiteral("Amount");
    return config;
}

constexpr int kRows = 100000;
constexpr int kScreen = 40; // rows a preview shows at once

// Both the edit and the preview are built inside the loop. Each iteration therefore times
// construction over all 100,000 rows, plus the results of the first kScreen rows and the column
// names.
void openPreview(benchmark::State& state) {
    const TReadingContext reading;
    const QStringList lines = Statement(kRows);
    const TCSVConfig config = Mapping();
    const TMappingRules rules;
    for (auto _ : state) {
        const TCSVMapperEdit edit(lines, config, QStringLiteral("Mapping1"));
        TCSVMapperPreview preview(lines, config, TListOptions{}, rules, TParsedTransactionView(),
                                  reading);
        for (int row = 0; row < kScreen; ++row)
            benchmark::DoNotOptimize(preview.Result(row));
        benchmark::DoNotOptimize(edit.ColumnNames().size());
    }
    state.SetLabel(std::to_string(kRows) + " rows");
}
BENCHMARK(openPreview)->Unit(benchmark::kMillisecond);

// The preview is built once, outside the timing. Each iteration flips NameField between "Note" and
// empty, so every SetMapping call differs from the one before it. Then the kScreen rows are asked
// for again.
void changeOneRow(benchmark::State& state) {
    const TReadingContext reading;
    const QStringList lines = Statement(kRows);
    TCSVConfig config = Mapping();
    const TMappingRules rules;
    TCSVMapperPreview preview(lines, config, TListOptions{}, rules, TParsedTransactionView(),
                              reading);
    bool payeeFromNote = false;
    for (auto _ : state) {
        payeeFromNote = !payeeFromNote;
        config.NameField = payeeFromNote ? QStringLiteral("Note") : QString();
        preview.SetMapping(config);
        for (int row = 0; row < kScreen; ++row)
            benchmark::DoNotOptimize(preview.Result(row));
    }
    state.SetLabel(std::to_string(kScreen) + " rows worked out");
    // Runs once, after the timed loop.
    DestroyAllAccounts();
}
BENCHMARK(changeOneRow)->Unit(benchmark::kMicrosecond);

} // namespace
