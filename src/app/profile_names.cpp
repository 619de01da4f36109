/*
 * Checks profile names and turns them into file paths in a profiles folder, lists the profiles
 * there and picks a free default name. IsSafeProfileName is the gate: ProfileFilePath gives an
 * empty path for a refused name, and ProfileExists and NextMappingName go through ProfileFilePath.
 * ListProfileNames drops listed names it refuses. ProfileFileErrorMessage maps a profile read
 * error to the text the user sees.
 */
#include "app/profile_names.h"

#include "app/messages.h"
#include "model/text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ledgrin {

bool IsSafeProfileName(const QString& name) {
    // Trimming only decides emptiness; a name with outer spaces passes and keeps them in its path.
    if (TrimText(name).isEmpty())
        return false;
    // Any "..", so "a..b" is refused too, not only "../x".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    // Codes below 32 and 127 are the ASCII control characters.
    return std::none_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

QString ProfileFilePath(const QString& folder, const QString& name) {
    if (!IsSafeProfileName(name))
        return QString();
    QString path = folder;
    // Folder "/p" and name "A" give "/p/A.csvmap"; an empty folder gives just "A.csvmap".
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name + ProfileExtension;
}

bool ProfileExists(const QString& folder, const QString& name) {
    const QString path = ProfileFilePath(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QStringList ListProfileNames(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QLatin1Char('*') + ProfileExtension},
                      QDir::Files | QDir::Readable | QDir::CaseSensitive, QDir::Unsorted);
    for (const QString& file : files) {
        // The filter is case-sensitive, so the last characters are exactly ".csvmap" and cutting
        // that length leaves the name.
        const QString name = file.left(file.size() - ProfileExtension.size());
        if (IsSafeProfileName(name))
            names.append(name);
    }
    return names;
}

QString NextMappingName(const QString& folder) {
    // Gaps are filled first: with Mapping1 and Mapping3 present this gives "Mapping2".
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Mapping") + QString::number(n);
        if (!ProfileExists(folder, name))
            return name;
    }
}

QString ProfileFileErrorMessage(TProfileFileError error) {
    switch (error) {
    case TProfileFileError::None:
        break;
    case TProfileFileError::CannotOpen:
        return msg::ProfileCannotOpen;
    case TProfileFileError::TooLarge:
        return msg::ProfileTooLarge;
    case TProfileFileError::NotText:
        return msg::ProfileNotText;
    case TProfileFileError::NoSettings:
        return msg::ProfileNoSettings;
    }
    return QString();
}

} // namespace ledgrin
