/*
 * Saves a column mapping as a named profile and proposes a name for it; TSession supplies the
 * profiles folder and takes the refreshed list, the selection and the reload.
 */
#include "app/profile_saving.h"

#include "app/app_storage.h"
#include "app/messages.h"
#include "app/profile_names.h"
#include "app/session.h"
#include "reading/profiles/csv_config_file.h"

namespace ledgrin {

QString ProposedProfileName(const TSession& session) {
    const QString current = session.CurrentProfileName();
    return current.isEmpty() ? NextMappingName(session.ProfilesFolder()) : current;
}

bool StoreProfile(TSession& session, const QString& name, const TCSVConfig& config) {
    const QString path = ProfileFilePath(session.ProfilesFolder(), name);
    // An empty path means IsSafeProfileName refused the name.
    if (path.isEmpty()) {
        session.ShowMessage(msg::BadProfileName, TMessageIcon::Error, name);
        return false;
    }
    if (!SaveCSVConfigFile(path, config)) {
        session.ShowMessage(msg::CannotSave, TMessageIcon::Error, path);
        return false;
    }
    // Set only after the file is written, so a failed save leaves the current profile as it was.
    AppStorage().WriteString(QStringLiteral("CurrentProfile"), name);
    session.UpdateProfileList();
    session.SelectProfile(name);
    return true;
}

bool SaveProfile(TSession& session, const QString& name, const TCSVConfig& config) {
    if (!StoreProfile(session, name, config))
        return false;
    session.ReloadCSVFile();
    return true;
}

} // namespace ledgrin
