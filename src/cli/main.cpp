#include "app/version.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--version"))) {
        std::printf("ledgrin %s\n", qPrintable(ledgrin::applicationVersion()));
        return 0;
    }
    std::fprintf(stderr, "usage: ledgrin [--version]\n");
    return 2;
}
