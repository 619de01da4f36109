#pragma once

#include "app/messages.h"

#include <QStringList>

#include <cstdio>
#include <functional>

namespace ledgrin {

// Exit statuses of the program.
enum TExitStatus : int {
    ExitSuccess = 0, // every input was read and transactions were written
    ExitFailure = 1, // an input could not be read or gave nothing, or the save failed
    ExitUsage = 2,   // the command line cannot be used
};

// Called when a run that loaded files is over: everything is written and
// flushed, the settings files included, and the session with its transactions
// still exists. A program that ends at this point may skip destroying it.
using TRunFinished = std::function<void(int status)>;

// The program for a command line (without the program's own name): help,
// version, the lists, the quiet conversion, --preview and --show-mapping.
// Messages and warnings go to messages; printed results (and an OFX file for
// "-") to out; a statement named "-" comes from in. Returns the exit status
// (also given to finished, when set, before the session is destroyed). Needs
// no display.
int RunLedgrin(const QStringList& args, IMessageSink& messages, std::FILE* out = stdout,
               std::FILE* err = stderr, const TRunFinished& finished = {}, std::FILE* in = stdin);

} // namespace ledgrin
