/*
 * Drives the self-translation editor as a user would: the fixture shows it for a given program
 * language and user locale, answers its questions through scripted prompts, sends uploads to a
 * loopback server and finds controls by object name. Tests cover picking create or edit mode from
 * the locale, a read-only reference column beside an editable value column, reloading a list only
 * while nothing is edited, saving a BOM-prefixed CRLF file, retrying a failed write through a save
 * dialog, sending the saved file after Yes, reporting a failed send, fitting every language's
 * texts and what ShowSelfTranslate returns.
 */
#include "gui/translation/self_translate_dialog.h"

#include "i18n/language_choices.h"
#include "language_fixture.h"
#include "loopback_http_server.h"
#include "scripted_prompts.h"

#include "support/qt_print.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// An unreadable or missing file yields an empty array, so a later check fails on content instead
// of stopping the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The editor as a person meets it: shown, its controls found by name.
class SelfTranslate : public testing::Test {
protected:
    // Members start in declaration order, so settings must come before translator, which is built
    // from settings.path().
    QTemporaryDir settings;
    TCorvaneTranslator translator{{settings.path()}};
    TScriptedPrompts prompts;
    TLoopbackHttpServer server;
    std::unique_ptr<TfmSelfTranslate> dialog;
    // Read only by open(), so a test has to change it before calling open.
    std::chrono::milliseconds uploadTimeout{5000};

    // Each call replaces dialog, destroying any earlier one; the locale is set before the language
    // so both are in place when the dialog is built.
    void open(const QString& language, const QString& userLocale = "nl_NL") {
        translator.SetCurrentLocale(QLocale(userLocale));
        translator.SetLanguage(language); // the program's language when it opens the editor
        TSelfTranslateOptions options;
        options.Language = language;
        options.InternalName = "Ledgrin";
        options.Version = "0.1.0";
        options.HomeAddress = "https://www.vellumcore.com/";
        options.Upload = {server.Url(), "support@example.org", uploadTimeout};
        dialog = std::make_unique<TfmSelfTranslate>(translator, prompts, options);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Uses EXPECT rather than ASSERT so it can sit inside an expression; a missing control records
    // its name and yields null.
    template <typename T> T* control(const char* name) {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableWidget* grid() { return control<QTableWidget>("sgTranslation"); }
    // Selects by item data, the language code, not by the shown text; the ASSERT only leaves this
    // helper.
    void choose(const char* listName, const QString& code) {
        QComboBox* list = control<QComboBox>(listName);
        const int index = list->findData(code);
        ASSERT_GE(index, 0) << qPrintable(code);
        list->setCurrentIndex(index);
    }
    // The grid row of key: the grid shows the file's lines one per row.
    int rowOf(const QString& language, const QString& key) {
        QStringList lines;
        translator.GetLanguageFile(language, lines);
        // Relies on one grid row per file line, so a count mismatch is reported here first.
        EXPECT_EQ(grid()->rowCount(), lines.size());
        for (int row = 0; row < lines.size(); ++row) {
            // The key is the text before the first '=', trimmed: "32010=Speichern" gives "32010";
            // a section line such as "[credits]" has no '=' and never matches a numeric key.
            if (lines[row].section('=', 0, 0).trimmed() == key)
                return row;
        }
        // Callers ASSERT_GE on the row, so an absent key stops the test.
        return -1;
    }
    // Types into a cell the way a user does: F2, select all, type, Enter.
    void typeInto(int row, const QString& text) {
        QTableWidget* table = grid();
        table->setFocus();
        // Column 1 holds the value being translated; column 0 shows the reference text.
        table->setCurrentCell(row, 1);
        QTest::keyClick(table, Qt::Key_F2);
        // F2 opens the cell editor and gives it focus, which is how the line edit is found.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits from the event loop
    }
    void click(const char* name) {
        QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton);
    }
};

} // namespace

