#include "model/transaction_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ledgrin {

namespace {

// Whether any unit of the text is U+00B7 or above, four units at a time: a unit v
// (below 0x8000 after masking) reaches 0x8000 when 0x7F49 is added exactly when it
// is 0xB7 or more; units from 0x8000 up have that bit already.
bool hasUnitFromMiddleDot(const QString& s) {
    const char* p = reinterpret_cast<const char*>(s.constData());
    qsizetype n = s.size();
    constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFULL, kAdd = 0x7F497F497F497F49ULL,
                            kTop = 0x8000800080008000ULL;
    std::uint64_t any = 0;
    for (; n >= 4; n -= 4, p += 8) {
        std::uint64_t units;
        std::memcpy(&units, p, sizeof units);
        any |= ((units & kLow) + kAdd) | units;
    }
    for (; n > 0; --n, p += 2) {
        char16_t unit;
        std::memcpy(&unit, p, sizeof unit);
        any |= unit >= 0x00B7 ? kTop : 0;
    }
    return (any & kTop) != 0;
}

} // namespace

QString CleanTransactionText(const QString& s) {
    // Nearly every text holds none of them: it is handed back shared, uncopied.
    const bool anyReplaced =
        hasUnitFromMiddleDot(s) && std::any_of(s.begin(), s.end(), [](QChar c) {
            return c == QChar(0x00B7) || c == QChar(0x2022) || c == QChar(0x2018);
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
