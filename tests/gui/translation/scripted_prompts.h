#pragma once

// Answers the translation editor's questions from a script and keeps what it
// was told.

#include "gui/translation/translation_prompts.h"

#include <QStringList>

namespace ledgrin::test {

class TScriptedPrompts : public TTranslationPrompts {
public:
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    bool AskYesNo(QWidget*, const QString& question) override {
        questions << question;
        return answerYes;
    }
    QString AskSaveFileName(QWidget*, const QString& title, const QString& suggestion) override {
        saveTitles << title;
        saveSuggestions << suggestion;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }

    bool answerYes = false;
    QStringList saveNames; // answers of the save dialog in turn; cancelled when none is left
    QStringList messages, questions, saveTitles, saveSuggestions;
};

} // namespace ledgrin::test
