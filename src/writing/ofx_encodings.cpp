/*
 * Maps each output encoding to its fixed row of display name, header lines, ICU charset and
 * byte-order-mark flag, kept in one constexpr table. A compile-time check keeps each row at the
 * position of its Id, so lookup by value is a plain index. Lookup by name scans the table, and an
 * unknown value or name falls back to the Western row.
 */
#include "writing/ofx_encodings.h"

#include "model/codepage.h"

#include <array>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

// In drop-down order: the position of a row is its TOutputEncoding value.
constexpr std::array<TOFXEncoding, kOutputEncodingCount> kEncodings = {{
    {TOutputEncoding::Western, "Western"_L1, "ENCODING:USASCII"_L1, "CHARSET:1252"_L1, kAnsiCharset,
     false},
    {TOutputEncoding::Unicode, "Unicode"_L1, "ENCODING:UTF-8"_L1, "CHARSET:CSUNICODE"_L1, "UTF-8",
     true},
    {TOutputEncoding::Hebrew, "Hebrew"_L1, "ENCODING:USASCII"_L1, "CHARSET:1255"_L1, "windows-1255",
     false},
    {TOutputEncoding::Japanese, "Japanese"_L1, "ENCODING:USASCII"_L1, "CHARSET:932"_L1,
     "windows-932", false},
}};

constexpr bool RowsInListOrder() {
    for (int i = 0; i < kOutputEncodingCount; ++i) {
        if (static_cast<int>(kEncodings[size_t(i)].Id) != i)
            return false;
    }
    return true;
}
// Fails the build if a row's Id disagrees with its slot, for example when the Hebrew and Japanese
// rows are swapped.
static_assert(RowsInListOrder(), "an encoding's row sits at its position in the list");

} // namespace

const TOFXEncoding& OFXEncoding(TOutputEncoding encoding) {
    const int index = static_cast<int>(encoding);
    // A value cast from an out-of-range int, such as 7, gives the first row, Western.
    if (index < 0 || index >= kOutputEncodingCount)
        return kEncodings.front();
    return kEncodings[size_t(index)];
}

bool OFXEncodingFromName(const QString& name, TOutputEncoding& encoding) {
    for (const TOFXEncoding& row : kEncodings) {
        // The comparison is exact and case-sensitive, so "unicode" matches no row.
        if (name == row.Name) {
            encoding = row.Id;
            return true;
        }
    }
    return false;
}

TOutputEncoding OFXEncodingChoice(const QString& stored) {
    TOutputEncoding encoding = TOutputEncoding::Western;
    // A failed lookup leaves the Western default untouched.
    OFXEncodingFromName(stored, encoding);
    return encoding;
}

QStringList OFXEncodingNames() {
    QStringList names;
    for (const TOFXEncoding& encoding : kEncodings)
        names.append(encoding.Name);
    return names;
}

} // namespace ledgrin
