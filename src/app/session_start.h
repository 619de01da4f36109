#pragma once

namespace ledgrin {

class TSession;

// The start of the window and of the quiet run alike, without any widget:
// opens the two settings files, restores the options the controls would show
// (a stored text that is not an entry selects the first entry), reads the three
// rule lists, sets the year box and the default year of dates to this year,
// marks the first run, places the profiles folder "CSV Mappings" beside the
// maker-wide settings file and selects the stored current profile when its
// file exists. The output options are restored too; a quiet run does not hand
// them to the writer.
void StartSession(TSession& session);

// What only a windowed start reads (after the command line's files were
// loaded): the remembered account IDs and account panel entries.
void RestoreRememberedAccounts(TSession& session);

// What closing the window stores, in the order it is stored (the window adds
// its own geometry, paths and editor heights): the options, the current
// profile, the cleaned-up rule lists and the remembered accounts.
void SaveSessionSettings(TSession& session);

} // namespace ledgrin
