/*
 * Ties the process translator to the stored "language" setting. StartTranslator applies the stored
 * choice once when a window starts, and ChooseLanguage changes and stores it later.
 */
#include "i18n/language_settings.h"

#include "app/storage.h"

namespace ledgrin {

namespace {

const QString kLanguageKey = QStringLiteral("language");

} // namespace

TCorvaneTranslator& StartTranslator(const TStorage& settings, const QString& userLanguageFolder) {
    TCorvaneTranslator& translator = Translator();
    // The current language is the default, so a missing key leads to no switch.
    const QString stored = settings.ReadString(kLanguageKey, translator.Language());
    if (!stored.isEmpty() && stored != translator.Language())
        translator.SetLanguage(stored);
    translator.AddPathFront(userLanguageFolder);
    return translator;
}

bool ChooseLanguage(TCorvaneTranslator& translator, TStorage& settings, const QString& code) {
    if (code.compare(translator.Language(), Qt::CaseInsensitive) == 0)
        return false;
    translator.SetLanguage(code);
    // The code is stored as given, and only after every window has been translated again.
    settings.WriteString(kLanguageKey, code);
    return true;
}

} // namespace ledgrin
