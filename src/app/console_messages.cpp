/*
 * Turns application messages into single lines on a stream for runs without a window, and rewords
 * the window's texts that point at its controls. ShowAppMessage builds "ledgrin: ", then the
 * optional subject, then the message's console text or the reworded window text, then the optional
 * cause. It converts the line to the local 8-bit encoding, writes it and flushes, so each line
 * appears at once. Messages with the error icon are counted.
 */
#include "app/console_messages.h"

#include <QByteArray>

namespace ledgrin {

namespace {

// The window's messages that point at its controls, and what the command line
// says instead.
struct TCommandLineWording {
    const QString& Window;
    QString CommandLine;
};

// Matched by exact text equality against the referenced window strings; a text that differs in any
// character passes through unchanged.
const TCommandLineWording kWordings[] = {
    {msg::NoTransactionsFound,
     QStringLiteral("I could not find any transactions in this file. --preview and "
                    "--show-mapping show what was read.")},
    {msg::NotUtf8, QStringLiteral("This file is not UTF-8 text. Name its encoding with "
                                  "--input-encoding.")},
};

} // namespace

QString CommandLineWording(const QString& text) {
    for (const TCommandLineWording& wording : kWordings)
        if (text == wording.Window)
            return wording.CommandLine;
    return text;
}

void TConsoleMessages::ShowAppMessage(const TAppMessage& message) {
    if (message.Icon == TMessageIcon::Error)
        ++FErrors;
    QString line = QStringLiteral("ledgrin: ");
    if (!message.Subject.isEmpty())
        line += message.Subject + QStringLiteral(": ");
    // A message's own console text wins; only without one is the window text looked up in the
    // rewording table.
    line += message.ConsoleText.isEmpty() ? CommandLineWording(message.Text) : message.ConsoleText;
    if (!message.Cause.isEmpty())
        line += QStringLiteral(": ") + message.Cause;
    line += QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), FStream);
    std::fflush(FStream);
}

} // namespace ledgrin
