/*
 * Turns the positional arguments of a windowless run into loads. SplitCommandLine sorts them into
 * an optional profile, the inputs and an optional .ofx output. LoadFromCommandLine selects that
 * profile, loads each input into the session in order, reports each one through the AfterEach
 * hook, and writes the OFX file when an output was named. The returned TCommandLineLoad counts
 * failed inputs and the transactions loaded.
 */
#include "app/command_line_load.h"

#include "app/command_line.h"
#include "app/conversion.h"
#include "app/messages.h"
#include "app/profile_names.h"
#include "app/session.h"

#include <QFileInfo>

namespace ledgrin {

TCommandLineLoad SplitCommandLine(const QStringList& arguments, const QString& profilesFolder) {
    TCommandLineLoad result;
    qsizetype first = 0;
    if (!arguments.isEmpty() && ProfileExists(profilesFolder, arguments.first())) {
        result.Profile = arguments.first();
        first = 1;
    }
    qsizetype last = arguments.size() - 1;
    // first < last keeps at least one input before the output. "a.csv out.ofx" gives one input and
    // an output, while "out.ofx" alone, or a profile followed by "out.ofx", leaves it as an input.
    // The suffix test ignores case.
    if (first < last && QFileInfo(arguments.at(last)).suffix().toLower() == QLatin1String("ofx")) {
        result.Output = arguments.at(last);
        result.Quiet = true;
        --last;
    }
    for (qsizetype i = first; i <= last; ++i)
        result.Inputs.append(arguments.at(i));
    return result;
}

TCommandLineLoad LoadFromCommandLine(TSession& session, const QStringList& arguments,
                                     const TCommandLineHooks& hooks) {
    // The empty result has Quiet false, so nothing is written.
    if (IsCommandLineConsumed() || arguments.isEmpty())
        return {};
    TCommandLineLoad result = SplitCommandLine(arguments, session.ProfilesFolder());
    if (!result.Profile.isEmpty())
        session.SelectProfile(result.Profile);
    int readInputs = 0;
    for (const QString& input : result.Inputs) {
        // FirstNew is the list's size before this load, so this input's own transactions start at
        // that index.
        const TInputLoaded before{input, session.CurrentProfileName(),
                                  session.List().Transactions().size()};
        int loaded = -1;
        if (QFileInfo(input).isDir()) {
            session.ShowMessage(msg::IsAFolder, TMessageIcon::Error, input);
        } else {
            session.FileName = input;
            loaded = session.LoadSourceFile(input);
        }
        // loaded is -1 for a folder or an unreadable file and 0 for a file read without
        // transactions. A file with no transactions still counts as read, so it permits writing,
        // but it is also counted as a failed input.
        if (loaded >= 0)
            ++readInputs;
        if (loaded <= 0)
            ++result.FailedInputs;
        if (hooks.AfterEach) {
            TInputLoaded done = before;
            done.Loaded = loaded;
            hooks.AfterEach(done);
        }
    }
    result.Transactions = int(session.List().Transactions().size());
    // When not one input could be read, an empty document would only replace
    // what the output file holds: it is left as it is.
    if (result.Quiet && readInputs > 0 && (!hooks.BeforeSave || hooks.BeforeSave())) {
        session.ReleaseSourceText(); // no reload follows: its memory goes to the writer
        result.Saved = SaveSessionOFX(session, result.Output);
    }
    return result;
}

} // namespace ledgrin
