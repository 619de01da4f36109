#pragma once

#include "app/command_line.h"
#include "app/session_options.h"
#include "writing/ofx_options.h"

#include <QString>

namespace ledgrin {

// Puts the values of the command line's options into the session's options.
// False, with the reason in error, for a value that names nothing ("--target
// Quicken", "--year 19x"); options is then partly changed.
bool ApplyCommandLineOptions(const TCommandLineOptions& given, TSessionOptions& options,
                             QString& error);

// Hands the output options the command line gave to the writer's options; the
// others keep the writer's values. The target always goes to the writer, so
// grouping into statements and the written details follow the same target.
void ApplyCommandLineWriterOptions(const TCommandLineOptions& given, const TOutputOptions& output,
                                   TOFXOptions& writer);

} // namespace ledgrin