TEST_F(SelfTranslate, NewDutchTranslationBasedOnGermanIsSavedAndUsedAtOnce) {
    open("de"); // the user's locale is Dutch: create mode with Dutch preselected
    EXPECT_TRUE(control<QRadioButton>("rbCreateNew")->isChecked());
    EXPECT_TRUE(control<QComboBox>("cbNewLanguage")->isVisible());
    // The locale nl_NL preselects "nl-nl" in the new-language list; the test then switches to
    // plain "nl".
    EXPECT_EQ(TfmSelfTranslate::GetSelectedLanguage(*control<QComboBox>("cbNewLanguage")), "nl-nl");
    EXPECT_EQ(TfmSelfTranslate::GetSelectedLanguage(*control<QComboBox>("cbExistingLanguage")),
              "de");
    choose("cbNewLanguage", "nl");

    // No Dutch file yet: the German lines, German text beside each value.
    EXPECT_EQ(grid()->item(0, 0)->text(), "[credits]");
    // The section header row cannot be edited in the value column.
    EXPECT_FALSE(grid()->item(0, 1)->flags() & Qt::ItemIsEditable);
    const int save = rowOf("de", "32010");
    ASSERT_GE(save, 0);
    EXPECT_EQ(grid()->item(save, 0)->text(), "Speichern");
    // The reference column shows the German text and stays read-only.
    EXPECT_FALSE(grid()->item(save, 0)->flags() & Qt::ItemIsEditable);

    typeInto(save, "Opslaan");
    EXPECT_TRUE(dialog->IsDirty());
    click("btSave");

    // The question comes in German because the program language is "de".
    EXPECT_EQ(prompts.questions,
              QStringList{"Möchten Sie uns die Sprachdatei senden, damit sie in die offizielle "
                          "Version aufgenommen wird?"});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->SavedLanguage(), "nl");
    EXPECT_TRUE(server.requests.isEmpty()); // the answer was No
    const QByteArray saved = readFile(QDir(settings.path()).filePath("nl.lng"));
    // The saved file starts with the UTF-8 byte order mark and uses CRLF line ends.
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[credits]\r\n"));
    EXPECT_TRUE(saved.contains("\r\n[TfmSelfTranslate]\r\n"));
    EXPECT_TRUE(saved.contains("\r\n32010=Opslaan\r\n"));
    // Keys left untouched keep the base language's value.
    EXPECT_TRUE(saved.contains("\r\n10003=Durchsuchen\r\n"));

    // The menu offers it, and switching to it shows it.
    const TLanguageMenu menu = BuildLanguageMenu(translator, KnownLocales());
    EXPECT_GE(IndexOfLanguage(menu.Items, "nl"), 0);
    translator.SetLanguage(dialog->SavedLanguage());
    EXPECT_TRUE(BuildLanguageMenu(translator, KnownLocales()).SubmitEnabled);
    // Reopening in "nl" shows the translation just saved on the dialog's own Save button.
    open("nl");
    EXPECT_EQ(control<QPushButton>("btSave")->text(), "Opslaan");
    EXPECT_EQ(control<QPushButton>("btSave")->accessibleName(), "Opslaan");
}

TEST_F(SelfTranslate, EditModeForTheUsersOwnLanguage) {
    // The user's locale matches the opened language, so the editor starts in edit mode and hides
    // the new-language list and its label.
    open("en-ca", "en_CA");
    EXPECT_TRUE(control<QRadioButton>("rbEditExisting")->isChecked());
    EXPECT_FALSE(control<QComboBox>("cbNewLanguage")->isVisible());
    EXPECT_FALSE(control<QLabel>("laBasedOn")->isVisible());
    const int check = rowOf("en-ca", "10062");
    ASSERT_GE(check, 0);
    EXPECT_EQ(grid()->item(check, 0)->text(), "Doc/Cheque #");
    // When editing an existing language, both columns start with the same text.
    EXPECT_EQ(grid()->item(check, 1)->text(), "Doc/Cheque #");

    QTest::mouseClick(control<QRadioButton>("rbCreateNew"), Qt::LeftButton);
    EXPECT_TRUE(control<QComboBox>("cbNewLanguage")->isVisible());
}

TEST_F(SelfTranslate, ListChangesReloadOnlyWhileNothingIsEdited) {
    open("de");
    choose("cbNewLanguage", "nl");
    choose("cbExistingLanguage", "fr");
    const int load = rowOf("fr", "32007");
    ASSERT_GE(load, 0);
    EXPECT_EQ(grid()->item(load, 1)->text(), "Charger");

    typeInto(load, "Laden");
    // After an edit, changing the list does not reload, so the typed value survives.
    choose("cbExistingLanguage", "it");
    EXPECT_EQ(grid()->item(load, 1)->text(), "Laden"); // the edit is kept

    // An explicit Load reloads even though the grid is edited, dropping the edit.
    click("btLoad"); // asked for: reloads, the edit is given up
    EXPECT_EQ(grid()->item(load, 1)->text(), "Carica");
}

