/*
 * Answers the window's dialogs for a test and records what the window asked and said. Open and
 * save dialogs take their answers from the front of their queues and log each start path and the
 * last title, questions get the fixed ConfirmAnswer, and messages are kept by their text. Window
 * dialogs are shown and handed to OnDialog.
 */
#include "gui/support/test_dialogs.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgrin::test {

QStringList TTestDialogs::OpenFiles(QWidget*, const QString& title, const QString& startPath,
                                    const QString&) {
    OpenCalls.append(startPath);
    OpenTitle = title;
    // An empty queue gives an empty answer, which the window takes as Cancel.
    if (OpenAnswers.empty())
        return {};
    QStringList answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    return answer;
}

QString TTestDialogs::SaveFile(QWidget*, const QString& title, const QString& startPath,
                               const QString&) {
    SaveCalls.append(startPath);
    SaveTitle = title;
    if (SaveAnswers.empty())
        return {};
    QString answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return answer;
}

void TTestDialogs::ShowMessage(QWidget*, const TAppMessage& message) {
    Messages.append(message.Text);
}

bool TTestDialogs::Confirm(QWidget*, const QString& question) {
    Questions.append(question);
    return ConfirmAnswer;
}

bool TTestDialogs::RunDialog(QDialog& dialog) {
    ++DialogsRun;
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const bool answered = OnDialog ? OnDialog(dialog) : false;
    // OnDialog left the dialog open, so reject() closes it as its close box would, leaving the
    // result Rejected.
    if (dialog.isVisible()) // closed by no button: the window's close box
        dialog.reject();
    // Fails when OnDialog's answer and the dialog's real result differ, e.g. it returns true but
    // never pressed OK.
    EXPECT_EQ(answered, dialog.result() == QDialog::Accepted);
    return dialog.result() == QDialog::Accepted;
}

} // namespace ledgrin::test
