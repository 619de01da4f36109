// Renders the main window with the shipped example loaded into PNG files:
//   window_screenshots OUTPUT_FOLDER EXAMPLE_FILE
// scripts/screenshots.sh runs it on a virtual X display.
#include "app/app_storage.h"
#include "app/session.h"
#include "app/session_start.h"
#include "gui/main_window.h"
#include "gui/user_dialogs.h"
#include "i18n/language_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace ledgrin;

namespace {

class NoDialogs : public TStandardDialogs {
public:
    QStringList OpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return Files;
    }
    QStringList Files; // what "Browse" is answered with
    // The window's own dialogs: shown, handed to OnDialog, then cancelled.
    bool RunDialog(QDialog& dialog) override {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog) && OnDialog)
            OnDialog(dialog);
        dialog.reject();
        return false;
    }
    std::function<void(QDialog&)> OnDialog;
};

// A credit-card statement beside the example, so the account panel shows two
// accounts.
QString WriteCardStatement(const QDir& folder) {
    const QString path = folder.filePath(QStringLiteral("visa-2024-03.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("Date,Description,Amount,Account Type\n"
               "03/05/2024,AMAZON MKTP US*2K4L81,-42.17,VISA\n"
               "03/09/2024,SHELL OIL 57442,-38.90,VISA\n"
               "03/15/2024,PAYMENT THANK YOU,250.00,VISA\n");
    return path;
}

// Types a rule into a grid's empty last row, as the model takes it from the
// cell editors.
void AddRule(QWidget& window, const char* grid, const QString& input, const QString& output) {
    auto* view = window.findChild<QTableView*>(QLatin1String(grid));
    if (!view)
        return;
    QAbstractItemModel* model = view->model();
    // The rows a load added without output: the typed rules go first.
    const int row = 0;
    model->insertRows(row, 1);
    model->setData(model->index(row, 0), input);
    model->setData(model->index(row, 1), output);
}

class Silent : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage& m) override {
        std::fprintf(stderr, "%s\n", qPrintable(m.Text));
    }
};

bool Save(QWidget& window, const QString& file) {
    QTest::qWait(200); // every pending paint done
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config; // fresh settings: every option at its start value
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ledgrin"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_screenshots OUTPUT_FOLDER EXAMPLE_FILE\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    NoDialogs dialogs;
    Silent messages;
    TSession session(messages);
    StartSession(session);
    StartTranslator(AppStorage(), UserLanguageFolder());
    AppStorage().WriteString(QStringLiteral("installed"), QStringLiteral("1")); // no first run
    TfmMain window(session, dialogs);
    window.resize(1200, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.LoadCommandLine({QString::fromLocal8Bit(argv[2])});

    auto* list = window.findChild<QTableView*>(QStringLiteral("lvImport"));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
    auto* sourceTabs = window.findChild<QTabWidget*>(QStringLiteral("pcSource"));
    if (!list || !tabs || !sourceTabs)
        return 1;
    // Three rows selected, one unticked: the selection bar and a tick shown.
    list->model()->setData(list->model()->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
    const auto selectRows = [&] {
        for (int row = 5; row < 8; ++row)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.ShowHintFor(QStringLiteral("cbTarget"));
    };
    selectRows();
    bool ok = Save(window, out.filePath(QStringLiteral("transactions.png")));
    list->clearSelection();
    tabs->setCurrentIndex(1);
    sourceTabs->setCurrentIndex(0);
    ok = Save(window, out.filePath(QStringLiteral("source-table.png"))) && ok;
    sourceTabs->setCurrentIndex(1);
    ok = Save(window, out.filePath(QStringLiteral("source-raw.png"))) && ok;

    // "Review Mapping" with the payee read from the whole Description column: the
    // preview shows the result beside the source cells before anything is saved.
    tabs->setCurrentIndex(0);
    dialogs.OnDialog = [&](QDialog& dialog) {
        if (auto* name = dialog.findChild<QComboBox*>(QStringLiteral("cbNameField")))
            name->setCurrentIndex(name->findText(QStringLiteral("Description")));
        ok = Save(dialog, out.filePath(QStringLiteral("mapping-dialog.png"))) && ok;
    };
    window.ReviewMapping();

    // The same list in German, chosen from the Language menu.
    window.ChooseWindowLanguage(QStringLiteral("de"));
    tabs->setCurrentIndex(0);
    selectRows();
    ok = Save(window, out.filePath(QStringLiteral("transactions-de.png"))) && ok;

    // The mapping tab with rules typed in, and the account panel with two
    // accounts, the card's given a number.
    window.ChooseWindowLanguage(QStringLiteral("en"));
    QTemporaryDir cards;
    // The example last: the file box shows its path.
    dialogs.Files = {WriteCardStatement(QDir(cards.path())), QString::fromLocal8Bit(argv[2])};
    window.Browse();
    AddRule(window, "PayeeMapping", QStringLiteral("*SAFEWAY*"), QStringLiteral("Safeway"));
    AddRule(window, "PayeeMapping", QStringLiteral("AMAZON MKTP*"), QStringLiteral("Amazon"));
    AddRule(window, "PayeeMapping", QStringLiteral("PAYROLL*"), QStringLiteral("Acme Corp"));
    AddRule(window, "PayeeCategoryMapping", QStringLiteral("*SAFEWAY*"),
            QStringLiteral("Groceries"));
    AddRule(window, "PayeeCategoryMapping", QStringLiteral("SHELL*"), QStringLiteral("Fuel"));
    AddRule(window, "CategoryMapping", QStringLiteral("Fuel"), QStringLiteral("Car:Fuel"));
    if (auto* id = window.findChild<QComboBox*>(QStringLiteral("cbMappedAccountID1")))
        id->setEditText(QStringLiteral("4417-0042"));
    tabs->setCurrentIndex(2);
    ok = Save(window, out.filePath(QStringLiteral("mapping-tab.png"))) && ok;
    return ok ? 0 : 1;
}
