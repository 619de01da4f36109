// The main window's Language menu, translation editor and update check.

#include "gui/main_window.h"

#include "app/app_storage.h"
#include "app/session.h"
#include "app/transaction_table_model.h"
#include "app/transaction_view.h"
#include "app/version.h"
#include "gui/dialog_seams.h"
#include "gui/translation/language_menu_filler.h"
#include "gui/translation/self_translate_dialog.h"
#include "gui/translation/translation_sending.h"
#include "gui/update/form_selfupdate.h"
#include "gui/update/update_check.h"
#include "i18n/language_choices.h"
#include "i18n/language_locale.h"
#include "i18n/language_settings.h"
#include "i18n/lookup_translatable.h"
#include "i18n/translation_upload.h"
#include "update/update_address.h"

#include <QHeaderView>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QTableView>
#include <QTimer>

namespace ledgrin {

namespace {

const QString kInternalName = QStringLiteral("Ledgrin");

} // namespace

void TfmMain::TranslateWindow(const TTextLookup& lookup) {
    ApplyTexts(lookup);
    FSession.View.SetTitleTranslator(lookup);
    FSession.View.RebuildTitles();
    FTransactionModel->RefreshHeader();
    // Captions of another length: the panels are fitted again once the
    // layouts have taken the new texts, and each column is made wide enough
    // for its new title (never narrower than the user left it).
    QTimer::singleShot(0, this, [this] {
        FitOutputPanel();
        QHeaderView* header = lvImport->horizontalHeader();
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, qMax(header->sectionSize(i), header->sectionSizeHint(i)));
    });
    // The update dialog reads its texts from the translator itself.
    for (TfmSelfUpdate* dialog : findChildren<TfmSelfUpdate*>())
        dialog->Translate();
}

void TfmMain::RefreshLanguageMenu() {
    ledgrin::FillLanguageMenu(*mnLanguage, BuildLanguageMenu(Translator(), KnownLocales()),
                              mnSubmitTranslation,
                              [this](const QString& code) { ChooseWindowLanguage(code); });
}

void TfmMain::ChooseWindowLanguage(const QString& code) {
    if (code.isEmpty())
        return;
    // The same language again still applies its file: the editor may have
    // just rewritten it.
    if (!ChooseLanguage(Translator(), AppStorage(), code))
        Translator().Translate(*FTranslatable);
}

void TfmMain::EditTranslation() {
    TSelfTranslateOptions options;
    options.Language = Translator().Language();
    options.InternalName = kInternalName;
    options.Version = applicationVersion();
    options.HomeAddress = ReadUpdateAddresses(AppStorage()).ProductUrl.toString();
    options.Upload = ReadTranslationUploadSettings(AppStorage());
    const QString saved = ShowSelfTranslate(Translator(), *FTranslationPrompts, options, this);
    ChooseWindowLanguage(saved);
}

void TfmMain::SubmitTranslation() {
    if (!FNetwork)
        FNetwork = new QNetworkAccessManager(this);
    SubmitSelectedTranslation(*FNetwork, *FTranslationPrompts, this, Translator(),
                              ReadTranslationUploadSettings(AppStorage()), kInternalName,
                              applicationVersion());
}

void TfmMain::CheckForUpdates() {
    RunUpdateCheck(this, *FWindowMessages);
}

} // namespace ledgrin
