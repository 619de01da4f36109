// The `ledgrin` program: the quiet command-line conversion and its helpers
// (--help, --version, --preview, --show-mapping). Needs no display.
#include "app/console_messages.h"
#include "app/program.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ledgrin"));
    ledgrin::TConsoleMessages messages(stderr);
    return ledgrin::RunLedgrin(QCoreApplication::arguments().mid(1), messages);
}
