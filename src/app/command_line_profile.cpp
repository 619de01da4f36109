/*
 * Validates a --save-profile name, and writes the mapping a conversion used as that profile's
 * file, reporting each outcome through the message sink.
 */
#include "app/command_line_profile.h"

#include "app/profile_names.h"
#include "reading/profiles/csv_config_file.h"

#include <QDir>

namespace ledgrin {

QString CheckSaveProfileName(const QString& name) {
    if (IsSafeProfileName(name))
        return QString();
    return QStringLiteral("--save-profile: \"%1\" cannot be a profile name (it must not be empty "
                          "or contain \"/\", \"\\\", \"..\" or control characters)")
        .arg(name);
}

bool SaveUsedMapping(const std::optional<TCSVConfig>& mapping, const QString& name,
                     const QString& profilesFolder, bool verbose, IMessageSink& messages) {
    if (!mapping) {
        messages.ShowAppMessage(
            {QStringLiteral("No profile was saved: no input gave a transaction."),
             TMessageIcon::Error, name});
        return false;
    }
    const QString path = ProfileFilePath(profilesFolder, name);
    // The profiles folder is created first, so saving also works when it does not exist yet. An
    // empty path from ProfileFilePath is treated as a failed save, with the reason from
    // SaveCSVConfigFile when there is one.
    QDir().mkpath(profilesFolder);
    QString why;
    if (path.isEmpty() || !SaveCSVConfigFile(path, *mapping, &why)) {
        messages.ShowAppMessage({msg::CannotSave, TMessageIcon::Error, path, why});
        return false;
    }
    // The success message appears only with verbose, and it shows the path with native separators.
    if (verbose)
        messages.ShowAppMessage({QStringLiteral("The column mapping is saved as the profile "
                                                "\"%1\" (%2).")
                                     .arg(name, QDir::toNativeSeparators(path)),
                                 TMessageIcon::Information, QString()});
    return true;
}

} // namespace ledgrin
