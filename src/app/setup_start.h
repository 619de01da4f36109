#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

// The second half of a self-update: "ledgrin setup DEST" copies the running
// program over DEST and starts DEST.

// True for exactly two arguments of which the first is "setup" (exact case).
bool IsSetupStart(const QStringList& arguments);

// Copies ownProgram over destination (the atomic replacement of
// ReplaceProgramFile, keeping the old file as "_previous") when this user may
// write there; asks for no further rights.
bool CopyMe(const QString& ownProgram, const QString& destination);
// Starts the program at location when the file exists.
bool StartMe(const QString& location);

// Runs the setup start for arguments (see IsSetupStart) with ownProgram as the
// running program's file. True when DEST was replaced and started: the program
// then ends at once. False otherwise; for a setup start that could not finish
// the command line is marked consumed, so the program starts normally and
// ignores its arguments.
bool RunSetupStart(const QStringList& arguments, const QString& ownProgram);

} // namespace ledgrin
