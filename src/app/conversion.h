#pragma once

#include "app/session_options.h"
#include "writing/ofx_options.h"

#include <QString>

namespace ledgrin {

class TSession;

// The name the save dialog proposes for the file in the file box: its name
// without extension and ".ofx" (bank.csv and bank.march.csv give bank.ofx;
// "file1.ofx" for an empty box). When that is the file box's own file name,
// "-new" goes before ".ofx".
QString ProposedOutputName(const QString& fileBoxPath);

// path with its extension replaced by ".ofx" (export.qfx gives export.ofx; a
// name without extension gets one).
QString WithOfxExtension(const QString& path);

// Hands the output panel to the writer's options, in the order the writer
// expects.
void ApplyOutputOptions(const TOutputOptions& output, TOFXOptions& writer);

// Writes the ticked rows of the session's list, in display order, as an OFX
// file: grouped into statements by the same target the writer writes for. On
// failure the user is told "Cannot save to this file" with the reason (no
// space, no permission, a folder in the way) and false comes back; an existing
// file is then left as it was. A path that is not a regular file (a device, a
// pipe, or a link to one) is refused before anything is written.
bool SaveSessionOFX(TSession& session, const QString& fileName);

// The Convert command after the save dialog: nothing (false) without a ticked
// row; else the options go to the session's writer, the file (with its extension made
// ".ofx") is saved, and the account IDs the user entered are remembered.
bool ConvertSession(TSession& session, const QString& chosenFileName);

} // namespace ledgrin
