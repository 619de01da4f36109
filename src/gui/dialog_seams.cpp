/*
 * Adapts the window's user dialogs to the translation editor's prompts and to the message sink;
 * each call forwards to one dialog.
 */
#include "gui/dialog_seams.h"

#include "gui/user_dialogs.h"

namespace ledgrin {

void TDialogTranslationPrompts::ShowMessage(QWidget* parent, const QString& text) {
    FDialogs.ShowMessage(parent, TAppMessage{text, TMessageIcon::Information, QString()});
}

bool TDialogTranslationPrompts::AskYesNo(QWidget* parent, const QString& question) {
    return FDialogs.Confirm(parent, question);
}

QString TDialogTranslationPrompts::AskSaveFileName(QWidget* parent, const QString& title,
                                                   const QString& suggestion) {
    // The save dialog offers only *.lng files for a translation.
    return FDialogs.SaveFile(parent, title, suggestion, QStringLiteral("*.lng"));
}

void TDialogMessageSink::ShowAppMessage(const TAppMessage& message) {
    FDialogs.ShowMessage(FParent, message);
}

} // namespace ledgrin
