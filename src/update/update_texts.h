#pragma once

#include <QString>

#include <functional>

namespace ledgrin {

// Every caption and message of the self-update, keyed as the language files
// know them: the offer dialog in the section "TfmSelfUpdate", the messages of
// the check in "TfmUpdateCheck".
enum class TUpdateText {
    DialogCaption, // TfmSelfUpdate 12001 "Auto Update"
    NewVersion,    // TfmSelfUpdate 12002 "New version %s is available!"
    Details,       // TfmSelfUpdate 12003 "Additional details:"
    UpdateNow,     // TfmSelfUpdate 12004 "Update Now"
    Later,         // TfmSelfUpdate 12005 "Later"
    UpToDate,      // TfmUpdateCheck 64001 "The application is up to date"
    NotAvailable,  // TfmUpdateCheck 64002 "Updates are not available at this moment"
    CheckFailed,   // TfmUpdateCheck 64003 "Could not check for updates"
    SystemInstall, // TfmUpdateCheck 64004 (%s: the new version)
    RestartByHand, // TfmUpdateCheck 64005
    Downloading,   // TfmUpdateCheck 64006 "Downloading the new version" (the progress bar)
};

struct TUpdateTextEntry {
    TUpdateText Id;
    const char* Section;
    int Key;
    const char* English;
};

// The table, in the order of TUpdateText.
const TUpdateTextEntry& UpdateTextEntry(TUpdateText id);

// Gives a translation for (section, key), or english when there is none.
using TUpdateTextLookup =
    std::function<QString(const QString& section, int key, const QString& english)>;

// The text in the current language: what the installed lookup gives, else the
// English text. "%s" in a text stands for the value the caller puts in.
QString UpdateText(TUpdateText id);
// Installs the translator's lookup (an empty one goes back to English).
void SetUpdateTextLookup(TUpdateTextLookup lookup);

} // namespace ledgrin
