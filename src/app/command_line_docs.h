#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

// The manual page and the shell completion of the `ledgrin` program, both made
// from the command line's option table (app/command_line.h), like --help. The
// build runs a small generator that prints them; `cmake --install` installs
// them with the program.

// The manual page, ledgrin(1), in roff (man) markup.
QString ManualPage(const QString& version);

// A bash completion script: options, the values of the options that take one
// from a list (targets, encodings, currencies, date formats, account types),
// file names and saved profiles.
QString BashCompletion();

} // namespace ledgrin
