/*
 * Runs the second half of a self-update: when the arguments are "setup" and a destination, the
 * running program is copied over that destination and then started from there.
 */
#include "app/setup_start.h"

#include "app/command_line.h"
#include "app/program_replacement.h"

namespace ledgrin {

bool IsSetupStart(const QStringList& arguments) {
    return arguments.size() == 2 && arguments.at(0) == QLatin1String("setup");
}

bool CopyMe(const QString& ownProgram, const QString& destination) {
    QString error;
    return !destination.isEmpty() && ReplaceProgramFile(ownProgram, destination, error);
}

bool StartMe(const QString& location) {
    return StartProgram(location);
}

bool RunSetupStart(const QStringList& arguments, const QString& ownProgram) {
    if (!IsSetupStart(arguments))
        return false;
    const QString destination = arguments.at(1);
    // The destination is started only after the copy succeeded.
    if (CopyMe(ownProgram, destination) && StartMe(destination))
        return true;
    MarkCommandLineConsumed();
    return false;
}

} // namespace ledgrin
