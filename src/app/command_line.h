#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ledgrin {

// What a start of the program was asked to do.
enum class TCommandAction {
    Window,      // no quiet conversion: the window's start (input files, if any, loaded)
    Convert,     // quiet conversion: [PROFILE] INPUT... OUTPUT.ofx
    Preview,     // --preview: print the transaction list of [PROFILE] INPUT...
    ShowMapping, // --show-mapping: print the column mapping of [PROFILE] INPUT
    Help,        // --help
    Version,     // --version
    Error,       // an option that cannot be used; Error says why
};

// The values the `--` options set, each only when given. They stand for what
// the window's controls would hold; what is not given comes from the settings
// (parsing options) or the writer's start values (output options).
struct TCommandLineOptions {
    std::optional<QString> Target;        // --target NAME
    std::optional<QString> Encoding;      // --encoding NAME (OFX output)
    std::optional<QString> Currency;      // --currency CODE
    bool ForceCurrency = false;           // --force-currency
    std::optional<QString> BankID;        // --bank-id ID
    std::optional<QString> BranchID;      // --branch-id ID
    std::optional<QString> Balance;       // --balance AMOUNT (text as given)
    bool DeterministicReference = false;  // --deterministic-reference
    std::optional<QString> DateFormat;    // --date-format M/D/Y | D/M/Y | Y/M/D
    std::optional<QString> InputEncoding; // --input-encoding NAME
    std::optional<QString> Year;          // --year YYYY (text as given)
    bool ParseAsIs = false;               // --parse-as-is
    bool PositiveCharges = false;         // --positive-charges
};

// A parsed command line. Arguments are the program's positional arguments: an
// optional profile name, input files and, for a conversion, the output file
// last. Options may stand anywhere before "--"; everything after "--" is an
// argument.
struct TCommandLine {
    TCommandAction Action = TCommandAction::Window;
    QStringList Arguments;
    TCommandLineOptions Options;
    QString Error;
};

// True when the arguments ask for a quiet conversion: at least two of them and
// the last one's extension is ".ofx" in any letter case. Always false while the
// command line is marked consumed.
bool IsCommandLineQuiet(const QStringList& arguments);

// The consumed mark: while set, the program ignores its arguments (a setup
// start that could not finish sets it). For tests, ResetCommandLineConsumed.
bool IsCommandLineConsumed();
void MarkCommandLineConsumed();
void ResetCommandLineConsumed();

// Splits args (without the program name) into options and arguments and
// decides the action. Values are checked for form only (a missing value, an
// unknown option); whether a target or currency exists is checked when used.
TCommandLine ParseCommandLine(const QStringList& args);

// The text --help prints.
QString CommandLineUsage();

} // namespace ledgrin