TEST_F(SelfTranslate, AFailedWriteOffersAnotherPlace) {
    QTemporaryDir elsewhere;
    TCorvaneTranslator unwritable{{settings.filePath("missing/folder")}};
    // Copy-assigns a translator whose folder does not exist, so the first write fails.
    translator = unwritable;
    // Answers the save dialog twice: the first path is inside a missing folder and fails again,
    // and the second succeeds, so the failure message and the save dialog each appear twice.
    prompts.saveNames = {settings.filePath("also/missing.lng"), elsewhere.filePath("mine.lng")};
    open("de");
    choose("cbNewLanguage", "nl");
    click("btSave");
    EXPECT_EQ(prompts.messages,
              QStringList(2, "Die Sprachdatei konnte nicht gespeichert werden. Bitte wählen Sie "
                             "einen anderen Speicherort"));
    EXPECT_EQ(prompts.saveTitles, QStringList(2, "Sprachdatei speichern"));
    EXPECT_TRUE(readFile(elsewhere.filePath("mine.lng")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SelfTranslate, CancellingTheSaveDialogEndsTheSave) {
    TCorvaneTranslator unwritable{{settings.filePath("missing/folder")}};
    translator = unwritable;
    open("de");
    // No save names are scripted, so the save dialog returns an empty name, which ends the save
    // without asking about sending.
    click("btSave");
    EXPECT_EQ(prompts.saveTitles.size(), 1);
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(dialog->SavedLanguage().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SelfTranslate, YesSendsTheSavedFileAndShowsTheAnswer) {
    prompts.answerYes = true;
    server.body = "Bedankt!";
    open("de");
    choose("cbNewLanguage", "nl");
    click("btSave");
    // Save is disabled while the upload runs, and the test waits for it to end.
    EXPECT_TRUE(dialog->IsSending());
    EXPECT_FALSE(control<QPushButton>("btSave")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsSending(); }));
    // The server's body is shown after a translated prefix.
    EXPECT_EQ(prompts.messages, QStringList{"Antwort erhalten:\nBedankt!"});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    ASSERT_EQ(server.requests.size(), 1);
    const auto parts = FormParts(server.requests[0]);
    EXPECT_EQ(parts.value("type").body, "Ledgrin");
    EXPECT_EQ(parts.value("version").body, "0.1.0");
    EXPECT_EQ(parts.value("language").body, "nl");
    EXPECT_EQ(parts.value("file").body, readFile(QDir(settings.path()).filePath("nl.lng")));
}

TEST_F(SelfTranslate, ASendThatFailsAsksForAnEmail) {
    prompts.answerYes = true;
    server.answer = false; // silent past the time-out
    // The server stays silent and the timeout is short, so the send fails well within WaitFor.
    uploadTimeout = std::chrono::milliseconds(300);
    open("de");
    choose("cbNewLanguage", "nl");
    click("btSave");
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsSending(); }));
    const QString path = QDir(settings.path()).filePath("nl.lng");
    EXPECT_EQ(prompts.messages,
              QStringList{"Die Datei konnte nicht gesendet werden.\nBitte senden Sie die Datei " +
                          path + " per E-Mail an support@example.org."});
    // The message names the saved path and the support address, and the dialog is accepted anyway.
    EXPECT_EQ(dialog->result(), QDialog::Accepted); // the file is saved all the same
}

TEST_F(SelfTranslate, EveryLanguageFitsItsTexts) {
    for (const char* code : {"en", "en-ca", "de", "es", "fr", "it", "pl", "pt", "ru", "uk"}) {
        SCOPED_TRACE(code);
        translator.SetLanguage(code);
        // Each language reopens the dialog after the translator switches to it.
        open(code);
        EXPECT_EQ(dialog->windowTitle(),
                  translator.Text("TfmSelfTranslate", 32001, "Translate yourself!"));
        QApplication::processEvents();
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            if (!widget->isVisible() ||
                !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                continue;
            // Every visible label and button must be at least as wide as its size hint and carry
            // an accessible name.
            EXPECT_GE(widget->width(), widget->sizeHint().width())
                << qPrintable(widget->objectName());
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << qPrintable(widget->objectName());
        }
        for (const char* name : {"cbNewLanguage", "cbExistingLanguage", "sgTranslation"})
            EXPECT_FALSE(control<QWidget>(name)->accessibleName().isEmpty()) << name;
    }
}

TEST_F(SelfTranslate, ShowReturnsTheSavedLanguageOrTheCurrentOne) {
    translator.SetCurrentLocale(QLocale("nl_NL"));
    translator.SetLanguage("de");
    TSelfTranslateOptions options;
    options.Language = "de";
    options.Upload = {server.Url(), "support@example.org", uploadTimeout};
    // The single-shot timer fires once ShowSelfTranslate's modal loop runs, then closes the dialog
    // or clicks the named button; the ASSERT only leaves the lambda.
    const auto answerWith = [](const char* button) {
        QTimer::singleShot(0, [button] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (QString(button) == "close")
                modal->close();
            else
                QTest::mouseClick(modal->findChild<QAbstractButton*>(button), Qt::LeftButton);
        });
    };
    answerWith("close");
    // Closing without saving returns the current language.
    EXPECT_EQ(ShowSelfTranslate(translator, prompts, options), "de");
    answerWith("btSave");
    // Saving returns the preselected "nl-nl", and nl-nl.lng appears in the settings folder.
    EXPECT_EQ(ShowSelfTranslate(translator, prompts, options), "nl-nl");
    EXPECT_TRUE(QFile::exists(QDir(settings.path()).filePath("nl-nl.lng")));
}
