/*
 * Gives the window tests their shared start, stop and steps. SetUp points the settings at the
 * test's own temporary folder, Start builds the session, then the window on it, then optionally
 * restores remembered accounts, and Stop and TearDown remove them in reverse order. The helpers
 * act as a person would: mouse clicks on named buttons and menus, and key presses through choice
 * boxes. A file dialog is answered by queuing its answer in the test dialogs just before the click
 * that opens it.
 */
#include "gui/support/window_fixture.h"

#include "app/app_storage.h"
#include "app/session_start.h"
#include "app/transaction_view.h"
#include "i18n/language_settings.h"
#include "i18n/translator.h"
#include "model/account_registry.h"
#include "support/run_ledgrin.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace ledgrin::test {

void Choose(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int wanted = box->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    ChooseAt(box, wanted);
}

void ChooseAt(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Moves one key at a time toward the index, so each step changes the box as a key press does;
    // from entry 0 to entry 2 it sends Down twice.
    while (box->currentIndex() != index)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

void WindowTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // Each test starts from fresh settings.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ResetStorageFiles();
}

void WindowTest::TearDown() {
    // The window is built on the session, so it is destroyed first; the accounts go after both.
    window.reset();
    session.reset();
    DestroyAllAccounts();
    ResetStorageFiles();
    // A window that spoke another language left the translator so for the
    // process: back to the start, where windows keep their built-in texts.
    Translator().SetLanguage(QStringLiteral("default"));
}

void WindowTest::Start() {
    if (start.Translator)
        StartTranslator(AppStorage(), UserLanguageFolder());
    session = std::make_unique<TSession>(messages);
    StartSession(*session);
    // The window takes the session and the dialogs, so the session must exist first.
    window = std::make_unique<TfmMain>(*session, dialogs);
    window->RestoreWindowSettings();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Remembered accounts are read only after the window is shown and active.
    if (start.RememberedAccounts)
        RestoreRememberedAccounts(*session);
}

void WindowTest::Stop() {
    // close() runs the window's closing, which stores its settings, before the window is
    // destroyed.
    window->close();
    window.reset();
    session.reset();
    DestroyAllAccounts();
}

QString WindowTest::Write(const QString& name, const QByteArray& bytes) {
    return WriteFile(dir.path(), name, bytes);
}

void WindowTest::Click(const QString& name) {
    QPushButton* button = Find<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    // An empty size means the button was never laid out, so no person could click it.
    EXPECT_FALSE(button->size().isEmpty()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::Browse(const QStringList& files) {
    // Queued before the click, since the click opens the open dialog, which takes this answer at
    // once.
    dialogs.OpenAnswers.push_back(files);
    Click(QStringLiteral("btReadFile"));
}

void WindowTest::ChooseData(const QString& box, int data) {
    QComboBox* list = Find<QComboBox>(box);
    ASSERT_NE(list, nullptr);
    const int wanted = list->findData(data);
    ASSERT_GE(wanted, 0) << box.toStdString() << " holds no entry for " << data;
    ChooseAt(list, wanted);
}

int WindowTest::ChosenData(const QString& box) {
    QComboBox* list = Find<QComboBox>(box);
    // A missing box gives -1; Find has already reported the failure.
    return list != nullptr ? list->currentData().toInt() : -1;
}

OfxReadBack WindowTest::ConvertTo(const QString& path) {
    // The save dialog opened by the click takes this path as its answer.
    dialogs.SaveAnswers.push_back(path);
    Click(QStringLiteral("btSave"));
    EXPECT_TRUE(OfxdumpAccepts(path));
    return ReadOfx(path);
}

QTableView* WindowTest::List() {
    return Find<QTableView>(QStringLiteral("lvImport"));
}

QString WindowTest::Cell(int row, int column) {
    return List()->model()->index(row, column).data().toString();
}

QMenu* WindowTest::OpenMenu(const QString& name) {
    QMenu* menu = Find<QMenu>(name);
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << name.toStdString();
    return menu;
}

void WindowTest::ClickEntry(QMenu* menu, const QString& objectName) {
    QAction* action = nullptr;
    // If several entries share the name, the last one is clicked.
    for (QAction* a : menu->actions())
        if (a->objectName() == objectName)
            action = a;
    ASSERT_NE(action, nullptr) << objectName.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

} // namespace ledgrin::test
