/*
 * Sends a language file to the upload service and tells the user the outcome through the prompts
 * seam. SendLanguageFileTellingUser builds the upload request, shows the failure message at once
 * when none can be built, and otherwise hands it to SendLanguageFile, whose callback shows the
 * server's answer or the failure message and then calls done. SubmitSelectedTranslation supplies
 * the translator's current language, that language's file name and the editor's text section.
 */
#include "gui/translation/translation_sending.h"

#include "gui/translation/translation_prompts.h"
#include "i18n/language_file.h"

#include <QPointer>
#include <QWidget>

namespace ledgrin {

namespace {

// Two lines: text 32014, then text 32015 with fileName and supportEmail passed to FillPlaceholders
// for its two %s.
QString FailureMessage(const TTextLookup& texts, const QString& fileName,
                       const QString& supportEmail) {
    return texts(32014, QStringLiteral("Unable to send the file.")) + u'\n' +
           FillPlaceholders(
               texts(32015, QStringLiteral("Please send the file %s by e-mail to %s.")),
               {fileName, supportEmail});
}

} // namespace

void SendLanguageFileTellingUser(QNetworkAccessManager& manager, TTranslationPrompts& prompts,
                                 QWidget* parent, const TTranslationUploadSettings& settings,
                                 const QString& type, const QString& version,
                                 const QString& language, const QString& fileName,
                                 const TTextLookup& texts, std::function<void(bool)> done) {
    const auto request = MakeTranslationUploadRequest(type, version, language, fileName);
    // No request could be built: the user gets the failure message straight away, done receives
    // false, and nothing is sent.
    if (!request) {
        prompts.ShowMessage(parent, FailureMessage(texts, fileName, settings.SupportEmail));
        if (done)
            done(false);
        return;
    }
    // The QPointer becomes null if parent is destroyed before the server answers, which the
    // callback checks.
    QPointer<QWidget> guard(parent);
    SendLanguageFile(
        manager, settings, *request,
        [&prompts, guard, hadParent = parent != nullptr, settings, fileName, texts,
         done](const TTranslationUploadResult& result) {
            // hadParent tells a null parent from a deleted one: with no parent from the start the
            // message is still shown without one, but once the asking window is gone both the
            // message and done are skipped.
            if (hadParent && !guard)
                return; // the window asking is gone
            if (result.Ok)
                prompts.ShowMessage(guard, texts(32013, QStringLiteral("Received response:")) +
                                               u'\n' + result.Body);
            else
                prompts.ShowMessage(guard, FailureMessage(texts, fileName, settings.SupportEmail));
            if (done)
                done(result.Ok);
        });
}

void SubmitSelectedTranslation(QNetworkAccessManager& manager, TTranslationPrompts& prompts,
                               QWidget* parent, TCorvaneTranslator& translator,
                               const TTranslationUploadSettings& settings, const QString& type,
                               const QString& version, std::function<void(bool)> done) {
    const QString language = translator.Language();
    SendLanguageFileTellingUser(manager, prompts, parent, settings, type, version, language,
                                translator.GetFileName(language),
                                translator.SectionLookup(QStringLiteral("TfmSelfTranslate")),
                                std::move(done));
}

} // namespace ledgrin
