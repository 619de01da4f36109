#include "reading/dates/date_helper.h"

#include "model/text.h"
#include "reading/dates/date_locale.h"
#include "reading/dates/date_months.h"
#include "reading/dates/date_reading.h"
#include "reading/dates/date_tables.h"
#include "reading/text/cell_text.h"
#include "reading/text/edit_buffer.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ledgrin {

namespace {

// The index of the default format whose first letter `format` starts with, or -1.
int formatIndexOf(QStringView format) {
    if (format.isEmpty())
        return -1;
    const QChar first = format.front().toLower();
    for (int i = 0; i < 3; ++i)
        if (date_tables::kDefaultDateFormats[i].front() == first)
            return i;
    return -1;
}

// StartingFormatIndex, without a call for an entry of the table itself, which
// nearly every caller passes.
int startingIndex(QStringView format) {
    for (int i = 0; i < 3; ++i)
        if (format.data() == date_tables::kDefaultDateFormats[i].data() &&
            format.size() == date_tables::kDefaultDateFormats[i].size())
            return i;
    return StartingFormatIndex(format);
}

QString defaultFormatAt(int index) {
    return date_tables::kDefaultDateFormats[index < 0 ? 0 : index].toString();
}

} // namespace

// Date texts repeat: every row of a day has the same date, and the same shop names
// stand at the end of many descriptions. A reading depends on the text and on the
// rules alone (ReadDateText is pure), so recent readings are kept, found again by
// the text and every rule that went into them.
class TDateHelper::TRecentReadings {
public:
    // Every rule a reading depends on besides the text; the separators and month
    // names are those of the recogniser's locale, fixed for its life.
    struct TKey {
        int firstFormat = 0;
        int yearToUse = 0;
        int currentYear = 0;
        bool dotAsSeparator = false;
        bool operator==(const TKey&) const = default;
    };

