#include "app/session_options.h"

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

} // namespace ledgrin
