#pragma once

#include "app/window_texts.h"

#include <QString>

namespace ledgrin {

// A context hint: the explanation and, for some, an address the help panel's
// button opens (none of the built-in hints carries one).
struct THintPackage {
    QString Hint;
    QString ButtonURL;
};

// The hint for a control by its object name: the first key of the hint table
// that the name contains, letter case ignored ("edOFXBankID" -> "BankID").
// Empty for an empty name, no key, or the "Currency" key (which stops the
// search without a hint).
THintPackage GetHint(const QString& controlName, const TTextLookup& lookup = BuiltInText);

// The text the help panel shows for a control: its hint, else the general text.
QString HelpPanelText(const QString& controlName, const TTextLookup& lookup = BuiltInText);

} // namespace ledgrin
