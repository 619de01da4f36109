#pragma once

#include <QString>

namespace ledgrin {

// How a spreadsheet cell's number is shown, as far as a text export cares.
enum class CellNumberKind {
    Number, // plain number
    Date,   // a day, possibly with a time of day
    Time,   // a time of day only
};

// The kind of a built-in number format id of a workbook (14 "m/d/yy" is a date,
// 20 "h:mm" a time, 0 "General" a number, ...). Unknown ids are numbers.
CellNumberKind BuiltInFormatKind(int formatId);

// The kind of a custom format code: dates carry d, m or y tokens ("dd.mm.yyyy",
// "mmm-yy"), times h or s ("hh:mm", "[h]:mm:ss", "mm:ss"); quoted text, escaped
// characters, colours and locales in brackets and "General" do not count.
CellNumberKind CustomFormatKind(const QString& formatCode);

// A number as a CSV export shows it: "." as decimal point, no thousands separator,
// the shortest text that reads back to the same value once rounded to the 15
// significant digits a spreadsheet keeps ("1234.5", "-12.34", "0.3" for
// 0.30000000000000004), and no exponent for ordinary amounts.
QString FormatCellNumber(double value);
// The same text written to `out` (room for kCellTextBuffer characters); returns
// its length. Allocates nothing, for the cells of large sheets.
constexpr int kCellTextBuffer = 400;
int WriteCellNumber(double value, char* out);

// A date serial number as text: "YYYY/MM/DD", followed by " HH:MM:SS" when the
// value carries a time of day (to the second); a Time kind or a serial below 1
// gives "HH:MM:SS" alone. Serials count days from 1899-12-31 with Lotus' phantom
// 1900-02-29 (serial 60), or from 1904-01-01 in the 1904 date system. A serial that
// is no date (negative, beyond the year 9999, not finite) is written as a number.
QString FormatCellSerial(double serial, bool date1904, CellNumberKind kind);
int WriteCellSerial(double serial, bool date1904, CellNumberKind kind, char* out);

} // namespace ledgrin
