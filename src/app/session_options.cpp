/*
 * Converts option ids to the texts their boxes show and back again, using each id's position in a
 * fixed list. It also turns the end balance box's text into an amount. An entry stays matched to
 * its id only while the list and the enum are kept in the same order.
 */
#include "app/session_options.h"

#include "model/text.h"
#include "reading/amounts/amount_helper.h"

namespace ledgrin {

const QStringList& InputDateFormatEntries() {
    static const QStringList entries = {QStringLiteral("M/D/Y"), QStringLiteral("D/M/Y"),
                                        QStringLiteral("Y/M/D")};
    return entries;
}

const QStringList& ShowDatesEntries() {
    static const QStringList entries = {QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM/YYYY"),
                                        QStringLiteral("YYYY-MM-DD"), QStringLiteral("DD.MM.YYYY")};
    return entries;
}

namespace {

// The entry at the position of `id`, else the first one.
template <typename Id> QString EntryOf(const QStringList& entries, Id id) {
    // An id outside the list, for example TShowDates value 7, gives the first entry.
    return entries.value(static_cast<int>(id), entries.first());
}

// The id at the position of exactly `text` among the entries, else the first.
template <typename Id> Id ChoiceOf(const QStringList& entries, const QString& text) {
    // A text that is not in the list has indexOf -1, which qMax raises to 0, so "X/Y" selects
    // MonthDayYear.
    return static_cast<Id>(qMax(qsizetype(0), entries.indexOf(text)));
}

} // namespace

QString InputDateFormatEntry(TInputDateFormat format) {
    return EntryOf(InputDateFormatEntries(), format);
}

TInputDateFormat InputDateFormatChoice(const QString& stored) {
    return ChoiceOf<TInputDateFormat>(InputDateFormatEntries(), stored);
}

QString ShowDatesEntry(TShowDates display) {
    return EntryOf(ShowDatesEntries(), display);
}

TShowDates ShowDatesChoice(const QString& stored) {
    return ChoiceOf<TShowDates>(ShowDatesEntries(), stored);
}

bool ParseEndBalance(const QString& text, double& value) {
    const QString trimmed = TrimText(text);
    // The value is set to 0 before parsing, so an empty or blank box gives 0 and true.
    value = 0;
    if (trimmed.isEmpty())
        return true;
    return TryStrToAmount(trimmed, value, false);
}

} // namespace ledgrin
