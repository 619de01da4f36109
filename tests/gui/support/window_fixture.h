#pragma once

// The one fixture of the window tests: a settings folder of the test's own, a
// session and main window started as the program starts them, and the
// window's dialogs answered by the test (gui/support/test_dialogs.h).

#include "app/session.h"
#include "gui/main_window.h"
#include "gui/support/test_dialogs.h"
#include "support/ofx_check.h"

#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QComboBox;
class QTableView;

namespace ledgrin::test {

// Picks the entry that says `text` with the keyboard, so the box tells of it
// like a person's choice.
void Choose(QComboBox* box, const QString& text);
// The same for the entry at `index`.
void ChooseAt(QComboBox* box, int index);

// The steps of the program's windowed start that a test may ask for; the rest
// (settings read, session, window, its geometry, shown) every start makes.
struct TWindowStart {
    // The translator started with the stored language, as the program does
    // before the session. Left out, the window shows its built-in texts.
    bool Translator = false;
    // The remembered account IDs and panel entries read after the window
    // shows, as the program does after the command line's files.
    bool RememberedAccounts = false;
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A start as the program makes it (see TWindowStart), the window shown
    // and active.
    void Start();
    // The window closed (its settings stored), the session and every account gone.
    void Stop();
    void Restart() {
        Stop();
        Start();
    }

    template <typename W = QWidget> W* Find(const QString& name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A file of the test's folder with these bytes; its path.
    QString Write(const QString& name, const QByteArray& bytes);
    // A mouse click on a button that is shown.
    void Click(const QString& name);
    // "Browse" answered with these files.
    void Browse(const QStringList& files);
    // "Browse" answered with a file of these bytes, written first.
    void Load(const QString& name, const QByteArray& bytes) { Browse({Write(name, bytes)}); }
    // Picks the entry of a choice box that holds id (its item data) with the
    // keyboard, as a person picks it by what it says in the language shown.
    // A test that means the text a person reads picks by Choose instead.
    template <typename Id> void ChooseId(const QString& box, Id id) {
        ChooseData(box, static_cast<int>(id));
    }
    // The id the chosen entry of a choice box holds.
    template <typename Id> Id ChosenId(const QString& box) {
        return static_cast<Id>(ChosenData(box));
    }
    // "Convert" answered with this path; the file written, checked by ofxdump
    // and read back by ofxparse.
    OfxReadBack ConvertTo(const QString& path);
    // The transaction list and the text of one of its cells.
    QTableView* List();
    QString Cell(int row, int column);
    // Opens a menu of the menu bar as a mouse does (its entries are rebuilt then).
    QMenu* OpenMenu(const QString& name);
    // Clicks an entry of an open menu.
    void ClickEntry(QMenu* menu, const QString& objectName);

    void ChooseData(const QString& box, int data);
    int ChosenData(const QString& box);

    TWindowStart start;
    QTemporaryDir dir;
    TTestDialogs dialogs;
    TDialogMessages messages{dialogs};
    std::unique_ptr<TSession> session;
    std::unique_ptr<TfmMain> window;
};

} // namespace ledgrin::test
