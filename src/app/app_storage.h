#pragma once

#include "app/storage.h"

#include <QString>

namespace ledgrin {

// The two process-wide settings stores. Both exist from first use to the end of
// the program and are flushed then. Until InitStorageFiles assigns their files,
// reads give defaults and writes do nothing.

// The program's own settings (Ledgrin.ini).
TStorage& AppStorage();
// The file shared by the maker's programs (vellumcore.ini). The program keeps
// no setting in it; its folder holds the profiles and the user's language files.
TStorage& CompanyStorage();

// Assigns both files below the user's configuration folder (XDG_CONFIG_HOME,
// else ~/.config), each tested on its own: base/<productName>.ini when that file
// exists, else base/Vellumcore/<productName>.ini, creating the folder Vellumcore
// when missing (a folder that cannot be made is not reported; the first write
// then fails). Likewise base/vellumcore.ini or base/Vellumcore/vellumcore.ini.
void InitStorageFiles(const QString& productName = QStringLiteral("Ledgrin"));

// The files the two stores would use, as InitStorageFiles chooses them (for
// the configuration folder as it is now); nothing is created.
QString AppStorageFileName(const QString& productName = QStringLiteral("Ledgrin"));
QString CompanyStorageFileName();

// Forgets both files without writing them, so that the next InitStorageFiles
// starts afresh (for tests that move XDG_CONFIG_HOME).
void ResetStorageFiles();

} // namespace ledgrin
