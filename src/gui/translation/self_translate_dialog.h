#pragma once

#include "i18n/language_choices.h"
#include "i18n/language_locale.h"
#include "i18n/translatable.h"
#include "i18n/translation_rows.h"
#include "i18n/translation_upload.h"
#include "i18n/translator.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QLocale>

#include <functional>

class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ledgrin {

class TTranslationPrompts;

// What the caller hands the translation editor.
struct TSelfTranslateOptions {
    QString Language;     // the current language
    QString InternalName; // "Ledgrin": the "type" of an upload
    QString Version;
    QString HomeAddress; // the product's home page
    TTranslationUploadSettings Upload;
    QList<QLocale> Locales = KnownLocales();
};

// The translation editor: makes or edits a language file line by line, saves
// it into the translator's write folder and may send it to the maker.
//
// Create mode: a new language (left list) based on an existing translation
// ("Based on:"). Edit mode: the existing translation itself. The grid shows
// one row per line of the file: the base language's text beside the editable
// value; section lines are read-only. Saving writes UTF-8 with a byte-order
// mark through a temporary file; the dialog then asks whether to send the
// file, and closes with Accepted once that is answered (and any sending ended).
class TfmSelfTranslate : public QDialog, public ITranslatable {
public:
    TfmSelfTranslate(TCorvaneTranslator& translator, TTranslationPrompts& prompts,
                     TSelfTranslateOptions options, QWidget* parent = nullptr);
    ~TfmSelfTranslate() override;

    void Translate(quint16 iKey, const QString& value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSelfTranslate"); }
    void PostTranslate() override {}

    // Fills the grid from the chosen languages (runs on opening, on "Load", and
    // when a list or the mode changes while nothing is edited).
    void LoadTranslation();
    // Writes the file, asks about sending; see the class comment.
    void SaveTranslation();

    // The code of the language saved, empty until a save succeeded.
    const QString& SavedLanguage() const { return FSavedLanguage; }
    bool IsDirty() const { return FDirty; }
    bool IsSending() const { return FSending; }
    // The code of a list's selected entry, empty when none.
    static QString GetSelectedLanguage(const QComboBox& list);

    void reject() override; // not while a file is being sent

private:
    void BuildControls();
    void FillLists();
    void ApplyMode();
    void OnListChanged();
    QString BaseLanguage() const;
    QString TargetLanguage() const;
    bool CreateMode() const;
    QString Text(quint16 key) const;
    bool WriteFile(QString& path);
    void AskToSend(const QString& path, const QString& language);
    void SetInputsEnabled(bool enabled);

    TCorvaneTranslator& FTranslator;
    TTranslationPrompts& FPrompts;
    TSelfTranslateOptions FOptions;
    QNetworkAccessManager* FNetwork = nullptr;

    QRadioButton* rbCreateNew = nullptr;
    QRadioButton* rbEditExisting = nullptr;
    QComboBox* cbNewLanguage = nullptr;
    QLabel* laBasedOn = nullptr;
    QComboBox* cbExistingLanguage = nullptr;
    QPushButton* btLoad = nullptr;
    QLabel* laTranslation = nullptr;
    QTableWidget* sgTranslation = nullptr;
    QPushButton* btSave = nullptr;

    QHash<quint16, QString> FTexts;                               // current texts by key
    QHash<quint16, std::function<void(const QString&)>> FSetters; // key -> control
    QList<TTranslationRow> FRows;
    bool FDirty = false;
    bool FFilling = false;
    bool FSending = false;
    QString FSavedLanguage;
};

// Shows the editor modally. The code of the language saved, or language
// unchanged when the user closed it without saving.
QString ShowSelfTranslate(TCorvaneTranslator& translator, TTranslationPrompts& prompts,
                          const TSelfTranslateOptions& options, QWidget* parent = nullptr);

} // namespace ledgrin
