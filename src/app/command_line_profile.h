#pragma once

#include "app/messages.h"
#include "reading/profiles/csv_config.h"

#include <QString>

#include <optional>

namespace ledgrin {

// --save-profile NAME: the mapping a conversion used (the recognised one, or
// the selected profile as this run read it) kept as the profile file
// NAME.csvmap, so a file fixed once on the command line converts the same way
// when NAME is named again. The stored current profile is left alone.

// Why NAME cannot be a profile name; empty when it can.
QString CheckSaveProfileName(const QString& name);

// Saves mapping as the profile name in profilesFolder (replacing a file of
// that name). No mapping (no input gave a transaction): nothing is saved.
// Tells messages what failed, and with verbose what was saved. True when the
// profile was written.
bool SaveUsedMapping(const std::optional<TCSVConfig>& mapping, const QString& name,
                     const QString& profilesFolder, bool verbose, IMessageSink& messages);

} // namespace ledgrin
