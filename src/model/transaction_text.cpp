#include "model/transaction_text.h"

#include <cstdint>
#include <cstring>

namespace ledgrin {

namespace {

bool isReplaced(char16_t unit) {
    return unit == 0x00B7 || unit == 0x2022 || unit == 0x2018;
}

// Whether any unit of the text is U+00B7 or above, four units at a time: a unit v
// (below 0x8000 after masking) reaches 0x8000 when 0x7F49 is added exactly when it
// is 0xB7 or more; units from 0x8000 up have that bit already.
constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFULL, kAdd = 0x7F497F497F497F49ULL,
                        kTop = 0x8000800080008000ULL;
std::uint64_t fromMiddleDot(std::uint64_t units) {
    return (((units & kLow) + kAdd) | units) & kTop;
}

bool hasUnitFromMiddleDot(const char16_t* p, qsizetype n) {
    std::uint64_t any = 0;
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t units;
        std::memcpy(&units, p, sizeof units);
        any |= fromMiddleDot(units);
    }
    for (; n > 0; --n, ++p)
        any |= *p >= 0x00B7 ? kTop : 0;
    return any != 0;
}

// Whether the text holds a unit that cleaning replaces. Most texts have no unit from
// U+00B7 up at all; in the others ('Ä' is one, and frequent) only the groups of four
// units holding one are looked at one by one.
bool hasReplacedUnit(const char16_t* p, qsizetype n) {
    if (!hasUnitFromMiddleDot(p, n))
        return false;
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t units;
        std::memcpy(&units, p, sizeof units);
        if (fromMiddleDot(units) &&
            (isReplaced(p[0]) || isReplaced(p[1]) || isReplaced(p[2]) || isReplaced(p[3])))
            return true;
    }
    for (; n > 0; --n, ++p)
        if (isReplaced(*p))
            return true;
    return false;
}

} // namespace

QString CleanTransactionText(const QString& s) {
    // Nearly every text holds none of them: it is handed back shared, uncopied.
    if (!hasReplacedUnit(reinterpret_cast<const char16_t*>(s.utf16()), s.size()))
        return s;
    QString out = s;
    out.replace(QChar(0x00B7), QLatin1Char('-'));
    out.replace(QChar(0x2022), QLatin1Char('-'));
    out.replace(QChar(0x2018), QLatin1Char('\''));
    return out;
}

void StoreCleanTransactionText(QStringView s, TPackedText& out) {
    // s may view out's own text: only the stored copy is read after the write.
    const char16_t largest = out.Write(s);
    if (largest < 0x00B7) // the usual case: no unit that cleaning replaces
        return;
    const TTextView stored = out.View();
    // In a Latin-1 text only the middle dot can stand.
    const bool replaced =
        stored.latin1 ? std::memchr(stored.latin1, 0xB7, std::size_t(stored.size)) != nullptr
                      : hasReplacedUnit(stored.utf16, stored.size);
    if (replaced)
        out = CleanTransactionText(stored.ToString());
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
