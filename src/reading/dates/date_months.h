#pragma once

#include "reading/text/edit_buffer.h"

#include <QString>
#include <QStringView>

#include <array>

namespace ledgrin {

struct TDateLocale;

// Month names of the user's locale, upper-cased for comparison.
struct LocaleMonthNames {
    std::array<QString, 12> shortNames;
    std::array<QString, 12> longNames;
    qsizetype longestName = 0;

    static LocaleMonthNames From(const TDateLocale& locale);
};

// Replaces the first Afrikaans, Portuguese, Spanish, French and German month name
// of each kind by the English one, ignoring case and word boundaries:
// '15 mars 2021' becomes '15 March 2021'.
void MonthToEnglish(EditBuffer& text);

// The month 1 to 12 that `s` (after MonthToEnglish, upper-cased and trimmed; at least
// three characters) begins the English or the locale's short or long name of, else 0:
// 'AUGU' gives 8, 'JUNI' gives 6, 'JU' gives 0.
int LocateMonth(QStringView s, const LocaleMonthNames& locale);

// True when `s`, after MonthToEnglish and without punctuation and spaces, is one of
// the abbreviations JAN to DEC: 'Jan.' names a month, 'January' does not.
bool NamesMonth(QStringView s);

} // namespace ledgrin
