#pragma once

// The window's dialogs answered by a test: files to open and save from
// queues, questions by a set answer, the window's own dialogs by a function
// that works their controls; and a record of what the window asked and said.

#include "app/messages.h"
#include "gui/user_dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

class QDialog;

namespace ledgrin::test {

class TTestDialogs : public IUserDialogs {
public:
    // The next queued answer; Cancel when the queue is empty.
    QStringList OpenFiles(QWidget*, const QString& title, const QString& startPath,
                          const QString&) override;
    QString SaveFile(QWidget*, const QString& title, const QString& startPath,
                     const QString&) override;
    void ShowMessage(QWidget*, const TAppMessage& message) override;
    bool Confirm(QWidget*, const QString& question) override;
    void ShowAbout(QWidget*, const QString&, const QString& text) override { About = text; }
    void OpenUrl(const QUrl& url) override { Opened.append(url); }
    // Shows the dialog and hands it to OnDialog, which answers whether it
    // ended the dialog with OK; without OnDialog, or when OnDialog leaves it
    // open, the dialog is closed as by its close box.
    bool RunDialog(QDialog& dialog) override;

    std::deque<QStringList> OpenAnswers;
    std::deque<QString> SaveAnswers;
    bool ConfirmAnswer = false;
    std::function<bool(QDialog&)> OnDialog;

    QStringList OpenCalls, SaveCalls; // the start paths, one per dialog shown
    QString OpenTitle, SaveTitle;     // of the last dialog of each kind
    QStringList Messages, Questions;
    QString About;
    QList<QUrl> Opened;
    int DialogsRun = 0;
};

// The session's messages, shown as the window shows them: through the dialogs.
class TDialogMessages : public IMessageSink {
public:
    explicit TDialogMessages(TTestDialogs& dialogs) : FDialogs(dialogs) {}
    void ShowAppMessage(const TAppMessage& message) override {
        FDialogs.ShowMessage(nullptr, message);
    }

private:
    TTestDialogs& FDialogs;
};

} // namespace ledgrin::test
