#pragma once

#include "model/text.h"
#include "reading/text/edit_buffer.h"

#include <QStringView>

#include <optional>

namespace ledgrin {

// Small text helpers the cell recognisers share. None of them allocates for
// texts of cell size.

// A text that reads as a number: optional leading spaces, an optional sign, then
// only decimal digits (at least one), within 32 bits. ' -12' reads as -12;
// '12 ', '1.5', '+' and '99999999999' do not.
std::optional<int> ReadAsNumber(QStringView s);

// The first position at or after `from` where `needle` occurs in `text`, or -1;
// compares units exactly. Quicker than the library search on texts of cell size,
// where most needles are absent; long texts go to the library search.
qsizetype IndexOfText(QStringView text, QStringView needle, qsizetype from = 0);
inline bool ContainsText(QStringView text, QStringView needle) {
    return IndexOfText(text, needle) >= 0;
}

// Upper-cases letter by letter, accented and other scripts included, one UTF-16
// unit (or surrogate pair) for one: 'straße' becomes 'STRAßE'. Lone surrogates stay.
void UpperCaseLetters(EditBuffer& text);
char32_t UpperCaseLetter(char32_t c);

// Upper-cases 'a' to 'z' only.
void UpperCaseAscii(EditBuffer& text);

} // namespace ledgrin
