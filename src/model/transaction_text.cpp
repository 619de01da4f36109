#include "model/transaction_text.h"

#include <algorithm>

namespace ledgrin {

QString CleanTransactionText(const QString& s) {
    // Nearly every text holds none of them: it is handed back shared, uncopied.
    const bool anyReplaced = std::any_of(s.begin(), s.end(), [](QChar c) {
        return c.unicode() >= 0x00B7 &&
               (c == QChar(0x00B7) || c == QChar(0x2022) || c == QChar(0x2018));
    });
    if (!anyReplaced)
        return s;
    QString out = s;
    out.replace(QChar(0x00B7), QLatin1Char('-'));
    out.replace(QChar(0x2022), QLatin1Char('-'));
    out.replace(QChar(0x2018), QLatin1Char('\''));
    return out;
}

QString NormaliseTagText(const QString& s) {
    QString out = CleanTransactionText(s);
    // The order matters: " , " first, so that its blanks are not left behind.
    out.replace(QStringLiteral(" , "), QStringLiteral(","));
    out.replace(QStringLiteral(", "), QStringLiteral(","));
    out.replace(QStringLiteral(" ,"), QStringLiteral(","));
    out.replace(QStringLiteral(","), QStringLiteral(" /"));
    return out;
}

} // namespace ledgrin
