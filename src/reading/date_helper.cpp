/*
 * Keeps one process-wide date-reading state, built from the system locale on the first call to
 * state(), and runs every TDateHelper call through it. ConvertDate packs that state into
 * DateReadingRules and passes the text to ReadDateText. A reading that proves its format moves the
 * confirmed format, and RescanNeeded compares it with the preferred one by table index. Separators
 * are built on first use and dropped whenever the dot rule changes, and ResetState rebuilds the
 * whole state from a locale.
 */
#include "reading/date_helper.h"

#include "model/text.h"
#include "reading/cell_text.h"
#include "reading/date_locale.h"
#include "reading/date_months.h"
#include "reading/date_reading.h"
#include "reading/date_tables.h"
#include "reading/edit_buffer.h"

#include <QDate>

namespace ledgrin {

namespace {

// The state shared by every TDateHelper call. preferredFormat is the reading tried first,
// confirmedFormat the last one a date proved, and defaultYear is handed to dates when callers pass
// year 0.
struct DateState {
    TDateLocale locale;
    LocaleMonthNames months;
    QString preferredFormat;
    QString confirmedFormat;
    int currentYear = 0;
    int defaultYear = 0;
    bool dotAsSeparator = true;
    QStringList separators; // built on first use
};

// The index of the default format whose first letter `format` starts with, or -1.
int formatIndexOf(QStringView format) {
    if (format.isEmpty())
        return -1;
    // Only the lowered first letter counts, so 'DD.MM.YYYY' matches the table entry starting with
    // 'd'. A table entry starting in upper case would never match.
    const QChar first = format.front().toLower();
    for (int i = 0; i < 3; ++i)
        if (date_tables::kDefaultDateFormats[i].front() == first)
            return i;
    return -1;
}

QString defaultFormatAt(int index) {
    // A negative index, meaning an unknown format, falls back to entry 0.
    return date_tables::kDefaultDateFormats[index < 0 ? 0 : index].toString();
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
    // An empty or unrecognised locale format also starts at entry 0, because formatIndexOf gives
    // -1.
    s.preferredFormat = defaultFormatAt(yearFirst ? 0 : formatIndexOf(format));
    s.confirmedFormat = s.preferredFormat;
    return s;
}

DateState& state() {
    // A function-local static, built once from the system locale; ResetState overwrites it in
    // place rather than replacing it.
    static DateState s = startState(TDateLocale::System());
    return s;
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
    DateReadingRules rules;
    rules.firstFormat = aDateFormat.isEmpty() ? QStringView(st.preferredFormat) : aDateFormat;
    // A yearToUse of 0 means the default year of the state.
    rules.yearToUse = yearToUse == 0 ? st.defaultYear : yearToUse;
    rules.currentYear = st.currentYear;
    rules.dotAsSeparator = st.dotAsSeparator;
    // The rules keep a pointer to state.separators, which stays valid until ConsiderDotAsSeparator
    // clears the list.
    rules.separators = &GetDateSeparators();
    rules.months = &st.months;
    const DateReading reading = ReadDateText(s, rules);
    if (!reading.isDate)
        return false;
    // Only a reading that proves its format moves the confirmed format, to the table entry its
    // formatIndex names.
    if (reading.provesFormat)
        SetConfirmedDateFormat(date_tables::kDefaultDateFormats[reading.formatIndex]);
    aDate = reading.date;
    return true;
}

bool TDateHelper::ConvertDate(QStringView s, TDate& aDate, int yearToUse) {
    return ConvertDate(s, aDate, GetCurrentDateFormat(), yearToUse);
}

bool TDateHelper::IsDate(QStringView s, bool /*ignoreAlphas*/) {
    TDate scratch = 0;
    // A year of 0 means the default year. The date is discarded, but a proving reading still moves
    // the confirmed format.
    return ConvertDate(s, scratch, 0);
}

int TDateHelper::LocateMonth(QStringView s) {
    return ledgrin::LocateMonth(s, state().months);
}

bool TDateHelper::HasMonth(QStringView s) {
    const int month = LocateMonth(s);
    // Only 1 to 12 count as a month.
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
        // Duplicates and an empty locale separator are skipped, so a locale using "/" lists it
        // once, first.
        for (const QString& separator : candidates)
            if (!separator.isEmpty() && !st.separators.contains(separator))
                st.separators.append(separator);
    }
    return st.separators;
}

int TDateHelper::GetDateFormatIndex(QStringView aShortDateFormat) {
    QStringView format = TrimmedView(aShortDateFormat);
    if (format.isEmpty())
        format = TrimmedView(state().preferredFormat);
    return formatIndexOf(format);
}

QString TDateHelper::GetDateFormatByIndex(int i, const QStringList& list) {
    const QStringList& formats = list.isEmpty() ? defaultFormats() : list;
    if (i < 0)
        i = 0;
    // An index at or past the end gives an empty text.
    return i < formats.size() ? formats[i] : QString();
}

QString TDateHelper::GetCurrentDateFormat() {
    return GetDateFormatByIndex(GetDateFormatIndex(state().preferredFormat));
}

void TDateHelper::SetPreferredDateFormat(QStringView s) {
    DateState& st = state();
    // Any text is reduced to a table entry (unknown gives entry 0). Setting the confirmed format
    // too leaves RescanNeeded false.
    st.preferredFormat = GetDateFormatByIndex(GetDateFormatIndex(s));
    st.confirmedFormat = st.preferredFormat;
}

void TDateHelper::SetConfirmedDateFormat(QStringView s) {
    QString& confirmed = state().confirmedFormat;
    if (confirmed != s) // most cells confirm what is already confirmed
        confirmed = s.toString();
}

void TDateHelper::SetConfirmedAsPreferredDateFormat() {
    DateState& st = state();
    // After this, RescanNeeded is false until another date proves a different format.
    st.preferredFormat = st.confirmedFormat;
}

bool TDateHelper::RescanNeeded() {
    DateState& st = state();
    // Compared by index, so 'd/m/y' and 'dd.mm.yyyy' count as the same format.
    return GetDateFormatIndex(st.preferredFormat) != GetDateFormatIndex(st.confirmedFormat);
}

QString TDateHelper::PreferredDateFormat() {
    return state().preferredFormat;
}

QString TDateHelper::ConfirmedDateFormat() {
    return state().confirmedFormat;
}

void TDateHelper::ConsiderDotAsSeparator(bool value) {
    DateState& st = state();
    st.dotAsSeparator = value;
    // Cleared so that the next GetDateSeparators rebuilds the list under the new dot rule.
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
    // At most three units per character, when every character is quoted.
    pattern.reserve(s.size() * 3);
    for (QChar c : s) {
        // Existing quotes are dropped so that none are doubled: '"/"' on its own gives "/" again.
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
    // Replaces every field, years and separators included, with the start state for `locale`.
    state() = startState(locale);
}

} // namespace ledgrin
