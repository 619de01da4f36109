#pragma once

#include "i18n/language_choices.h"

#include <functional>

class QAction;
class QMenu;

namespace ledgrin {

// Rebuilds the language entries of the Language menu from the model: the
// entries added last time go; the fixed entries (Add/Edit Translation, Submit
// selected translation and the separator under them) stay, and Submit is
// enabled as the model says. Choosing an entry whose code differs from the
// current one calls choose(code).
void FillLanguageMenu(QMenu& menu, const TLanguageMenu& model, QAction* submit,
                      const std::function<void(const QString& code)>& choose);

} // namespace ledgrin
