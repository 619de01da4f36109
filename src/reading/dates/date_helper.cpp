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

struct DateState {
    // Changes with every new locale (a new LocaleMonthNames and separator).
    std::uint64_t localeGeneration = 0;
    TDateLocale locale;
    LocaleMonthNames months;
    QString preferredFormat;
    // GetDateFormatIndex(preferredFormat), kept with it (see setPreferredFormat).
    int preferredIndex = -1;
    QString confirmedFormat;
    // The default format confirmedFormat is exactly, or -1 (see setConfirmedFormat).
    int confirmedTableIndex = -1;
    int currentYear = 0;
    int defaultYear = 0;
    bool dotAsSeparator = true;
    QStringList separators; // built on first use
};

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

QString defaultFormatAt(int index) {
    return date_tables::kDefaultDateFormats[index < 0 ? 0 : index].toString();
}

void setPreferredFormat(DateState& s, const QString& format) {
    s.preferredFormat = format;
    s.preferredIndex = formatIndexOf(TrimView(format));
}

void setConfirmedFormat(DateState& s, QStringView format) {
    if (QStringView(s.confirmedFormat) != format)
        s.confirmedFormat = format.toString();
    s.confirmedTableIndex = -1;
    for (int i = 0; i < 3; ++i)
        if (format == date_tables::kDefaultDateFormats[i])
            s.confirmedTableIndex = i;
}

DateState startState(const TDateLocale& locale) {
    DateState s;
    s.locale = locale;
    s.months = LocaleMonthNames::From(locale);
    s.currentYear = QDate::currentDate().year();
    s.defaultYear = s.currentYear;
    // A day-first locale starts day-first; month-first and year-first ones month-first.
    const QString format = TrimText(locale.shortDateFormat);
    const bool yearFirst = !format.isEmpty() && format.front().toUpper() == u'Y';
    setPreferredFormat(s, defaultFormatAt(yearFirst ? 0 : formatIndexOf(format)));
    setConfirmedFormat(s, s.preferredFormat);
    return s;
}

DateState& state() {
    static DateState s = startState(TDateLocale::System());
    return s;
}

// Date texts repeat: every row of a day has the same date, and the same shop names
// stand at the end of many descriptions. A reading depends on the text and on the
// rules alone (ReadDateText is pure), so recent readings are kept, found again by
// the text and every rule that went into them.
class TRecentReadings {
public:
    struct TKey {
        std::uint64_t localeGeneration = 0; // the separators and month names
        int firstFormat = 0;
        int yearToUse = 0;
        int currentYear = 0;
        bool dotAsSeparator = false;
        bool operator==(const TKey&) const = default;
    };

