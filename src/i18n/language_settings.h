#pragma once

#include "i18n/translator.h"

namespace ledgrin {

class TStorage;

// The window's start: the process-wide translator (start-up choice made on
// first use), switched to the stored "language" when that differs, with
// userLanguageFolder put first in its search order (new files are saved there).
TCorvaneTranslator& StartTranslator(const TStorage& settings, const QString& userLanguageFolder);

// A language chosen from the Language menu: every window is translated again
// and the code is stored under "language". Nothing happens for the current
// language (letter case ignored); false then.
bool ChooseLanguage(TCorvaneTranslator& translator, TStorage& settings, const QString& code);

} // namespace ledgrin
