/*
 * Holds the English text and language-file key of every self-update caption and message. An id is
 * resolved through a lookup the program can install at any time, falling back to English.
 */
#include "update/update_texts.h"

#include <iterator>

namespace ledgrin {

namespace {

// Rows must stay in the order of TUpdateText because UpdateTextEntry indexes the array by the
// enumerator's value. The static_assert catches only a mismatch in count.
const TUpdateTextEntry kTexts[] = {
    {TUpdateText::DialogCaption, "TfmSelfUpdate", 12001, "Auto Update"},
    {TUpdateText::NewVersion, "TfmSelfUpdate", 12002, "New version %s is available!"},
    {TUpdateText::Details, "TfmSelfUpdate", 12003, "Additional details:"},
    {TUpdateText::UpdateNow, "TfmSelfUpdate", 12004, "Update Now"},
    {TUpdateText::Later, "TfmSelfUpdate", 12005, "Later"},
    {TUpdateText::UpToDate, "TfmUpdateCheck", 64001, "The application is up to date"},
    {TUpdateText::NotAvailable, "TfmUpdateCheck", 64002,
     "Updates are not available at this moment"},
    {TUpdateText::CheckFailed, "TfmUpdateCheck", 64003, "Could not check for updates"},
    {TUpdateText::SystemInstall, "TfmUpdateCheck", 64004,
     "Version %s is available. This copy of the program was installed for all users: please "
     "update it through the package manager that installed it."},
    {TUpdateText::RestartByHand, "TfmUpdateCheck", 64005,
     "The new version is installed. Please start the program again."},
    {TUpdateText::Downloading, "TfmUpdateCheck", 64006, "Downloading the new version"},
};

TUpdateTextLookup& Lookup() {
    // A function-local static, so the lookup exists and starts empty before any caller installs
    // one.
    static TUpdateTextLookup lookup;
    return lookup;
}

} // namespace

const TUpdateTextEntry& UpdateTextEntry(TUpdateText id) {
    static_assert(std::size(kTexts) == size_t(TUpdateText::Downloading) + 1);
    return kTexts[size_t(id)];
}

QString UpdateText(TUpdateText id) {
    const TUpdateTextEntry& entry = UpdateTextEntry(id);
    const QString english = QString::fromUtf8(entry.English);
    if (!Lookup())
        return english;
    const QString text = Lookup()(QString::fromLatin1(entry.Section), entry.Key, english);
    // An empty translation is treated as missing, so a lookup that returns nothing for an unknown
    // key still yields the English text.
    return text.isEmpty() ? english : text;
}

void SetUpdateTextLookup(TUpdateTextLookup lookup) {
    Lookup() = std::move(lookup);
}

} // namespace ledgrin
