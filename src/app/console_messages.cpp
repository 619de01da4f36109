#include "app/console_messages.h"

#include <QByteArray>

namespace ledgrin {

void TConsoleMessages::ShowAppMessage(const TAppMessage& message) {
    if (message.Icon == TMessageIcon::Error)
        ++FErrors;
    QString line = QStringLiteral("ledgrin: ");
    if (!message.Subject.isEmpty())
        line += message.Subject + QStringLiteral(": ");
    line += message.ConsoleText.isEmpty() ? message.Text : message.ConsoleText;
    if (!message.Cause.isEmpty())
        line += QStringLiteral(": ") + message.Cause;
    line += QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), FStream);
    std::fflush(FStream);
}

} // namespace ledgrin
