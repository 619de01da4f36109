#pragma once

#include "app/command_line.h"
#include "reading/profiles/csv_config.h"

#include <QList>
#include <QString>

namespace ledgrin {

class TParsedAccount;
class TParsedTransaction;

// The account number, type and currency a run without a window gives the
// accounts it loaded, where the window has its account panel.

// A profile's "Output Account ID", "Output account Type" and "Output currency",
// each when set, for the accounts of the transactions read with it. The
// currency goes only to an account that has none from a currency column.
void ApplyProfileOutput(const TCSVConfig& profile, const QList<TParsedTransaction*>& transactions);

// The entry of CommandLineAccountTypes() --account-type names, in type (empty
// without the option); false, with the reason in error, when it names none.
bool CheckAccountType(const TCommandLineOptions& given, QString& type, QString& error);

// --account-id and --account-type for the one account that was loaded; they win
// over a profile's values. False, with the reason in error, when the type is
// not one of CommandLineAccountTypes() or the inputs hold more than one account.
bool ApplyAccountOptions(const TCommandLineOptions& given, const QList<TParsedAccount*>& accounts,
                         QString& error);

} // namespace ledgrin
