#pragma once

#include "i18n/translation_upload.h"
#include "i18n/translator.h"

#include <functional>

class QNetworkAccessManager;
class QWidget;

namespace ledgrin {

class TTranslationPrompts;

// Sends a language file and tells the user how it went: "Received response:"
// and the server's answer, or "Unable to send the file." with a request to
// mail it to the support address. done(true) on success. Returns at once; the
// answer comes from the event loop, so no window is blocked meanwhile.
// texts: the section "TfmSelfTranslate" of the current language.
void SendLanguageFileTellingUser(QNetworkAccessManager& manager, TTranslationPrompts& prompts,
                                 QWidget* parent, const TTranslationUploadSettings& settings,
                                 const QString& type, const QString& version,
                                 const QString& language, const QString& fileName,
                                 const TTextLookup& texts, std::function<void(bool)> done = {});

// "Submit selected translation": sends the current language's file on disk.
void SubmitSelectedTranslation(QNetworkAccessManager& manager, TTranslationPrompts& prompts,
                               QWidget* parent, TCorvaneTranslator& translator,
                               const TTranslationUploadSettings& settings, const QString& type,
                               const QString& version, std::function<void(bool)> done = {});

} // namespace ledgrin
