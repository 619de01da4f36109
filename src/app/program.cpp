#include "app/program.h"

#include "app/app_storage.h"
#include "app/command_line.h"
#include "app/command_line_load.h"
#include "app/command_line_options.h"
#include "app/session.h"
#include "app/session_start.h"
#include "app/transaction_view_text.h"
#include "app/version.h"
#include "reading/csv_config_file.h"
#include "update/setup_start.h"

#include <QCoreApplication>

namespace ledgrin {

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int UsageError(std::FILE* err, const QString& error) {
    Print(err,
          QStringLiteral("ledgrin: %1\nTry 'ledgrin --help' for more information.\n").arg(error));
    return ExitUsage;
}

int Outcome(const TCommandLineLoad& load) {
    return load.FailedInputs == 0 && load.Transactions > 0 ? ExitSuccess : ExitFailure;
}

int SessionOutcome(TSession& session, const TCommandLine& command, IMessageSink& messages,
                   std::FILE* out, std::FILE* err) {
    // Rule rows without a value change nothing and a run without a window never
    // stores them.
    session.AddRuleRowsAfterLoad = false;
    StartSession(session);
    QString error;
    if (!ApplyCommandLineOptions(command.Options, session.Options, error))
        return UsageError(err, error);

    const TCommandLineLoad parts = SplitCommandLine(command.Arguments, session.ProfilesFolder());
    if (command.Action == TCommandAction::Convert && parts.Output.isEmpty())
        return UsageError(
            err, QStringLiteral("no input file is named before %1").arg(command.Arguments.last()));
    if (parts.Inputs.isEmpty())
        return UsageError(err, QStringLiteral("no input file is named"));
    if (command.Action == TCommandAction::ShowMapping && parts.Inputs.size() != 1)
        return UsageError(err, QStringLiteral("--show-mapping reads one input file"));

    // A quiet run keeps the writer's start values, except what the command line
    // sets and the target, which also decides the grouping into statements.
    ApplyCommandLineWriterOptions(command.Options, session.Options.Output);
    const TCommandLineLoad load = LoadFromCommandLine(session, command.Arguments);

    switch (command.Action) {
    case TCommandAction::Convert:
        if (!load.Saved)
            return ExitFailure;
        if (load.Transactions == 0)
            messages.ShowAppMessage({msg::NoTransactionsWritten, TMessageIcon::Error, load.Output});
        return Outcome(load);
    case TCommandAction::Preview:
        Print(out, TransactionListText(session.List()));
        return Outcome(load);
    case TCommandAction::ShowMapping: {
        QStringList lines;
        WriteCSVConfig(session.Config(), lines);
        Print(out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return Outcome(load);
    }
    default:
        return ExitUsage;
    }
}

int RunSession(const TCommandLine& command, IMessageSink& messages, std::FILE* out, std::FILE* err,
               const TRunFinished& finished) {
    TSession session(messages);
    const int status = SessionOutcome(session, command, messages, out, err);
    if (finished) {
        AppStorage().Flush();
        CompanyStorage().Flush();
        std::fflush(out);
        std::fflush(err);
        finished(status);
    }
    return status;
}

} // namespace

int RunLedgrin(const QStringList& args, IMessageSink& messages, std::FILE* out, std::FILE* err,
               const TRunFinished& finished) {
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
    case TCommandAction::Window:
        // Until the window exists, a start that is not quiet can only explain.
        Print(err, CommandLineUsage());
        return ExitUsage;
    case TCommandAction::Convert:
    case TCommandAction::Preview:
    case TCommandAction::ShowMapping:
        return RunSession(command, messages, out, err, finished);
    }
    return ExitUsage;
}

} // namespace ledgrin
