// The window in every language: the Language menu, the translation editor and
// the update check, driven through the menus.

#include "app/version.h"
#include "gui/update/form_selfupdate.h"
#include "i18n/language_locale.h"
#include "support/ofx_check.h"
#include "support/option_print.h"
#include "support/run_ledgrin.h"
#include "update/self_updater.h"
#include "update/update_address.h"
#include "window_language_fixture.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_targets.h"

#include "http_test_server.h"
#include "update_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace Qt::StringLiterals;

namespace {

class WindowLanguages : public WindowLanguageTest {
protected:
    // "Convert" answered with a file of that name; its bytes.
    QByteArray ConvertedBytes(const QString& name) {
        const QString path = dir.filePath(name);
        dialogs.SaveAnswers.push_back(path);
        QTest::mouseClick(Find<QAbstractButton>("btSave"), Qt::LeftButton);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
};

// The choices of the window are what they stand for, not the texts shown:
// the same target and encoding picked in the German window write the same
// bytes as in the English one, and a German start restores them.
TEST_F(WindowLanguages, ATranslatedWindowWritesTheSameFile) {
    const QString statement = Write("bank.csv", "Date,Description,Amount\n"
                                                "03/01/2024,CAF\xC3\x89 M\xC3\x9CLLER,-10.00\n"
                                                "03/02/2024,SALARY,1234.50\n");
    Start();
    session->Writer.Clock = [] {
        return TClockReading{QDate(2024, 3, 5), QTime(9, 0), 3600, true};
    };
    Browse({statement});
    // In English by what the entries say; in German below by what they hold.
    Choose(Find<QComboBox>("cbTarget"), u"Dom\u00EDnio Cont\u00E1bil"_s);
    Choose(Find<QComboBox>("cbOFXOutputEncoding"), "Unicode");
    Find<QCheckBox>("ckDeterministicReference")->click(); // references that do not count up
    const QByteArray english = ConvertedBytes("english.ofx");
    // The choices took effect: the target's language and the encoding's bytes.
    EXPECT_TRUE(english.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(english.contains("<LANGUAGE>POR"));
    EXPECT_TRUE(english.contains("CAF\xC3\x89 M\xC3\x9CLLER"));
    EXPECT_TRUE(OfxdumpAccepts(dir.filePath("english.ofx")));

    ClickEntry(OpenMenu("mnLanguage"), "mnLanguage_de");
    ASSERT_EQ(Caption("btSave"), "Konvertieren");
    EXPECT_EQ(ChosenId<TOFXTarget>("cbTarget"), TOFXTarget::DominioContabil);
    EXPECT_EQ(ChosenId<TOutputEncoding>("cbOFXOutputEncoding"), TOutputEncoding::Unicode);
    EXPECT_EQ(ConvertedBytes("german.ofx"), english);

    // Picked again in the German window, after another choice in between.
    ChooseId("cbTarget", TOFXTarget::Xero);
    ChooseId("cbOFXOutputEncoding", TOutputEncoding::Hebrew);
    ChooseId("cbTarget", TOFXTarget::DominioContabil);
    ChooseId("cbOFXOutputEncoding", TOutputEncoding::Unicode);
    EXPECT_EQ(ConvertedBytes("german-again.ofx"), english);

    // A new start comes up in German with the choices of before.
    Restart();
    session->Writer.Clock = [] {
        return TClockReading{QDate(2024, 3, 5), QTime(9, 0), 3600, true};
    };
    ASSERT_EQ(Caption("btSave"), "Konvertieren");
    Browse({statement});
    EXPECT_EQ(ConvertedBytes("german-restarted.ofx"), english);
}

TEST_F(WindowLanguages, PolishFromTheMenuTranslatesEveryOpenWindowAtOnceAndIsStored) {
    Start();
    EXPECT_EQ(Caption("btReadFile"), "Browse");
    EXPECT_EQ(ColumnTitle(0), "Row #");
    TSelfUpdater updater(TSelfUpdaterOptions{});
    TfmSelfUpdate* offer =
        TfmSelfUpdate::ShowUpdate(updater, {"9.0.0", "Faster", {}}, window.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->findChild<QPushButton*>("btLater")->text(), "Later");

    ClickEntry(OpenMenu("mnLanguage"), "mnLanguage_pl");

    EXPECT_EQ(Caption("btReadFile"), "Przeglądaj");
    EXPECT_EQ(Caption("btSave"), "Konwertuj");
    EXPECT_EQ(Find<QMenu>("mnLanguage")->title(), "Język");
    EXPECT_EQ(ColumnTitle(0), "Wiersz");
    EXPECT_EQ(ColumnTitle(1), "Data");
    EXPECT_EQ(offer->findChild<QPushButton*>("btLater")->text(), "Później");
    EXPECT_EQ(AppStorage().ReadString("language", QString()), "pl");

    // The menu shows the choice; a new start comes up in Polish.
    QMenu* menu = OpenMenu("mnLanguage");
    EXPECT_TRUE(menu->findChild<QAction*>("mnLanguage_pl")->isChecked());
    EXPECT_FALSE(menu->findChild<QAction*>("mnSubmitTranslation")->isEnabled()); // built in
    menu->close();
    offer->close();
    window.reset();
    Translator().SetLanguage("en");
    Start();
    EXPECT_EQ(Caption("btReadFile"), "Przeglądaj");
}

TEST_F(WindowLanguages, DutchMadeInTheEditorIsOfferedAndAppliesAtOnce) {
    Start();
    ClickEntry(OpenMenu("mnLanguage"), "mnLanguage_de");
    ASSERT_EQ(Caption("btReadFile"), "Durchsuchen");

    // The editor is modal: it is driven from the event loop once it shows.
    bool edited = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!editor || !editor->findChild<QTableWidget*>("sgTranslation"))
            return;
        poll.stop();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        auto* newLanguage = editor->findChild<QComboBox*>("cbNewLanguage");
        auto* basedOn = editor->findChild<QComboBox*>("cbExistingLanguage");
        editor->findChild<QAbstractButton*>("rbCreateNew")->click();
        newLanguage->setCurrentIndex(newLanguage->findData("nl"));
        basedOn->setCurrentIndex(basedOn->findData("de"));
        QTableWidget* grid = editor->findChild<QTableWidget*>("sgTranslation");
        for (int row = 0; row < grid->rowCount(); ++row) {
            // The first 10003 line is the main window's Browse button.
            if (grid->item(row, 0)->text() == "Durchsuchen" && !edited) {
                grid->setFocus();
                grid->setCurrentCell(row, 1);
                QTest::keyClick(grid, Qt::Key_F2);
                auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(cell, nullptr);
                ASSERT_EQ(cell->window(), editor);
                cell->selectAll();
                QTest::keyClicks(cell, "Bladeren");
                QTest::keyClick(cell, Qt::Key_Return);
                QApplication::processEvents();
                edited = true;
            }
        }
        QTest::mouseClick(editor->findChild<QPushButton*>("btSave"), Qt::LeftButton);
    });
    poll.start();
    ClickEntry(OpenMenu("mnLanguage"), "mnAddEditTranslation");

