/*
 * Runs the program for one command line without a window. RunLedgrin answers help, version and the
 * lists itself and hands conversion, preview and mapping display to RunSession, which builds a
 * session whose messages go through TRenamingMessages. SessionOutcome checks the options, replaces
 * "-" arguments with files in a temporary folder and checks a named profile. It then loads the
 * inputs through hooks that remember the mapping used, apply profile output settings and report
 * each input, and finally writes or prints the result and picks the exit status. The temporary
 * folder exists only while SessionOutcome runs.
 */
#include "app/program.h"

#include "app/app_storage.h"
#include "app/command_line.h"
#include "app/command_line_accounts.h"
#include "app/command_line_load.h"
#include "app/command_line_options.h"
#include "app/command_line_profile.h"
#include "app/command_line_report.h"
#include "app/messages.h"
#include "app/profile_names.h"
#include "app/session.h"
#include "app/session_start.h"
#include "app/setup_start.h"
#include "app/standard_streams.h"
#include "app/transaction_view_text.h"
#include "app/version.h"
#include "model/parsed_transaction.h"
#include "reading/profiles/csv_config_file.h"
#include "reading/text/text_decoding.h"
#include "writing/ofx_targets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ledgrin {

namespace {

// Flushed at once, so text reaches each stream in the order of the calls, even when out and err go
// to one terminal.
void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// An error "x" prints "ledgrin: x" and the help hint on err, and the run ends with status 2.
int UsageError(std::FILE* err, const QString& error) {
    Print(err, QStringLiteral("ledgrin: %1\nTry 'ledgrin --help'\n").arg(error));
    return ExitUsage;
}

int Outcome(const TCommandLineLoad& load) {
    // Both must hold: two inputs where one fails give ExitFailure even if the other gave 50
    // transactions.
    return load.FailedInputs == 0 && load.Transactions > 0 ? ExitSuccess : ExitFailure;
}

// The streams of a run.
struct TStreams {
    std::FILE* In;
    std::FILE* Out;
    std::FILE* Err;
};

// A run's "-" arguments replaced by files in folder: the output (last, for a
// conversion) and the one input read from standard input. An error text when
// that cannot be done.
QString ReplaceStandardStreams(QStringList& arguments, TCommandAction action, std::FILE* in,
                               const QString& folder, TRenamingMessages& messages) {
    // The output "-" is replaced first and only for a conversion with an input and an output, so
    // any "-" left after this is an input.
    if (action == TCommandAction::Convert && arguments.size() >= 2 &&
        arguments.last() == kStandardStream)
        arguments.last() = folder + QStringLiteral("/stdout.ofx");
    // "in.csv - -" for a conversion leaves one "-" here and is accepted; "- - out.ofx" is refused.
    if (arguments.count(kStandardStream) > 1)
        return QStringLiteral("standard input (\"-\") can be read only once");
    const qsizetype at = arguments.indexOf(kStandardStream);
    if (at < 0)
        return QString();
    // Standard input is copied into a file in folder, up to MaxStatementFileBytes; an empty path
    // means it could not be kept.
    const QString path = SaveStandardInput(in, folder, MaxStatementFileBytes);
    if (path.isEmpty())
        return QStringLiteral("standard input cannot be kept in %1").arg(folder);
    arguments[at] = path;
    // Messages about this input then name "standard input" instead of the temporary path.
    messages.Rename(path, QStringLiteral("standard input"));
    return QString();
}

int SessionOutcome(TSession& session, const TCommandLine& command, TRenamingMessages& messages,
                   const TStreams& streams) {
    // Rule rows without a value change nothing and a run without a window never
    // stores them.
    session.AddRuleRowsAfterLoad = false;
    StartSession(session);
    QString error;
    QString accountType;
    if (!ApplyCommandLineOptions(command.Options, session.Options, error) ||
        !CheckAccountType(command.Options, accountType, error))
        return UsageError(streams.Err, error);
    if (command.Options.SaveProfile) {
        error = CheckSaveProfileName(*command.Options.SaveProfile);
        if (!error.isEmpty())
            return UsageError(streams.Err, error);
    }

    QStringList arguments = command.Arguments;
    // Taken from arguments before "-" is replaced, since afterwards the last argument is a file
    // path.
    const bool toStandardOutput = command.Action == TCommandAction::Convert &&
                                  arguments.size() >= 2 && arguments.last() == kStandardStream;
    // The folder and the files made for "-" are removed when this object is destroyed at return;
    // its validity matters only when "-" is used.
    QTemporaryDir streamsFolder;
    if (arguments.contains(kStandardStream)) {
        if (!streamsFolder.isValid())
            return UsageError(streams.Err, QStringLiteral("no temporary folder for \"-\""));
        error = ReplaceStandardStreams(arguments, command.Action, streams.In, streamsFolder.path(),
                                       messages);
        if (!error.isEmpty())
            return UsageError(streams.Err, error);
    }

    const TCommandLineLoad parts = SplitCommandLine(arguments, session.ProfilesFolder());
    // The message names the last argument as the user typed it ("-" rather than the temporary
    // path).
    if (command.Action == TCommandAction::Convert && parts.Output.isEmpty())
        return UsageError(
            streams.Err,
            QStringLiteral("no input file is named before %1").arg(command.Arguments.last()));
    if (parts.Inputs.isEmpty())
        return UsageError(streams.Err, QStringLiteral("no input file is named"));
    if (command.Action == TCommandAction::ShowMapping && parts.Inputs.size() != 1)
        return UsageError(streams.Err, QStringLiteral("--show-mapping reads one input file"));
    // A profile named on the command line that gives no mapping would convert
    // every row into nothing: the run stops with the reason instead.
    if (!parts.Profile.isEmpty()) {
        const QString path = ProfileFilePath(session.ProfilesFolder(), parts.Profile);
        TCSVConfig profile;
        // The profile is read only to check it here; the reader's error is reported with the
        // profile's path and the run fails before any input is loaded.
        const TProfileFileError error = ReadCSVConfigFile(path, profile);
        if (error != TProfileFileError::None) {
            messages.ShowAppMessage({ProfileFileErrorMessage(error), TMessageIcon::Error, path});
            return ExitFailure;
        }
    }

    // A quiet run keeps the writer's start values, except what the command line
    // sets and the target, which also decides the grouping into statements.
    ApplyCommandLineWriterOptions(command.Options, session.Options.Output, session.Writer.Options);
    TCommandLineHooks hooks;
    // The mapping of the last input that gave transactions, for --save-profile.
    std::optional<TCSVConfig> usedMapping;
    // Runs after each input; input.FirstNew is the index of the first transaction that input
    // added, so the profile output settings touch only those.
    hooks.AfterEach = [&](const TInputLoaded& input) {
        if (input.Loaded > 0)
            usedMapping = session.Config();
        const QList<TParsedTransaction*> added = session.List().Transactions().mid(input.FirstNew);
        // Applied only while the session still has that profile selected.
        if (!input.Profile.isEmpty() && session.CurrentProfileName() == input.Profile)
            ApplyProfileOutput(session.Config(), added);
        ReportInputLoad(session, input, command.Action == TCommandAction::Convert,
                        command.Options.Verbose, messages);
    };
    bool accountsRefused = false;
    // Refused account options stop the save; error keeps the reason for the usage error the
    // Convert case reports.
    hooks.BeforeSave = [&]() {
        accountsRefused =
            !ApplyAccountOptions(command.Options, session.Accounts.MappedAccounts(), error);
        return !accountsRefused;
    };
    const TCommandLineLoad load = LoadFromCommandLine(session, arguments, hooks);
    // SaveUsedMapping runs only when --save-profile was given; usedMapping stays empty when no
    // input gave transactions.
    const bool profileSaved =
        !command.Options.SaveProfile ||
        SaveUsedMapping(usedMapping, *command.Options.SaveProfile, session.ProfilesFolder(),
                        command.Options.Verbose, messages);
    // A profile asked for and not saved fails the run, whatever else worked.
    const auto outcome = [&] { return profileSaved ? Outcome(load) : ExitFailure; };

    switch (command.Action) {
    case TCommandAction::Convert: {
        // Checked before load.Saved, since a refusal also means nothing was saved, and it must end
        // with status 2 rather than 1.
        if (accountsRefused)
            return UsageError(streams.Err, error);
        if (!load.Saved)
            return ExitFailure;
        const QString shownOutput =
            toStandardOutput ? QStringLiteral("standard output") : command.Arguments.last();
        // The OFX file is written into the temporary folder and then copied to out.
        if (toStandardOutput && !CopyFileToStream(load.Output, streams.Out)) {
            messages.ShowAppMessage({msg::CannotSave, TMessageIcon::Error, shownOutput});
            return ExitFailure;
        }
        // The run then also ends with ExitFailure through Outcome, since it wrote no transactions.
        if (load.Transactions == 0)
            messages.ShowAppMessage({msg::NoTransactionsWritten, TMessageIcon::Error, shownOutput});
        if (command.Options.Verbose) {
            messages.ShowAppMessage(
                {ConversionSummary(int(session.List().CheckedTransactions().size()),
                                   CountStatements(session.List(), session.Writer.Options.Target),
                                   shownOutput),
                 TMessageIcon::Information, QString()});
        }
        return outcome();
    }
    case TCommandAction::Preview:
        Print(streams.Out, TransactionListText(session.List(), session.View));
        return outcome();
    case TCommandAction::ShowMapping: {
        QStringList lines;
        WriteCSVConfig(session.Config(), lines);
        Print(streams.Out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return outcome();
    }
    default:
        return ExitUsage;
    }
}

int RunSession(const TCommandLine& command, IMessageSink& sink, const TStreams& streams,
               const TRunFinished& finished) {
    TRenamingMessages messages(sink);
    TSession session(messages);
    const int status = SessionOutcome(session, command, messages, streams);
    // Without finished, nothing is flushed here; with it, settings and streams are flushed while
    // the session still exists, as TRunFinished promises.
    if (finished) {
        AppStorage().Flush();
        CompanyStorage().Flush();
        std::fflush(streams.Out);
        std::fflush(streams.Err);
        finished(status);
    }
    return status;
}

QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList ProfileNames() {
    // Storage is set up first so the company settings file name is known; the profiles folder is
    // "CSV Mappings" beside that file.
    InitStorageFiles(QStringLiteral("Ledgrin"));
    QStringList names = ListProfileNames(QFileInfo(CompanyStorage().FileName()).absolutePath() +
                                         QStringLiteral("/CSV Mappings/"));
    // Sorted here because ListProfileNames keeps the directory's order.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A start that names no conversion: the window's, until there is one.
int WindowStart(const TCommandLine& command, std::FILE* err) {
    // No arguments at all print the usage; arguments without an output or --preview are a usage
    // error.
    if (command.Arguments.isEmpty()) {
        Print(err, CommandLineUsage());
        return ExitUsage;
    }
    return UsageError(err, QStringLiteral("no output file: name an OUTPUT.ofx (or \"-\") last, "
                                          "or use --preview"));
}

} // namespace

int RunLedgrin(const QStringList& args, IMessageSink& messages, std::FILE* out, std::FILE* err,
               const TRunFinished& finished, std::FILE* in) {
    // The second half of a self-update: "setup DEST" that replaced and started
    // DEST is done. One that could not marks the command line consumed.
    if (IsSetupStart(args) && RunSetupStart(args, QCoreApplication::applicationFilePath()))
        return ExitSuccess;
    const TCommandLine command = ParseCommandLine(args);
    switch (command.Action) {
    case TCommandAction::Error:
        return UsageError(err, command.Error);
    case TCommandAction::Help:
        Print(out, CommandLineUsage());
        return ExitSuccess;
    case TCommandAction::Version:
        Print(out, QStringLiteral("ledgrin %1\n").arg(applicationVersion()));
        return ExitSuccess;
    case TCommandAction::ListTargets: {
        QStringList targets;
        FillOFXVersions(targets);
        Print(out, Lines(targets));
        return ExitSuccess;
    }
    case TCommandAction::ListProfiles:
        Print(out, Lines(ProfileNames()));
        return ExitSuccess;
    case TCommandAction::Window:
        return WindowStart(command, err);
    case TCommandAction::Convert:
    case TCommandAction::Preview:
    case TCommandAction::ShowMapping:
        return RunSession(command, messages, {in, out, err}, finished);
    }
    // Reached only for an action the switch does not list.
    return ExitUsage;
}

} // namespace ledgrin
