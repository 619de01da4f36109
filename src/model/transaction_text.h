#pragma once

#include "model/packed_text.h"

#include <QString>
#include <QStringView>

namespace ledgrin {

// Statement text as the model stores it: every middle dot (U+00B7) and bullet
// (U+2022) becomes a hyphen and every left single quotation mark (U+2018) an
// apostrophe; all other characters stay. Never fails; an empty text stays empty.
QString CleanTransactionText(const QString& s);

// out = CleanTransactionText(s), in one pass over s for nearly every text (one
// without a unit from U+00B7 up). s may view out's own text.
void StoreCleanTransactionText(QStringView s, TPackedText& out);

// A tag list as the model stores it: cleaned, then every comma with the blanks
// next to it becomes " /" (‘Food, Travel ,Home’ → ‘Food /Travel /Home’).
QString NormaliseTagText(const QString& s);

} // namespace ledgrin
