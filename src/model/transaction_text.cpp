#include "model/transaction_text.h"

namespace ledgrin {

QString CleanTransactionText(const QString& s) {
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
