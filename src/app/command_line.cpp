#include "app/command_line.h"

#include <QFileInfo>

namespace ledgrin {

namespace {

bool commandLineConsumed = false;

// An option that takes a value: its name and where the value goes.
struct TValueOption {
    const char* Name;
    std::optional<QString> TCommandLineOptions::*Field;
};

constexpr TValueOption ValueOptions[] = {
    {"--target", &TCommandLineOptions::Target},
    {"--encoding", &TCommandLineOptions::Encoding},
    {"--currency", &TCommandLineOptions::Currency},
    {"--bank-id", &TCommandLineOptions::BankID},
    {"--branch-id", &TCommandLineOptions::BranchID},
    {"--balance", &TCommandLineOptions::Balance},
    {"--date-format", &TCommandLineOptions::DateFormat},
    {"--input-encoding", &TCommandLineOptions::InputEncoding},
    {"--year", &TCommandLineOptions::Year},
};

struct TFlagOption {
    const char* Name;
    bool TCommandLineOptions::*Field;
};

constexpr TFlagOption FlagOptions[] = {
    {"--force-currency", &TCommandLineOptions::ForceCurrency},
    {"--deterministic-reference", &TCommandLineOptions::DeterministicReference},
    {"--parse-as-is", &TCommandLineOptions::ParseAsIs},
    {"--positive-charges", &TCommandLineOptions::PositiveCharges},
};

bool HasOfxExtension(const QString& path) {
    return QFileInfo(path).fileName().toLower().endsWith(QLatin1String(".ofx"));
}

TCommandLine Failed(const QString& error) {
    TCommandLine result;
    result.Action = TCommandAction::Error;
    result.Error = error;
    return result;
}

} // namespace

bool IsCommandLineConsumed() {
    return commandLineConsumed;
}
void MarkCommandLineConsumed() {
    commandLineConsumed = true;
}
void ResetCommandLineConsumed() {
    commandLineConsumed = false;
}

bool IsCommandLineQuiet(const QStringList& arguments) {
    if (commandLineConsumed)
        return false;
    return arguments.size() >= 2 && HasOfxExtension(arguments.last());
}

TCommandLine ParseCommandLine(const QStringList& args) {
    TCommandLine result;
    bool help = false, version = false, preview = false, showMapping = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            result.Arguments.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value"
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        const std::optional<QString> inlineValue =
            eq < 0 ? std::nullopt : std::optional<QString>(arg.mid(eq + 1));

        bool known = false;
        for (const TValueOption& option : ValueOptions) {
            if (name != QLatin1String(option.Name))
                continue;
            known = true;
            if (inlineValue) {
                result.Options.*option.Field = *inlineValue;
            } else if (i + 1 < args.size()) {
                result.Options.*option.Field = args.at(++i);
            } else {
                return Failed(QStringLiteral("option %1 needs a value").arg(name));
            }
        }
        for (const TFlagOption& option : FlagOptions) {
            if (name != QLatin1String(option.Name))
                continue;
            known = true;
            if (inlineValue)
                return Failed(QStringLiteral("option %1 takes no value").arg(name));
            result.Options.*option.Field = true;
        }
        if (known)
            continue;
        if (inlineValue)
            return Failed(QStringLiteral("unknown option %1").arg(arg));
        if (name == QLatin1String("--help"))
            help = true;
        else if (name == QLatin1String("--version"))
            version = true;
        else if (name == QLatin1String("--preview"))
            preview = true;
        else if (name == QLatin1String("--show-mapping"))
            showMapping = true;
        else
            return Failed(QStringLiteral("unknown option %1").arg(arg));
    }

    if (help) {
        result.Action = TCommandAction::Help;
    } else if (version) {
        result.Action = TCommandAction::Version;
    } else if (preview && showMapping) {
        return Failed(QStringLiteral("--preview and --show-mapping cannot be used together"));
    } else if (preview || showMapping) {
        if (result.Arguments.isEmpty())
            return Failed(
                QStringLiteral("%1 needs an input file")
                    .arg(preview ? QStringLiteral("--preview") : QStringLiteral("--show-mapping")));
        if (HasOfxExtension(result.Arguments.last()))
            return Failed(
                QStringLiteral("%1 writes no OFX file; leave out %2")
                    .arg(preview ? QStringLiteral("--preview") : QStringLiteral("--show-mapping"),
                         result.Arguments.last()));
        result.Action = preview ? TCommandAction::Preview : TCommandAction::ShowMapping;
    } else {
        // A setup start of a self-update that gets here did not finish (the
        // program entry runs it first), so the command line counts as consumed.
        if (args.size() == 2 && args.at(0) == QLatin1String("setup"))
            MarkCommandLineConsumed();
        result.Action =
            IsCommandLineQuiet(result.Arguments) ? TCommandAction::Convert : TCommandAction::Window;
        if (IsCommandLineConsumed())
            result.Arguments.clear();
    }
    return result;
}

QString CommandLineUsage() {
    return QStringLiteral(
        "Usage: ledgrin [OPTION]... [PROFILE] FILE... OUTPUT.ofx\n"
        "       ledgrin --preview [OPTION]... [PROFILE] FILE...\n"
        "       ledgrin --show-mapping [OPTION]... [PROFILE] FILE\n"
        "\n"
        "Converts bank and credit-card statements (CSV, TXT, Excel) into one OFX file.\n"
        "PROFILE is the name of a saved column mapping (a file PROFILE.csvmap in the\n"
        "profiles folder); without it the stored current profile or the automatic\n"
        "recognition is used. Options not given take their values from the settings\n"
        "file (parsing) or their start values (output).\n"
        "\n"
        "  --preview                 print the transactions, tab-separated; write no OFX\n"
        "  --show-mapping            print the column mapping a conversion would use\n"
        "  --target NAME             target application (\"Regular OFX\", \"YNAB\", ...)\n"
        "  --encoding NAME           OFX encoding: Western, Unicode, Hebrew, Japanese\n"
        "  --currency CODE           default currency (USD, EUR, ...)\n"
        "  --force-currency          use the default currency for every account\n"
        "  --bank-id ID              bank ID written for bank accounts\n"
        "  --branch-id ID            branch ID written for bank accounts\n"
        "  --balance AMOUNT          end balance written for every statement\n"
        "  --deterministic-reference make references from date, amount and payee\n"
        "  --date-format FORMAT      input dates: M/D/Y, D/M/Y or Y/M/D\n"
        "  --input-encoding NAME     [auto], UTF8, Western, Unicode, Polish, Hebrew, Japanese\n"
        "  --year YYYY               year for dates that have none\n"
        "  --parse-as-is             the first line is data, not a header\n"
        "  --positive-charges        charges are positive in the statement: reverse signs\n"
        "  --help                    print this text\n"
        "  --version                 print the version\n"
        "  --                        end of options\n"
        "\n"
        "Exit status: 0 when every input was read and transactions were written,\n"
        "1 when a conversion failed, 2 for a wrong command line.\n");
}

} // namespace ledgrin
