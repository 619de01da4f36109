#pragma once

#include "app/messages.h"
#include "gui/translation/translation_prompts.h"

class QWidget;

namespace ledgrin {

class IUserDialogs;

// The translation editor's questions, asked through the window's dialogs.
class TDialogTranslationPrompts : public TTranslationPrompts {
public:
    explicit TDialogTranslationPrompts(IUserDialogs& dialogs) : FDialogs(dialogs) {}
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& question) override;
    QString AskSaveFileName(QWidget* parent, const QString& title,
                            const QString& suggestion) override;

private:
    IUserDialogs& FDialogs;
};

// Messages (the update check's) as the window's message boxes over parent.
class TDialogMessageSink : public IMessageSink {
public:
    TDialogMessageSink(IUserDialogs& dialogs, QWidget* parent)
        : FDialogs(dialogs), FParent(parent) {}
    void ShowAppMessage(const TAppMessage& message) override;

private:
    IUserDialogs& FDialogs;
    QWidget* FParent;
};

} // namespace ledgrin
