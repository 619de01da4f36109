// Prints the manual page ("man") or the bash completion ("bash") of `ledgrin`,
// made from its option table. Run by the build; not installed.
#include "app/command_line_docs.h"
#include "app/version.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QString text;
    if (argc == 2 && std::strcmp(argv[1], "man") == 0)
        text = ledgrin::ManualPage(ledgrin::applicationVersion());
    else if (argc == 2 && std::strcmp(argv[1], "bash") == 0)
        text = ledgrin::BashCompletion();
    else {
        std::fputs("usage: ledgrin-docs man|bash\n", stderr);
        return 2;
    }
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
               ? 0
               : 1;
}