    const DateReading* Find(QStringView s, const TKey& key) {
        if (s.size() > kLongestText)
            return nullptr;
        // The next row of the same day asks for the text asked for last: found
        // without hashing it.
        if (FLast && Holds(*FLast, s, key))
            return &FLast->reading;
        const TEntry& entry = FEntries[SlotOf(s, key)];
        if (!Holds(entry, s, key))
            return nullptr;
        FLast = &entry;
        return &entry.reading;
    }
    void Keep(QStringView s, const TKey& key, const DateReading& reading) {
        if (s.size() > kLongestText)
            return;
        TEntry& entry = FEntries[SlotOf(s, key)];
        entry.length = s.size();
        entry.key = key;
        std::copy(s.utf16(), s.utf16() + s.size(), entry.text.begin());
        entry.reading = reading;
        FLast = &entry;
    }

private:
    static constexpr qsizetype kLongestText = 24;
    static constexpr int kSlotBits = 10;
    struct TEntry {
        qsizetype length = -1; // no text yet
        TKey key;
        std::array<char16_t, kLongestText> text{};
        DateReading reading;
    };
    static std::size_t SlotOf(QStringView s, const TKey& key) {
        // Four units at a time: a date text is two or three such steps.
        std::uint64_t hash = 0xCBF29CE484222325ULL ^ std::uint64_t(key.firstFormat) ^
                             (std::uint64_t(s.size()) << 32);
        const char16_t* units = s.utf16();
        qsizetype i = 0;
        for (; s.size() - i >= 4; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, units + i, sizeof word);
            hash = (hash ^ word) * 0x100000001B3ULL;
            hash ^= hash >> 29;
        }
        for (; i < s.size(); ++i)
            hash = (hash ^ units[i]) * 0x100000001B3ULL;
        return std::size_t((hash * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
    }
    static bool Holds(const TEntry& entry, QStringView s, const TKey& key) {
        if (entry.length != s.size() || !(entry.key == key))
            return false;
        // A date is a few units: compared here, four at a time, rather than by a call.
        const char16_t* units = s.utf16();
        const char16_t* kept = entry.text.data();
        qsizetype i = 0;
        for (; s.size() - i >= 4; i += 4) {
            std::uint64_t a, b;
            std::memcpy(&a, units + i, sizeof a);
            std::memcpy(&b, kept + i, sizeof b);
            if (a != b)
                return false;
        }
        for (; i < s.size(); ++i)
            if (units[i] != kept[i])
                return false;
        return true;
    }
    std::array<TEntry, std::size_t(1) << kSlotBits> FEntries;
    // The entry found or kept last; null before the first.
    const TEntry* FLast = nullptr;
};

namespace {

const QStringList& defaultFormats() {
    static const QStringList formats = [] {
        QStringList list;
        for (QStringView format : date_tables::kDefaultDateFormats)
            list.append(format.toString());
        return list;
    }();
    return formats;
}

} // namespace

TDateHelper::TDateHelper() : TDateHelper(TDateLocale::System()) {}

TDateHelper::TDateHelper(const TDateLocale& locale)
    : FLocale(locale), FMonths(LocaleMonthNames::From(locale)) {
    FCurrentYear = QDate::currentDate().year();
    FDefaultYear = FCurrentYear;
    // A day-first locale starts day-first; month-first and year-first ones month-first.
    const QString format = TrimText(locale.shortDateFormat);
    const bool yearFirst = !format.isEmpty() && format.front().toUpper() == u'Y';
    SetPreferred(defaultFormatAt(yearFirst ? 0 : formatIndexOf(format)));
    SetConfirmed(FPreferredFormat);
}

TDateHelper::TDateHelper(const TDateHelper& other)
    : FLocale(other.FLocale), FMonths(other.FMonths), FPreferredFormat(other.FPreferredFormat),
      FPreferredIndex(other.FPreferredIndex), FConfirmedFormat(other.FConfirmedFormat),
      FConfirmedTableIndex(other.FConfirmedTableIndex), FConfirmedStamp(other.FConfirmedStamp),
      FCurrentYear(other.FCurrentYear), FDefaultYear(other.FDefaultYear),
      FDotAsSeparator(other.FDotAsSeparator), FSeparators(other.FSeparators) {}

TDateHelper& TDateHelper::operator=(const TDateHelper& other) {
    if (this != &other) {
        TDateHelper copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TDateHelper::TDateHelper(TDateHelper&&) noexcept = default;
TDateHelper& TDateHelper::operator=(TDateHelper&&) noexcept = default;
TDateHelper::~TDateHelper() = default;

void TDateHelper::SetPreferred(const QString& format) {
    FPreferredFormat = format;
    FPreferredIndex = formatIndexOf(TrimView(format));
}

void TDateHelper::SetConfirmed(QStringView format) {
    // Main thread only, like the recognisers themselves.
    static quint64 lastStamp = 0;
    FConfirmedStamp = ++lastStamp;
    if (QStringView(FConfirmedFormat) != format)
        FConfirmedFormat = format.toString();
    FConfirmedTableIndex = -1;
    for (int i = 0; i < 3; ++i)
        if (format == date_tables::kDefaultDateFormats[i])
            FConfirmedTableIndex = i;
}

DateReadingRules TDateHelper::RulesFor(QStringView firstFormat, int yearToUse) const {
    DateReadingRules rules;
    rules.firstFormat = firstFormat;
    rules.yearToUse = yearToUse;
    rules.currentYear = FCurrentYear;
    rules.dotAsSeparator = FDotAsSeparator;
    rules.separators = &GetDateSeparators();
    rules.months = &FMonths;
    return rules;
}

const DateReading& TDateHelper::Read(QStringView s, QStringView firstFormat, int yearToUse) const {
    TRecentReadings::TKey key;
    key.firstFormat = startingIndex(firstFormat);
    key.yearToUse = yearToUse == 0 ? FDefaultYear : yearToUse;
    key.currentYear = FCurrentYear;
    key.dotAsSeparator = FDotAsSeparator;
    if (!FRecent)
        FRecent = std::make_unique<TRecentReadings>();
    if (const DateReading* kept = FRecent->Find(s, key))
        return *kept;
    FRead = ReadDateText(s, RulesFor(firstFormat, key.yearToUse));
    FRecent->Keep(s, key, FRead);
    return FRead;
}

QStringView TDateHelper::CurrentFormat() const {
    // The current format without a copy of it.
    return date_tables::kDefaultDateFormats[FPreferredIndex < 0 ? 0 : FPreferredIndex];
}

bool TDateHelper::ConvertDate(QStringView s, TDate& aDate, QStringView aDateFormat, int yearToUse) {
    aDate = 0;
    const QStringView firstFormat =
        aDateFormat.isEmpty() ? QStringView(FPreferredFormat) : aDateFormat;
    const DateReading& reading = Read(s, firstFormat, yearToUse);
    if (!reading.isDate)
        return false;
    // Most dates confirm what is already confirmed.
    if (reading.provesFormat && FConfirmedTableIndex != reading.formatIndex)
        SetConfirmedDateFormat(date_tables::kDefaultDateFormats[reading.formatIndex]);
    aDate = reading.date;
    return true;
}

DateReading TDateHelper::ReadDateInOrder(QStringView s, int formatIndex) const {
    DateReadingRules rules = RulesFor(
        date_tables::kDefaultDateFormats[formatIndex == 1 || formatIndex == 2 ? formatIndex : 0],
        FDefaultYear);
    rules.firstFormatOnly = true;
    return ReadDateText(s, rules);
}

bool TDateHelper::ConvertDate(QStringView s, TDate& aDate, int yearToUse) {
    return ConvertDate(s, aDate, CurrentFormat(), yearToUse);
}

bool TDateHelper::IsDate(QStringView s, bool /*ignoreAlphas*/) {
    TDate scratch = 0;
    return ConvertDate(s, scratch, 0);
}

bool TDateHelper::ReadsAsDate(QStringView s) const {
    return Read(s, CurrentFormat(), 0).isDate;
}

int TDateHelper::LocateMonth(QStringView s) const {
    return ledgrin::LocateMonth(s, FMonths);
}

bool TDateHelper::HasMonth(QStringView s) const {
    const int month = LocateMonth(s);
    return month >= 1 && month <= 12;
}

QString TDateHelper::MonthToEnglish(QStringView s) {
    EditBuffer text(s);
    ledgrin::MonthToEnglish(text);
    return text.toString();
}

const QStringList& TDateHelper::GetDefaultDateFormats() {
    return defaultFormats();
}

const QStringList& TDateHelper::GetDateSeparators() const {
    if (FSeparators.isEmpty()) {
        // The locale's own separator counts even when it is a dot.
        QStringList candidates = {FLocale.dateSeparator, QStringLiteral("/"), QStringLiteral("-")};
        if (FDotAsSeparator)
            candidates.append(QStringLiteral("."));
        candidates.append(QStringLiteral("'"));
        for (const QString& separator : candidates)
            if (!separator.isEmpty() && !FSeparators.contains(separator))
                FSeparators.append(separator);
    }
    return FSeparators;
}

int TDateHelper::GetDateFormatIndex(QStringView aShortDateFormat) const {
    QStringView format = TrimView(aShortDateFormat);
    if (format.isEmpty())
        format = TrimView(FPreferredFormat);
    return formatIndexOf(format);
}

QString TDateHelper::GetDateFormatByIndex(int i, const QStringList& list) {
    const QStringList& formats = list.isEmpty() ? defaultFormats() : list;
    if (i < 0)
        i = 0;
    return i < formats.size() ? formats[i] : QString();
}

QString TDateHelper::GetCurrentDateFormat() const {
    return GetDateFormatByIndex(GetDateFormatIndex(FPreferredFormat));
}

void TDateHelper::SetPreferredDateFormat(QStringView s) {
    SetPreferred(GetDateFormatByIndex(GetDateFormatIndex(s)));
    SetConfirmed(FPreferredFormat);
}

void TDateHelper::SetConfirmedDateFormat(QStringView s) {
    SetConfirmed(s);
}

void TDateHelper::SetConfirmedAsPreferredDateFormat() {
    SetPreferred(FConfirmedFormat);
}

bool TDateHelper::RescanNeeded() const {
    return FPreferredIndex != GetDateFormatIndex(FConfirmedFormat);
}

bool TDateHelper::IsConfirmedDateFormat(QStringView s) const {
    // Formats are a few characters: compared here rather than by a library call.
    if (FConfirmedFormat.size() != s.size())
        return false;
    const QChar* text = FConfirmedFormat.constData();
    if (s.data() == text) // a copy of it, as callers keep one
        return true;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (text[i] != s[i])
            return false;
    return true;
}

void TDateHelper::ConsiderDotAsSeparator(bool value) {
    FDotAsSeparator = value;
    FSeparators.clear();
}

void TDateHelper::InitCurrentYear() {
    FCurrentYear = QDate::currentDate().year();
}

QString TDateHelper::NormalizeDateFormat(QStringView s) {
    QString pattern;
    pattern.reserve(s.size() * 3);
    for (QChar c : s) {
        if (c == u'"')
            continue;
        const char16_t u = c.unicode();
        if (u == u'd' || u == u'm' || u == u'y' || u == u'D' || u == u'M' || u == u'Y') {
            pattern.append(c);
        } else {
            pattern.append(u'"');
            pattern.append(c);
            pattern.append(u'"');
        }
    }
    return pattern;
}

} // namespace ledgrin
