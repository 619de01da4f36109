#pragma once

#include <QString>

class QWidget;

namespace ledgrin {

// The questions and messages of the translation editor, behind one seam so
// tests can answer them without a modal box.
class TTranslationPrompts {
public:
    virtual ~TTranslationPrompts() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    virtual bool AskYesNo(QWidget* parent, const QString& question) = 0;
    // A file name to save under (the box asks before overwriting); empty when cancelled.
    virtual QString AskSaveFileName(QWidget* parent, const QString& title,
                                    const QString& suggestion) = 0;
};

// The real thing: message boxes (plain text only) and the save dialog.
class TWidgetTranslationPrompts : public TTranslationPrompts {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& question) override;
    QString AskSaveFileName(QWidget* parent, const QString& title,
                            const QString& suggestion) override;
};

} // namespace ledgrin
