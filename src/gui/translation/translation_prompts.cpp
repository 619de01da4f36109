/*
 * Implements the editor's prompts with real Qt boxes: an information box and a yes/no question,
 * both titled with the application's display name and showing their text as plain text, and the
 * standard save-file dialog.
 */
#include "gui/translation/translation_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace ledgrin {

void TWidgetTranslationPrompts::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    // A server's answer is shown as it is, never rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TWidgetTranslationPrompts::AskYesNo(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Plain text here too, so a question that carries a file name or server text is never read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

QString TWidgetTranslationPrompts::AskSaveFileName(QWidget* parent, const QString& title,
                                                   const QString& suggestion) {
    // The *.lng filter comes first and is therefore the one selected when the dialog opens; *.*
    // still allows any name.
    return QFileDialog::getSaveFileName(parent, title, suggestion, QStringLiteral("*.lng;;*.*"));
}

} // namespace ledgrin
