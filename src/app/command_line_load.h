#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ledgrin {

class TSession;

// What loading the command line's files did.
struct TCommandLineLoad {
    bool Quiet = false;   // an output file was named: the run converts and ends
    QString Profile;      // the profile named first, if any
    QString Output;       // the output file, if any
    QStringList Inputs;   // the input positions, in order
    int FailedInputs = 0; // inputs that could not be read or gave no transaction
    int Transactions = 0; // transactions in the list afterwards
    bool Saved = false;   // the output file was written
};

// One input of the command line, right after it was loaded.
struct TInputLoaded {
    QString Input;          // the path as given
    QString Profile;        // the profile selected for it; empty for recognition
    qsizetype FirstNew = 0; // the index of its first transaction in the session's list
    int Loaded = -1;        // its transactions; -1 when it could not be read
};
// What the caller of LoadFromCommandLine hears of and decides on the way.
struct TCommandLineHooks {
    // Every input once it is loaded, before the next one.
    std::function<void(const TInputLoaded&)> AfterEach;
    // Once every input is loaded, before the output is written: false keeps it
    // from being written.
    std::function<bool()> BeforeSave;
};

// How the arguments divide: an optional profile first (taken as one only when
// its profile file exists), the inputs, and the output file last when its
// extension is ".ofx" and an input position stands before it. A first argument
// that is no safe profile name ('../x', 'dir/a.csv') is never looked up as one.
TCommandLineLoad SplitCommandLine(const QStringList& arguments, const QString& profilesFolder);

// Loads the command line's inputs into the session, in order, each with the
// profile selected at that moment (the named profile, else the stored current
// one); a missing input is reported. With an output file, writes the ticked
// rows there (also when there are none: an OFX file without statements) once
// at least one input could be read; when none could (missing, unreadable, a
// damaged workbook), nothing is written and an existing file stays as it was.
// Nothing happens while the command line is marked consumed. A folder named as
// an input is reported as one.
TCommandLineLoad LoadFromCommandLine(TSession& session, const QStringList& arguments,
                                     const TCommandLineHooks& hooks = {});

} // namespace ledgrin
