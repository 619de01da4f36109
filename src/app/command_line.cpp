/*
 * Parses the program's arguments against one option table, builds the --help text from that same
 * table, and keeps a process-wide consumed mark. ParseCommandLine walks the arguments once and
 * hands each option to Take, which writes through the table's member pointers into
 * TCommandLineOptions. Afterwards ActionOf picks the action from the flags, and ParseCommandLine
 * checks that the action fits the arguments. Whether a conversion becomes a window start depends
 * on IsCommandLineQuiet and the consumed mark, which ParseCommandLine itself sets for a
 * two-argument setup start.
 */
#include "app/command_line.h"

#include <QFileInfo>

namespace ledgrin {

namespace {

// Once set, it stays set until ResetCommandLineConsumed.
bool commandLineConsumed = false;

bool HasOfxExtension(const QString& path) {
    // Only the file name is tested, ignoring case: "Out.OFX" counts, while "x.ofx/out" does not.
    return QFileInfo(path).fileName().toLower().endsWith(QLatin1String(".ofx"));
}

// A failure keeps only the action and the reason; the options and arguments parsed so far are
// dropped.
TCommandLine Failed(const QString& error) {
    TCommandLine result;
    result.Action = TCommandAction::Error;
    result.Error = error;
    return result;
}

} // namespace

namespace {
using O = TCommandLineOptions;
// Each entry sets either Text or Flag: valued options leave Flag null, and flags put nullptr in
// Text. Take relies on this by testing Flag first.
constexpr TOptionInfo kOptions[] = {
    {"--preview", 0, nullptr, "print the transactions, tab-separated; write no OFX",
     TOptionValue::None, nullptr, &O::Preview},
    {"--show-mapping", 0, nullptr, "print the column mapping a conversion would use",
     TOptionValue::None, nullptr, &O::ShowMapping},
    {"--list-targets", 0, nullptr, "print the target applications --target accepts",
     TOptionValue::None, nullptr, &O::ListTargets},
    {"--list-profiles", 0, nullptr, "print the names of the saved profiles", TOptionValue::None,
     nullptr, &O::ListProfiles},
    {"--target", 0, "NAME", "target application (\"Regular OFX\", \"YNAB\", ...)",
     TOptionValue::Target, &O::Target},
    {"--encoding", 0, "NAME", "OFX encoding: Western, Unicode, Hebrew, Japanese",
     TOptionValue::Encoding, &O::Encoding},
    {"--currency", 0, "CODE", "default currency (USD, EUR, ...)", TOptionValue::Currency,
     &O::Currency},
    {"--force-currency", 0, nullptr, "use the default currency for every account",
     TOptionValue::None, nullptr, &O::ForceCurrency},
    {"--account-id", 0, "ID", "account number written for a file of one account",
     TOptionValue::Text, &O::AccountID},
    {"--account-type", 0, "TYPE",
     "account type for a file of one account: CHECKING, SAVINGS, CREDITCARD, CREDITLINE or "
     "INVESTMENT",
     TOptionValue::AccountType, &O::AccountType},
    {"--bank-id", 0, "ID", "bank ID written for bank accounts", TOptionValue::Text, &O::BankID},
    {"--branch-id", 0, "ID", "branch ID written for bank accounts", TOptionValue::Text,
     &O::BranchID},
    {"--balance", 0, "AMOUNT", "end balance written for every statement", TOptionValue::Text,
     &O::Balance},
    {"--deterministic-reference", 0, nullptr, "make references from date, amount and payee",
     TOptionValue::None, nullptr, &O::DeterministicReference},
    {"--date-format", 0, "FORMAT", "input dates: M/D/Y, D/M/Y or Y/M/D", TOptionValue::DateFormat,
     &O::DateFormat},
    {"--input-encoding", 0, "NAME", "[auto], UTF8, Western, Unicode, Polish, Hebrew, Japanese",
     TOptionValue::InputEncoding, &O::InputEncoding},
    {"--year", 0, "YYYY", "year for dates that have none", TOptionValue::Text, &O::Year},
    {"--parse-as-is", 0, nullptr, "the first line is data, not a header", TOptionValue::None,
     nullptr, &O::ParseAsIs},
    {"--positive-charges", 0, nullptr, "charges are positive in the statement: reverse signs",
     TOptionValue::None, nullptr, &O::PositiveCharges},
    {"--save-profile", 0, "NAME",
     "save the column mapping used for the last FILE as the profile NAME", TOptionValue::Text,
     &O::SaveProfile},
    {"--verbose", 'v', nullptr, "tell what was recognised in each file, and what was written",
     TOptionValue::None, nullptr, &O::Verbose},
    {"--help", 'h', nullptr, "print this text", TOptionValue::None, nullptr, &O::Help},
    {"--version", 'V', nullptr, "print the version", TOptionValue::None, nullptr, &O::Version},
};

const TOptionInfo* FindLong(const QString& name) {
    // The whole long name must match exactly, letter case included; prefixes such as "--targ" are
    // not accepted.
    for (const TOptionInfo& option : kOptions)
        if (name == QLatin1String(option.Long))
            return &option;
    return nullptr;
}

const TOptionInfo* FindShort(QChar letter) {
    // Entries whose Short is 0 are skipped, so no letter finds them.
    for (const TOptionInfo& option : kOptions)
        if (option.Short != 0 && letter == QLatin1Char(option.Short))
            return &option;
    return nullptr;
}

// Sets what option stands for; the value comes inline ("--name=value"), else
// from the next argument. An empty text when that worked, else why not.
QString Take(const TOptionInfo& option, const QString& spelled,
             const std::optional<QString>& inlineValue, const QStringList& args, qsizetype& i,
             TCommandLineOptions& options) {
    // A flag written as "--name=value" fails; a flag given twice simply stays set.
    if (option.Flag) {
        if (inlineValue)
            return QStringLiteral("option %1 takes no value").arg(spelled);
        options.*option.Flag = true;
        return QString();
    }
    // A repeated option overwrites its earlier value, and "--year=" keeps an empty text. Without
    // an inline value the next argument is taken even when it starts with '-', so "--target
    // --preview" sets Target to "--preview"; ++i moves the caller's loop past it.
    if (inlineValue)
        options.*option.Text = *inlineValue;
    else if (i + 1 < args.size())
        options.*option.Text = args.at(++i);
    else
        return QStringLiteral("option %1 needs a value").arg(spelled);
    return QString();
}

} // namespace

std::span<const TOptionInfo> CommandLineOptionTable() {
    return kOptions;
}

const QStringList& CommandLineAccountTypes() {
    static const QStringList types = {QStringLiteral("CHECKING"), QStringLiteral("SAVINGS"),
                                      QStringLiteral("CREDITCARD"), QStringLiteral("CREDITLINE"),
                                      QStringLiteral("INVESTMENT")};
    return types;
}

bool IsCommandLineConsumed() {
    return commandLineConsumed;
}
void MarkCommandLineConsumed() {
    commandLineConsumed = true;
}
void ResetCommandLineConsumed() {
    commandLineConsumed = false;
}

// "a.csv out.ofx" is quiet; "out.ofx" alone is not, since it is fewer than two arguments.
bool IsCommandLineQuiet(const QStringList& arguments) {
    if (commandLineConsumed)
        return false;
    return arguments.size() >= 2 && HasOfxExtension(arguments.last());
}

namespace {

// What the action options ask for; an error text when they cannot go together.
TCommandAction ActionOf(const TCommandLineOptions& o, QString& error) {
    // Help and Version win over every other action and over conflicts, so "--help --preview
    // --show-mapping" prints help.
    if (o.Help)
        return TCommandAction::Help;
    if (o.Version)
        return TCommandAction::Version;
    const std::pair<bool, const char*> actions[] = {{o.Preview, "--preview"},
                                                    {o.ShowMapping, "--show-mapping"},
                                                    {o.ListTargets, "--list-targets"},
                                                    {o.ListProfiles, "--list-profiles"}};
    QStringList given;
    for (const auto& [set, name] : actions)
        if (set)
            given.append(QLatin1String(name));
    // Only the first two given actions are named, in the order of this list: "--preview and
    // --list-targets cannot be used together".
    if (given.size() > 1) {
        error = QStringLiteral("%1 and %2 cannot be used together").arg(given.at(0), given.at(1));
        return TCommandAction::Error;
    }
    if (o.Preview)
        return TCommandAction::Preview;
    if (o.ShowMapping)
        return TCommandAction::ShowMapping;
    if (o.ListTargets)
        return TCommandAction::ListTargets;
    if (o.ListProfiles)
        return TCommandAction::ListProfiles;
    return TCommandAction::Convert;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& args) {
    TCommandLine result;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // "-" alone is standard input or output, an argument like a file name.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == kStandardStream) {
            result.Arguments.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString error;
        // A short option must be exactly two characters long, with no value attached.
        if (!arg.startsWith(QLatin1String("--"))) {
            // "-v": one letter; "-vh" and "-x" are not options of this program
            const TOptionInfo* option = arg.size() == 2 ? FindShort(arg.at(1)) : nullptr;
            if (!option)
                return Failed(QStringLiteral("unknown option %1").arg(arg));
            error = Take(*option, arg, std::nullopt, args, i, result.Options);
        } else {
            // "--name=value" or "--name value"
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            // Only the first '=' splits, so "--balance=a=b" gives the value "a=b".
            const QString name = eq < 0 ? arg : arg.left(eq);
            const std::optional<QString> inlineValue =
                eq < 0 ? std::nullopt : std::optional<QString>(arg.mid(eq + 1));
            const TOptionInfo* option = FindLong(name);
            if (!option)
                return Failed(QStringLiteral("unknown option %1").arg(name));
            error = Take(*option, name, inlineValue, args, i, result.Options);
        }
        if (!error.isEmpty())
            return Failed(error);
    }