    ASSERT_TRUE(edited);
    EXPECT_EQ(dialogs.Questions.size(), 1); // send it? No
    EXPECT_EQ(Caption("btReadFile"), "Bladeren");
    EXPECT_EQ(Caption("btSave"), "Konvertieren"); // the rest as in the German base
    EXPECT_EQ(AppStorage().ReadString("language", QString()), "nl");
    QMenu* menu = OpenMenu("mnLanguage");
    QAction* dutch = menu->findChild<QAction*>("mnLanguage_nl");
    ASSERT_NE(dutch, nullptr);
    EXPECT_TRUE(dutch->isChecked());
    EXPECT_TRUE(dutch->text().startsWith("nl - ")) << dutch->text().toStdString();
    EXPECT_TRUE(menu->findChild<QAction*>("mnSubmitTranslation")->isEnabled()); // a file on disk
    menu->close();
}

// Every caption of the window in every built-in language is shown whole at
// the window's default size (that of the layout: the offscreen screen is
// smaller than a real one, and a start clamps the window to the screen).
TEST_F(WindowLanguages, EveryLanguageFitsItsTextsAtTheDefaultSize) {
    Start();
    const QSize defaultSize(1180, 720);
    window->resize(defaultSize);
    // A list shown: the selection bar and the list's columns take their room.
    window->LoadCommandLine({test::sourceDir() + "/examples/checking-2024-03.csv"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsLoading(); }));
    for (const QString code : {"de", "es", "fr", "it", "pl", "pt", "ru", "uk", "en", "en-ca"}) {
        window->ChooseWindowLanguage(code);
        QTest::qWait(20); // the layouts settle
        EXPECT_EQ(window->size(), defaultSize) << code.toStdString();
        int checked = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get()))
                continue;
            QSize need;
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
                need = label->sizeHint();
            else if (auto* button = qobject_cast<QAbstractButton*>(w);
                     button && !button->text().isEmpty())
                need = button->sizeHint();
            else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty())
                need = QSize(box->fontMetrics().horizontalAdvance(box->title()) + 16, 0);
            else
                continue;
            ++checked;
            // A caption in the output panel's scroll area is cut off when it
            // reaches past the part shown.
            QWidget* clip = window.get();
            for (QWidget* p = w->parentWidget(); p && p != window.get(); p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) {
                    clip = area->viewport();
                    break;
                }
            const int right = w->mapTo(window.get(), QPoint(need.width(), 0)).x();
            const int clipRight = clip->mapTo(window.get(), QPoint(clip->width(), 0)).x();
            EXPECT_GE(w->width(), need.width())
                << code.toStdString() << " " << w->objectName().toStdString();
            EXPECT_GE(w->height(), need.height())
                << code.toStdString() << " " << w->objectName().toStdString();
            EXPECT_LE(right, clipRight)
                << code.toStdString() << " " << w->objectName().toStdString();
        }
        EXPECT_GT(checked, 20) << code.toStdString();
        // The list's column titles are shown whole.
        QHeaderView* header = Find<QTableView>("lvImport")->horizontalHeader();
        for (int i = 0; i < header->count(); ++i)
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i))
                << code.toStdString() << " " << ColumnTitle(i).toStdString();
    }
}

TEST_F(WindowLanguages, CheckForUpdatesAsksTheServerAndSaysUpToDate) {
    TTestHttpServer server;
    ASSERT_TRUE(server.Listen());
    server.Serve("/version.txt",
                 TTestResponse(SignedVersionFile(applicationVersion(), "zip", MakeTestKeys())));
    Start();
    AppStorage().WriteString(update_keys::VersionUrl, server.Url("/version.txt").toString());
    QMenu* help = OpenMenu("mnHelp");
    ClickEntry(help, "mnCheckForUpdates");
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.Messages.isEmpty(); }, 10000));
    EXPECT_EQ(server.Requests("/version.txt"), 1);
    EXPECT_EQ(dialogs.Messages, QStringList{"The application is up to date"});
}

} // namespace
