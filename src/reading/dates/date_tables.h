#pragma once

#include "reading/text/edit_buffer.h"

#include <QStringView>

namespace ledgrin::date_tables {

// Name tables of date recognition, all upper-case. Code looks them up without
// caring how long they are.

inline constexpr QStringView kEnglishMonthNames[12] = {
    u"JANUARY", u"FEBRUARY", u"MARCH",     u"APRIL",   u"MAY",      u"JUNE",
    u"JULY",    u"AUGUST",   u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER",
};

// Also the abbreviations a text must equal to name a month.
inline constexpr QStringView kEnglishMonthAbbreviations[12] = {
    u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC",
};

struct DayName {
    SearchText full;
    SearchText abbreviation;
};
inline constexpr DayName kDayNames[] = {
    {u"MONDAY", u"MON"}, {u"TUESDAY", u"TUE"},  {u"WEDNESDAY", u"WED"}, {u"THURSDAY", u"THU"},
    {u"FRIDAY", u"FRI"}, {u"SATURDAY", u"SAT"}, {u"SUNDAY", u"SUN"},
};

// Replaced in this order, each by a space.
inline constexpr SearchText kTimeZoneNames[] = {
    u"AST",  u"EST",  u"EDT", u"CST",  u"CDT",  u"MST", u"MDT", u"PST",  u"PDT",
    u"AKST", u"AKDT", u"HST", u"HAST", u"HADT", u"SST", u"SDT", u"CHST",
};

// Foreign month names and their English replacements, applied in this order to the
// first occurrence, ignoring case. `unlessPresent` skips an entry when the text
// already holds that word (German 'Januar' is the start of 'January').
struct MonthTranslation {
    SearchText foreign; // upper-case
    QStringView english;
    SearchText unlessPresent = QStringView();
};
inline constexpr MonthTranslation kMonthTranslations[] = {
    // Afrikaans
    {u"JANUARIE", u"January"},
    {u"FEBRUARIE", u"February"},
    {u"MAART", u"March"},
    {u"MEI", u"May"},
    {u"JUNIE", u"June"},
    {u"JULIE", u"July"},
    {u"AUGUSTUS", u"August"},
    {u"DESEMBER", u"December"},
    // Portuguese
    {u"JANEIRO", u"January"},
    {u"FEVEREIRO", u"February"},
    {u"MARÇO", u"March"},
    {u"ABRIL", u"April"},
    {u"MAIO", u"May"},
    {u"JUNHO", u"June"},
    {u"JULHO", u"July"},
    {u"AGOSTO", u"August"},
    {u"SETEMBRO", u"September"},
    {u"OUTUBRO", u"October"},
    {u"NOVEMBRO", u"November"},
    {u"DEZEMBRO", u"December"},
    // Spanish
    {u"ENERO", u"January"},
    {u"FEBRERO", u"February"},
    {u"MARZO", u"March"},
    {u"ABRIL", u"April"},
    {u"MAYO", u"May"},
    {u"JUNIO", u"June"},
    {u"JULIO", u"July"},
    {u"AGOSTO", u"August"},
    {u"SEPTIEMBRE", u"September"},
    {u"OCTUBRE", u"October"},
    {u"NOVIEMBRE", u"November"},
    {u"DICIEMBRE", u"December"},
    // French
    {u"JANVIER", u"January"},
    {u"FÉVRIER", u"February"},
    {u"MARS", u"March"},
    {u"AVRIL", u"April"},
    {u"MAI", u"May"},
    {u"JUIN", u"June"},
    {u"JUILLET", u"July"},
    {u"AOÛT", u"August"},
    {u"SEPTEMBRE", u"September"},
    {u"OCTOBRE", u"October"},
    {u"NOVEMBRE", u"November"},
    {u"DÉCEMBRE", u"December"},
    // Short forms; 'fŽvr', 'aožt' and 'dŽc' are French Mac Roman text read as Windows-1252.
    {u"FŽVR", u"Feb"},
    {u"FÉV", u"Feb"},
    {u"FEV", u"Feb"},
    {u"AVR", u"Apr"},
    {u"AOÛ", u"Aug"},
    {u"AOŽT", u"Aug"},
    {u"AOU", u"Aug"},
    {u"AGO", u"Aug"},
    {u"DÉC", u"Dec"},
    {u"DŽC", u"Dec"},
    {u"DIC", u"Dec"},
    {u"JUIN", u"Jun"},
    {u"JUIL", u"Jul"},
    {u"ABR", u"apr"},
    {u"MARZO", u"mar"},
    // German
    {u"JANUAR", u"January", u"JANUARY"},
    {u"FEBRUAR", u"February", u"FEBRUARY"},
    {u"MÄRZ", u"March"},
    {u"MYE", u"May"},
    {u"JUNI", u"June"},
    {u"JULI", u"July"},
    {u"OKTOBER", u"October"},
    {u"DEZEMBER", u"December"},
};

// The reading orders every date format reduces to, by format index.
inline constexpr QStringView kDefaultDateFormats[3] = {u"m/d/y", u"d/m/y", u"y/m/d"};

} // namespace ledgrin::date_tables
