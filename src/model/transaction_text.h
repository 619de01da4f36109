#pragma once

#include <QString>

namespace ledgrin {

// Statement text as the model stores it: every middle dot (U+00B7) and bullet
// (U+2022) becomes a hyphen and every left single quotation mark (U+2018) an
// apostrophe; all other characters stay. Never fails; an empty text stays empty.
QString CleanTransactionText(const QString& s);

// A tag list as the model stores it: cleaned, then every comma with the blanks
// next to it becomes " /" (‘Food, Travel ,Home’ → ‘Food /Travel /Home’).
QString NormaliseTagText(const QString& s);

} // namespace ledgrin
