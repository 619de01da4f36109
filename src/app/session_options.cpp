#include "app/session_options.h"

#include "model/text.h"
#include "reading/amounts/amount_helper.h"

namespace ledgrin {

const QStringList& InputDateFormatEntries() {
    static const QStringList entries = {QStringLiteral("M/D/Y"), QStringLiteral("D/M/Y"),
                                        QStringLiteral("Y/M/D")};
    return entries;
}

const QStringList& ShowDatesEntries() {
    static const QStringList entries = {QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM/YYYY"),
                                        QStringLiteral("YYYY-MM-DD"), QStringLiteral("DD.MM.YYYY")};
    return entries;
}

bool ParseEndBalance(const QString& text, double& value) {
    const QString trimmed = TrimText(text);
    value = 0;
    if (trimmed.isEmpty())
        return true;
    return TryStrToAmount(trimmed, value, false);
}

} // namespace ledgrin
