#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace ledgrin {

// What a start of the program was asked to do.
enum class TCommandAction {
    Window,       // no quiet conversion: the window's start (input files, if any, loaded)
    Convert,      // quiet conversion: [PROFILE] INPUT... OUTPUT.ofx
    Preview,      // --preview: print the transaction list of [PROFILE] INPUT...
    ShowMapping,  // --show-mapping: print the column mapping of [PROFILE] INPUT
    ListTargets,  // --list-targets
    ListProfiles, // --list-profiles
    Help,         // --help, -h
    Version,      // --version, -V
    Error,        // an option that cannot be used; Error says why
};

// The values the options set, each only when given. They stand for what the
// window's controls would hold; what is not given comes from the settings
// (parsing options), the profile (account and currency) or the writer's start
// values (output options).
struct TCommandLineOptions {
    std::optional<QString> Target;        // --target NAME
    std::optional<QString> Encoding;      // --encoding NAME (OFX output)
    std::optional<QString> Currency;      // --currency CODE
    bool ForceCurrency = false;           // --force-currency
    std::optional<QString> BankID;        // --bank-id ID
    std::optional<QString> BranchID;      // --branch-id ID
    std::optional<QString> AccountID;     // --account-id ID
    std::optional<QString> AccountType;   // --account-type TYPE
    std::optional<QString> Balance;       // --balance AMOUNT (text as given)
    bool DeterministicReference = false;  // --deterministic-reference
    std::optional<QString> DateFormat;    // --date-format M/D/Y | D/M/Y | Y/M/D
    std::optional<QString> InputEncoding; // --input-encoding NAME
    std::optional<QString> Year;          // --year YYYY (text as given)
    bool ParseAsIs = false;               // --parse-as-is
    bool PositiveCharges = false;         // --positive-charges
    bool Verbose = false;                 // --verbose, -v
    std::optional<QString> SaveProfile;   // --save-profile NAME
    // The actions; ParseCommandLine turns them into TCommandLine::Action.
    bool Preview = false;
    bool ShowMapping = false;
    bool ListTargets = false;
    bool ListProfiles = false;
    bool Help = false;
    bool Version = false;
};

// What the value of an option is, for the shell's completion.
enum class TOptionValue {
    None,          // a flag
    Text,          // free text: nothing to offer
    Target,        // a target's name
    Encoding,      // an OFX encoding
    Currency,      // a currency code
    DateFormat,    // M/D/Y, D/M/Y, Y/M/D
    InputEncoding, // an input encoding entry
    AccountType,   // CHECKING, SAVINGS, ...
};

// One option of the command line. This table is the one description that the
// parser, --help, the manual page and the shell completion are all made from.
struct TOptionInfo {
    const char* Long;      // "--target"
    char Short;            // 'v' for -v, or 0
    const char* ValueName; // "NAME"; nullptr for a flag
    const char* Help;      // one line of --help
    TOptionValue Value;
    std::optional<QString> TCommandLineOptions::*Text = nullptr; // where a value goes
    bool TCommandLineOptions::*Flag = nullptr;                   // the flag it sets
};

// Every option, in the order --help lists them.
std::span<const TOptionInfo> CommandLineOptionTable();

// The account types --account-type accepts.
const QStringList& CommandLineAccountTypes();

// A parsed command line. Arguments are the program's positional arguments: an
// optional profile name, input files and, for a conversion, the output file
// last ("-": standard input as an input, standard output as the output).
// Options may stand anywhere before "--"; everything after "--" is an argument.
struct TCommandLine {
    TCommandAction Action = TCommandAction::Window;
    QStringList Arguments;
    TCommandLineOptions Options;
    QString Error;
};

// A conversion's output written to standard output: "-" last.
inline const QString kStandardStream = QStringLiteral("-");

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

// The synopsis lines ("ledgrin [OPTION]... [PROFILE] FILE... OUTPUT.ofx"), the
// description and the exit statuses, shared by --help and the manual page.
QStringList CommandLineSynopsis();
QString CommandLineDescription();
QString CommandLineExitStatus();

} // namespace ledgrin
