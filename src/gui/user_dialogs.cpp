/*
 * Implements the user-dialog interface with Qt's standard file dialogs and message boxes and the
 * desktop's URL handler; RunDialog's default runs the dialog modally.
 */
#include "gui/user_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace ledgrin {

bool IUserDialogs::RunDialog(QDialog& dialog) {
    // exec blocks in a local event loop; only Accepted counts as OK, so Rejected or any other
    // result code gives false.
    return dialog.exec() == QDialog::Accepted;
}

QStringList TStandardDialogs::OpenFiles(QWidget* parent, const QString& title,
                                        const QString& startPath, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, startPath, filter);
}

QString TStandardDialogs::SaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                   const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, startPath, filter);
}

void TStandardDialogs::ShowMessage(QWidget* parent, const TAppMessage& message) {
    // NoIcon is kept for TMessageIcon::None; the other three map to Information, Warning and
    // Critical.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (message.Icon) {
    case TMessageIcon::None:
        break;
    case TMessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    case TMessageIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    case TMessageIcon::Error:
        icon = QMessageBox::Critical;
        break;
    }
    // The box is titled with the application name and shows WindowText's rendering of the message.
    QMessageBox box(icon, QApplication::applicationName(), WindowText(message), QMessageBox::Ok,
                    parent);
    box.exec();
}

bool TStandardDialogs::Confirm(QWidget* parent, const QString& question) {
    // The question box offers Yes and No; anything but Yes, such as closing it, returns false.
    return QMessageBox::question(parent, QApplication::applicationName(), question) ==
           QMessageBox::Yes;
}

void TStandardDialogs::ShowAbout(QWidget* parent, const QString& title, const QString& text) {
    // Qt's about box: the given title and text with a single OK button.
    QMessageBox::about(parent, title, text);
}

void TStandardDialogs::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace ledgrin
