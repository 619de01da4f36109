// The window's speed: the first painted window with the shipped example, a
// 100k and a 1M-row statement loaded and shown, sorting 1M rows by amount, and
// the list model's texts for one screen of rows at 1M, and a payee rule edited
// with 100k rows shown. Offscreen platform.
//
//   build-bench/bench/window_bench
#include "app/app_storage.h"
#include "app/session.h"
#include "app/session_start.h"
#include "app/transaction_table_model.h"
#include "gui/main_window.h"
#include "gui/user_dialogs.h"
#include "model/account_registry.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace ledgrin;

class BenchDialogs : public TStandardDialogs {
public:
    QStringList OpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return Answer;
    }
    void ShowMessage(QWidget*, const TAppMessage&) override {}
    QStringList Answer;
};

class NoMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage&) override {}
};

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// A statement of `rows` rows in a common bank layout, written once.
QString Statement(int rows) {
    const QString path = Dir().filePath(QStringLiteral("statement_%1.csv").arg(rows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk = "Date,Description,Amount,Balance\n";
    for (int i = 0; i < rows; ++i) {
        chunk += QByteArray::number(1 + i % 12) + '/' + QByteArray::number(1 + i % 28) +
                 "/2024,POS PURCHASE " + QByteArray::number(i % 997) + " STORE " +
                 QByteArray::number(i % 31) + " SEATTLE WA," + (i % 3 ? "-" : "") +
                 QByteArray::number(1 + (i * 7919) % 100000) + '.' +
                 QByteArray::number(10 + i % 90) + ',' + QByteArray::number(i) + ".00\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// A statement of `rows` rows, each with a payee of its own (the worst case of
// mapping payees: nothing repeats).
QString DistinctPayeeStatement(int rows) {
    const QString path = Dir().filePath(QStringLiteral("distinct_%1.csv").arg(rows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray text = "Date,Payee,Amount\n";
    for (int i = 0; i < rows; ++i)
        text += "03/" + QByteArray::number(1 + i % 28) + "/2024,SHOP " + QByteArray::number(i) +
                " SEATTLE WA,-" + QByteArray::number(1 + i % 500) + ".25\n";
    file.write(text);
    return path;
}

struct Window {
    NoMessages messages;
    BenchDialogs dialogs;
    TSession session{messages};
    std::unique_ptr<TfmMain> window;
    Window() {
        StartSession(session);
        window = std::make_unique<TfmMain>(session, dialogs);
    }
    ~Window() {
        window.reset();
        session.ClearListView();
        DestroyAllAccounts();
    }
};

void BM_FirstPaintWithExample(benchmark::State& state) {
    const QString example = QStringLiteral(LEDGRIN_SOURCE_DIR "/examples/checking-2024-03.csv");
    for (auto _ : state) {
        Window w;
        w.window->show();
        w.window->LoadCommandLine({example});
        if (!QTest::qWaitForWindowExposed(w.window.get()))
            state.SkipWithError("window not exposed");
        w.window->repaint(); // painted now, not on a later event
        state.PauseTiming();
        w.window->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintWithExample)->Unit(benchmark::kMillisecond);

// "Browse" with the file, until the list shows its first screen.
void BM_LoadAndShow(benchmark::State& state) {
    const QString path = Statement(int(state.range(0)));
    Window w;
    w.window->show();
    (void)QTest::qWaitForWindowExposed(w.window.get());
    w.dialogs.Answer = {path};
    auto* list = w.window->findChild<QTableView*>(QStringLiteral("lvImport"));
    for (auto _ : state) {
        w.window->Browse();
        list->repaint();
        if (list->model()->rowCount() != state.range(0))
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadAndShow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

struct LoadedSession {
    NoMessages messages;
    TSession session{messages};
    explicit LoadedSession(int rows) {
        StartSession(session);
        session.AddRuleRowsAfterLoad = false;
        session.LoadFile(Statement(rows));
    }
    ~LoadedSession() {
        session.ClearListView();
        DestroyAllAccounts();
    }
};

void BM_SortMillionRowsByAmount(benchmark::State& state) {
    LoadedSession loaded(1000000);
    int direction = 1;
    for (auto _ : state) {
        loaded.session.SortList(2, direction); // "Amount"
        direction = -direction;
    }
}
BENCHMARK(BM_SortMillionRowsByAmount)->Unit(benchmark::kMillisecond);

void BM_ScreenOfRowsAtOneMillion(benchmark::State& state) {
    LoadedSession loaded(1000000);
    TTransactionTableModel model(loaded.session);
    const int screen = 40;
    int first = 0;
    for (auto _ : state) {
        for (int row = first; row < first + screen; ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::CheckStateRole));
            }
        first = (first + 7919 * screen) % (1000000 - screen); // another screen each time
    }
}
BENCHMARK(BM_ScreenOfRowsAtOneMillion)->Unit(benchmark::kMicrosecond);

// A rule typed into the payee grid of a window showing 100k rows, then the grid
// left for the Transactions tab: every row derived again and the list repainted.
// Each iteration types another output, so every pass changes every mapped payee;
// the arguments are the number of rules with an output and whether every row
// has a payee of its own (31 distinct payees otherwise).
void BM_RuleEditOn100kRows(benchmark::State& state) {
    const QString path = state.range(1) ? DistinctPayeeStatement(100000) : Statement(100000);
    Window w;
    w.window->show();
    (void)QTest::qWaitForWindowExposed(w.window.get());
    w.dialogs.Answer = {path};
    w.window->Browse();
    auto* tabs = w.window->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    auto* grid = w.window->findChild<QTableView*>(QStringLiteral("PayeeMapping"));
    auto* list = w.window->findChild<QTableView*>(QStringLiteral("lvImport"));
    if (!tabs || !grid || !list) {
        state.SkipWithError("controls missing");
        return;
    }
    QAbstractItemModel* rules = grid->model();
    // range(0) rules with outputs: all but the first never match, and the
    // first, edited each time, is tried last.
    const int active = int(state.range(0));
    rules->insertRows(0, active);
    for (int i = 1; i < active; ++i) {
        rules->setData(rules->index(i - 1, 0), QStringLiteral("*NO SUCH SHOP %1*").arg(i));
        rules->setData(rules->index(i - 1, 1), QStringLiteral("Never"));
    }
    const int edited = active - 1;
    rules->setData(rules->index(edited, 0), QStringLiteral("*SEATTLE*")); // every row
    state.counters["rule_rows"] = rules->rowCount() - 1;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setCurrentIndex(2);
        rules->setData(rules->index(edited, 1), QStringLiteral("Store %1").arg(++pass));
        state.ResumeTiming();
        tabs->setCurrentIndex(0); // leaves the grid
        list->repaint();
    }
    const QString payee = list->model()->index(0, 5).data().toString();
    if (payee != QStringLiteral("Store %1").arg(pass))
        state.SkipWithError(qPrintable("the rule did not reach the rows: " + payee));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_RuleEditOn100kRows)
    ->ArgsProduct({{1, 100}, {0, 1}})
    ->ArgNames({"rules", "distinct"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C.UTF-8", 0);
    setenv("TZ", "UTC", 0);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    InitStorageFiles();
    AppStorage().WriteString(QStringLiteral("installed"), QStringLiteral("1"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
