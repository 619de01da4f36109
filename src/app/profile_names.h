#pragma once

#include "reading/profiles/csv_config_file.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

// Mapping profiles are the files <folder>/<name>.csvmap. A name comes from the
// command line, the settings file or the user, so it must stay a plain file
// name inside the profiles folder.

// The entry of the profile list that means "no profile: recognise the columns".
inline const QString AutoProfileEntry = QStringLiteral("[auto]");
inline const QString ProfileExtension = QStringLiteral(".csvmap");

// True when name can be a profile: not empty (after trimming), no "/" or "\",
// no "..", no control character.
bool IsSafeProfileName(const QString& name);

// folder + name + ".csvmap" (folder ends with a separator or not), or an empty
// text when the name is not safe. Never touches the disk.
QString ProfileFilePath(const QString& folder, const QString& name);

// True when name is safe and its profile file exists.
bool ProfileExists(const QString& folder, const QString& name);

// The names (file names without ".csvmap") of the profile files in folder, in
// the order the directory lists them.
QStringList ListProfileNames(const QString& folder);

// The message that says why a profile file gave no profile (empty for None).
QString ProfileFileErrorMessage(TProfileFileError error);

// "Mapping" followed by the smallest N >= 1 whose profile file does not exist.
QString NextMappingName(const QString& folder);

} // namespace ledgrin
