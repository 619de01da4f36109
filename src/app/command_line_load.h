#pragma once

#include <QString>
#include <QStringList>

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
// Nothing happens while the command line is marked consumed.
TCommandLineLoad LoadFromCommandLine(TSession& session, const QStringList& arguments);

} // namespace ledgrin
