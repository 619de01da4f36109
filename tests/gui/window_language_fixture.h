#pragma once

// A main window started as the program starts it (settings, translator,
// session), with its dialogs answered by the test.

#include "app/app_storage.h"
#include "app/messages.h"
#include "app/session.h"
#include "app/session_start.h"
#include "gui/main_window.h"
#include "gui/user_dialogs.h"
#include "i18n/language_settings.h"
#include "model/account_registry.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace ledgrin::test {

// Answers every dialog: no files to open, the queued names to save to, "No" to
// questions; keeps the messages.
class TRecordingDialogs : public IUserDialogs {
public:
    QStringList OpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        if (SaveAnswers.empty())
            return {};
        QString answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        return answer;
    }
    void ShowMessage(QWidget*, const TAppMessage& message) override {
        Messages.append(message.Text);
    }
    bool Confirm(QWidget*, const QString& question) override {
        Questions.append(question);
        return false;
    }
    void ShowAbout(QWidget*, const QString&, const QString&) override {}
    void OpenUrl(const QUrl&) override {}

    std::deque<QString> SaveAnswers;
    QStringList Messages, Questions;
};

class TRecordingMessages : public IMessageSink {
public:
    explicit TRecordingMessages(TRecordingDialogs& dialogs) : FDialogs(dialogs) {}
    void ShowAppMessage(const TAppMessage& message) override {
        FDialogs.ShowMessage(nullptr, message);
    }

private:
    TRecordingDialogs& FDialogs;
};

class WindowLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        ResetStorageFiles();
        // The translator lives for the process: back to the start-up choice.
        Translator().SetLanguage(Translator().GetDefaultAvailableLanguage(QString()));
    }
    void TearDown() override {
        window.reset();
        session.reset();
        DestroyAllAccounts();
        ResetStorageFiles();
    }
    // The program's start: settings, the translator with the stored language,
    // the session, the window.
    void Start() {
        StartTranslator(AppStorage(), UserLanguageFolder());
        session = std::make_unique<TSession>(messages);
        StartSession(*session);
        window = std::make_unique<TfmMain>(*session, dialogs);
        window->RestoreWindowSettings();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename W = QWidget> W* Find(const char* name) {
        W* w = window->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Caption(const char* name) { return Find<QAbstractButton>(name)->text(); }
    QString ColumnTitle(int column) {
        return Find<QTableView>("lvImport")->model()->headerData(column, Qt::Horizontal).toString();
    }
    // Opens a menu of the menu bar as a mouse does (its entries are rebuilt then).
    QMenu* OpenMenu(const char* name) {
        QMenu* menu = Find<QMenu>(name);
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << name;
        return menu;
    }
    // Clicks an entry of an open menu.
    void ClickEntry(QMenu* menu, const QString& objectName) {
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == objectName)
                action = a;
        ASSERT_NE(action, nullptr) << objectName.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
    }

    QTemporaryDir dir;
    TRecordingDialogs dialogs;
    TRecordingMessages messages{dialogs};
    std::unique_ptr<TSession> session;
    std::unique_ptr<TfmMain> window;
};

} // namespace ledgrin::test