    const DateReading* Find(QStringView s, const TKey& key) {
        if (s.size() > kLongestText)
            return nullptr;
        const TEntry& entry = FEntries[SlotOf(s, key)];
        if (entry.length != s.size() || !(entry.key == key) ||
            !std::equal(s.utf16(), s.utf16() + s.size(), entry.text.begin()))
            return nullptr;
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
    std::array<TEntry, std::size_t(1) << kSlotBits> FEntries;
};

TRecentReadings& recentReadings() {
    static TRecentReadings readings;
    return readings;
}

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

bool TDateHelper::ConvertDate(QStringView s, TDate& aDate, QStringView aDateFormat, int yearToUse) {
    aDate = 0;
    DateState& st = state();
    const QStringView firstFormat =
        aDateFormat.isEmpty() ? QStringView(st.preferredFormat) : aDateFormat;
    TRecentReadings::TKey key;
    key.localeGeneration = st.localeGeneration;
    key.firstFormat = StartingFormatIndex(firstFormat);
    key.yearToUse = yearToUse == 0 ? st.defaultYear : yearToUse;
    key.currentYear = st.currentYear;
    key.dotAsSeparator = st.dotAsSeparator;
    DateReading reading;
    if (const DateReading* kept = recentReadings().Find(s, key)) {
        reading = *kept;
    } else {
        DateReadingRules rules;
        rules.firstFormat = firstFormat;
        rules.yearToUse = key.yearToUse;
        rules.currentYear = st.currentYear;
        rules.dotAsSeparator = st.dotAsSeparator;
        rules.separators = &GetDateSeparators();
        rules.months = &st.months;
        reading = ReadDateText(s, rules);
        recentReadings().Keep(s, key, reading);
    }
    if (!reading.isDate)
        return false;
    // Most dates confirm what is already confirmed.
    if (reading.provesFormat && st.confirmedTableIndex != reading.formatIndex)
        SetConfirmedDateFormat(date_tables::kDefaultDateFormats[reading.formatIndex]);
    aDate = reading.date;
    return true;
}

DateReading TDateHelper::ReadDateInOrder(QStringView s, int formatIndex) {
    const DateState& st = state();
    DateReadingRules rules;
    rules.firstFormat =
        date_tables::kDefaultDateFormats[formatIndex == 1 || formatIndex == 2 ? formatIndex : 0];
    rules.firstFormatOnly = true;
    rules.yearToUse = st.defaultYear;
    rules.currentYear = st.currentYear;
    rules.dotAsSeparator = st.dotAsSeparator;
    rules.separators = &GetDateSeparators();
    rules.months = &st.months;
    return ReadDateText(s, rules);
}

bool TDateHelper::ConvertDate(QStringView s, TDate& aDate, int yearToUse) {
    // The current format without a copy of it.
    const int index = state().preferredIndex;
    return ConvertDate(s, aDate, date_tables::kDefaultDateFormats[index < 0 ? 0 : index],
                       yearToUse);
}

bool TDateHelper::IsDate(QStringView s, bool /*ignoreAlphas*/) {
    TDate scratch = 0;
    return ConvertDate(s, scratch, 0);
}

int TDateHelper::LocateMonth(QStringView s) {
    return ledgrin::LocateMonth(s, state().months);
}

bool TDateHelper::HasMonth(QStringView s) {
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

const QStringList& TDateHelper::GetDateSeparators() {
    DateState& st = state();
    if (st.separators.isEmpty()) {
        // The locale's own separator counts even when it is a dot.
        QStringList candidates = {st.locale.dateSeparator, QStringLiteral("/"),
                                  QStringLiteral("-")};
        if (st.dotAsSeparator)
            candidates.append(QStringLiteral("."));
        candidates.append(QStringLiteral("'"));
        for (const QString& separator : candidates)
            if (!separator.isEmpty() && !st.separators.contains(separator))
                st.separators.append(separator);
    }
    return st.separators;
}

int TDateHelper::GetDateFormatIndex(QStringView aShortDateFormat) {
    QStringView format = TrimView(aShortDateFormat);
    if (format.isEmpty())
        format = TrimView(state().preferredFormat);
    return formatIndexOf(format);
}

QString TDateHelper::GetDateFormatByIndex(int i, const QStringList& list) {
    const QStringList& formats = list.isEmpty() ? defaultFormats() : list;
    if (i < 0)
        i = 0;
    return i < formats.size() ? formats[i] : QString();
}

QString TDateHelper::GetCurrentDateFormat() {
    return GetDateFormatByIndex(GetDateFormatIndex(state().preferredFormat));
}

void TDateHelper::SetPreferredDateFormat(QStringView s) {
    DateState& st = state();
    setPreferredFormat(st, GetDateFormatByIndex(GetDateFormatIndex(s)));
    setConfirmedFormat(st, st.preferredFormat);
}

void TDateHelper::SetConfirmedDateFormat(QStringView s) {
    setConfirmedFormat(state(), s);
}

void TDateHelper::SetConfirmedAsPreferredDateFormat() {
    DateState& st = state();
    setPreferredFormat(st, st.confirmedFormat);
}

bool TDateHelper::RescanNeeded() {
    DateState& st = state();
    return st.preferredIndex != GetDateFormatIndex(st.confirmedFormat);
}

QString TDateHelper::PreferredDateFormat() {
    return state().preferredFormat;
}

QString TDateHelper::ConfirmedDateFormat() {
    return state().confirmedFormat;
}

bool TDateHelper::IsConfirmedDateFormat(QStringView s) {
    const QString& confirmed = state().confirmedFormat;
    // Formats are a few characters: compared here rather than by a library call.
    if (confirmed.size() != s.size())
        return false;
    const QChar* text = confirmed.constData();
    for (qsizetype i = 0; i < s.size(); ++i)
        if (text[i] != s[i])
            return false;
    return true;
}

void TDateHelper::ConsiderDotAsSeparator(bool value) {
    DateState& st = state();
    st.dotAsSeparator = value;
    st.separators.clear();
}

bool TDateHelper::IsDotConsideredAsSeparator() {
    return state().dotAsSeparator;
}

int TDateHelper::CurrentYear() {
    return state().currentYear;
}

void TDateHelper::SetCurrentYear(int year) {
    state().currentYear = year;
}

void TDateHelper::InitCurrentYear() {
    state().currentYear = QDate::currentDate().year();
}

int TDateHelper::DefaultYear() {
    return state().defaultYear;
}

void TDateHelper::SetDefaultYear(int year) {
    state().defaultYear = year;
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

void TDateHelper::ResetState() {
    ResetState(TDateLocale::System());
}

void TDateHelper::ResetState(const TDateLocale& locale) {
    const std::uint64_t generation = state().localeGeneration;
    state() = startState(locale);
    state().localeGeneration = generation + 1;
}

} // namespace ledgrin
