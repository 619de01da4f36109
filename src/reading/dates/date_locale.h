#pragma once

#include <QString>

#include <array>

class QLocale;

namespace ledgrin {

// The facts of the user's locale that date recognition depends on. Read once at
// the edge (TDateLocale::System) and handed in, so tests can pose as any locale.
struct TDateLocale {
    QString dateSeparator;                   // "/" when the locale names none
    QString shortDateFormat;                 // "M/D/Y" when the locale has none
    std::array<QString, 12> shortMonthNames; // English when the locale has none
    std::array<QString, 12> longMonthNames;

    // "/", "M/D/Y" and the English month names.
    static TDateLocale Fallback();
    // The C locale has no date conventions of its own and gives the fallback.
    static TDateLocale FromQLocale(const QLocale& locale);
    // The system locale, read on the first call.
    static const TDateLocale& System();
};

} // namespace ledgrin
