// The `ledgrin` program: the desktop window, or (with an output .ofx, or one
// of --help, --version, --preview, --show-mapping) the quiet command-line run,
// which creates no widget and needs no display.
#include "app/command_line.h"
#include "app/console_messages.h"
#include "app/program.h"
#include "app/setup_start.h"
#include "gui/window_program.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>

#include <malloc.h>

namespace {

// Leak checkers look at the memory still held when the process ends: sanitizer
// builds take the long way out.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__)
constexpr bool kEndRightAway = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kEndRightAway = false;
#else
constexpr bool kEndRightAway = true;
#endif
#else
constexpr bool kEndRightAway = true;
#endif

// Once a run has written and flushed everything, handing a million
// transactions back to the heap one by one only delays the end: the system
// takes the whole memory back at once.
void EndRightAway(int status) {
    std::_Exit(status);
}

// A conversion frees large blocks (the file's bytes, lists of a million
// entries) while it still grows. Taking every block from the heap and never
// handing freed memory back lets later blocks reuse those pages instead of
// mapping and faulting in fresh ones (fewer page faults, less system time).
void KeepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (ledgrin::IsSetupStart(arguments)) {
        // The second half of a self-update. One that could not finish marks the
        // command line consumed: the window then starts and ignores it.
        bool done = false;
        {
            QCoreApplication setup(argc, argv);
            done = ledgrin::RunSetupStart(arguments, QCoreApplication::applicationFilePath());
        }
        if (done)
            return 0;
        return ledgrin::RunWindow(argc, argv, {});
    }
    const ledgrin::TCommandLine command = ledgrin::ParseCommandLine(arguments);
    if (command.Action == ledgrin::TCommandAction::Window)
        return ledgrin::RunWindow(argc, argv, command.Arguments);

    KeepFreedMemory();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ledgrin"));
    ledgrin::TConsoleMessages messages(stderr);
    ledgrin::TRunFinished finished;
    if (kEndRightAway)
        finished = EndRightAway;
    return ledgrin::RunLedgrin(QCoreApplication::arguments().mid(1), messages, stdout, stderr,
                               finished);
}