    QString error;
    // The action is decided only after every argument is read, so the order of the options does
    // not matter.
    result.Action = ActionOf(result.Options, error);
    switch (result.Action) {
    case TCommandAction::Error:
        return Failed(error);
    case TCommandAction::ListTargets:
    case TCommandAction::ListProfiles:
        // A list action reads no file whose mapping could be saved.
        if (result.Options.SaveProfile)
            return Failed(QStringLiteral("--save-profile needs an input file"));
        break;
    case TCommandAction::Preview:
    case TCommandAction::ShowMapping: {
        const QString option = result.Action == TCommandAction::Preview
                                   ? QStringLiteral("--preview")
                                   : QStringLiteral("--show-mapping");
        if (result.Arguments.isEmpty())
            return Failed(QStringLiteral("%1 needs an input file").arg(option));
        // An .ofx last argument is refused because these actions write nothing.
        if (HasOfxExtension(result.Arguments.last()))
            return Failed(QStringLiteral("%1 writes no OFX file; leave out %2")
                              .arg(option, result.Arguments.last()));
        break;
    }
    case TCommandAction::Convert:
        // A setup start of a self-update that gets here did not finish (the
        // program entry runs it first), so the command line counts as consumed.
        if (args.size() == 2 && args.at(0) == QLatin1String("setup"))
            MarkCommandLineConsumed();
        // "-" last writes the OFX file to standard output.
        if (!IsCommandLineQuiet(result.Arguments) &&
            (IsCommandLineConsumed() || result.Arguments.size() < 2 ||
             result.Arguments.last() != kStandardStream))
            result.Action = TCommandAction::Window;
        // Under the consumed mark the window opens with no arguments at all.
        if (IsCommandLineConsumed())
            result.Arguments.clear();
        // The window has no use for it: a request to write a profile is not dropped unseen.
        if (result.Action == TCommandAction::Window && result.Options.SaveProfile &&
            !IsCommandLineConsumed())
            return Failed(QStringLiteral("--save-profile keeps the mapping of a conversion: name "
                                         "an OUTPUT.ofx (or \"-\") last, or use --preview"));
        break;
    default:
        break;
    }
    return result;
}

QStringList CommandLineSynopsis() {
    return {QStringLiteral("ledgrin [OPTION]... [PROFILE] FILE... OUTPUT.ofx"),
            QStringLiteral("ledgrin --preview [OPTION]... [PROFILE] FILE..."),
            QStringLiteral("ledgrin --show-mapping [OPTION]... [PROFILE] FILE"),
            QStringLiteral("ledgrin --list-targets | --list-profiles")};
}

QString CommandLineDescription() {
    return QStringLiteral(
        "Converts bank and credit-card statements (CSV, TXT, Excel) into one OFX file.\n"
        "PROFILE is the name of a saved column mapping (a file PROFILE.csvmap in the\n"
        "profiles folder); without it the stored current profile or the automatic\n"
        "recognition is used. A FILE of \"-\" is read from standard input; an OUTPUT of\n"
        "\"-\" writes the OFX file to standard output. Options not given take their\n"
        "values from the settings file (parsing), the profile (account and currency)\n"
        "or their start values (output). Warnings and messages go to standard error.\n");
}

QString CommandLineExitStatus() {
    return QStringLiteral(
        "Exit status: 0 when every input was read and transactions were written,\n"
        "1 when a conversion failed, 2 for a wrong command line.\n");
}

QString CommandLineUsage() {
    QString text;
    const QStringList synopsis = CommandLineSynopsis();
    // The first synopsis line gets "Usage: " and the rest are indented by seven spaces to line up
    // under it.
    for (qsizetype i = 0; i < synopsis.size(); ++i)
        text += (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + synopsis.at(i) +
                QLatin1Char('\n');
    text += QLatin1Char('\n') + CommandLineDescription() + QLatin1Char('\n');
    for (const TOptionInfo& option : kOptions) {
        QString spelled =
            option.Short ? QStringLiteral("-%1, ").arg(QLatin1Char(option.Short)) : QString();
        spelled += QLatin1String(option.Long);
        if (option.ValueName)
            spelled += QLatin1Char(' ') + QLatin1String(option.ValueName);
        // A width of -25 left-aligns the spelling in 25 columns; a longer spelling pushes the help
        // text right and is not cut.
        text += QStringLiteral("  %1 %2\n").arg(spelled, -25).arg(QLatin1String(option.Help));
    }
    // "--" has no table entry, so its line is added here.
    text += QStringLiteral("  %1 %2\n")
                .arg(QStringLiteral("--"), -25)
                .arg(QStringLiteral("end of options"));
    text += QLatin1Char('\n') + CommandLineExitStatus();
    return text;
}

} // namespace ledgrin
