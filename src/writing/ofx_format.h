#pragma once

#include "model/tdate.h"
#include "writing/ofx_clock.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace ledgrin {

// Short ASCII texts made without touching the heap; View() is valid while the
// value lives.
template <int Capacity> struct TShortText {
    char Text[Capacity];
    int Length = 0;
    QLatin1StringView View() const { return QLatin1StringView(Text, Length); }
    QString ToString() const { return QString::fromLatin1(Text, Length); }
};

// An amount as OFX carries it ("0.00;-0.00"): two decimals rounded half away
// from zero, "." as decimal separator whatever the locale, no grouping, "-"
// before a negative value. A value that rounds to zero is "0.00"; a value that
// is not a number is "0.00" too.
using TAmountText = TShortText<400>;
TAmountText FormatOFXAmount(double value);

// The decimal digits of number at out ("0" for 0); returns the end. At most 20
// bytes.
char* PutDecimalDigits(char* out, std::uint64_t number);

// How a target writes dates.
enum class TOFXDateStyle {
    Milliseconds,  // "yyyyMMDDHHNNSS.000" and the zone suffix
    Seconds,       // "YYYYMMDDHHNNSS" and the zone suffix
    SecondsNoZone, // "YYYYMMDDHHNNSS"
    DayNoZone,     // "yyyyMMDD"
};

// The zone suffix of a clock reading: "[h]" with h the whole hours of the
// offset from UTC, truncated toward zero and at most 12 ("[-5]", "[0]", "[12]");
// "[0]" when the offset is unknown.
using TZoneText = TShortText<8>;
TZoneText OFXZoneSuffix(const TClockReading& now);

// The date-time text of d. Where a zone suffix is written, d = 0 (no date)
// stands for `now`; a d outside the years 1 to 9999 (or not a number) is
// replaced by `now` written as "yyyyMMDDHHNNSS.000", with the style's suffix.
using TDateText = TShortText<40>;
TDateText FormatOFXDate(TDate d, TOFXDateStyle style, const TClockReading& now);

// "YYYYMMDDHHNNSSZZZ": the reading to the millisecond, 17 digits.
TShortText<24> FormatClockStamp(const TClockReading& now);

// "yyyyMMDD" of the day of d, or "" when d is outside the years 1 to 9999.
TShortText<16> FormatOFXDay(TDate d);

// 32-bit FNV-1a over UTF-8 bytes, fed in pieces.
class TFnv1a {
public:
    void Add(QLatin1StringView ascii);
    // Adds the UTF-8 bytes of the text; a lone surrogate counts as U+FFFD.
    // With upperASCII, a-z count as A-Z.
    void AddUtf16(QStringView text, bool upperASCII = false);
    // Adds UTF-8 bytes as they are; with upperASCII, a-z count as A-Z. The same
    // as AddUtf16 of the text they encode.
    void AddUtf8(QByteArrayView utf8, bool upperASCII = false);
    std::uint32_t Value() const { return FHash; }

private:
    void AddByte(unsigned char b) { FHash = (FHash ^ b) * 16777619u; }
    std::uint32_t FHash = 2166136261u;
};

} // namespace ledgrin
