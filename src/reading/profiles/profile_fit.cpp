/*
 * Checks a saved mapping profile against a file by getting the header's column names the way the
 * load would and then looking for the date and amount columns the profile names. The lines are
 * copied and leading blank lines are removed before the header is looked for. The first test that
 * fails decides the answer. HeaderLine is the profile's StartLine, with anything below 1 reported
 * as 1.
 */
#include "reading/profiles/profile_fit.h"

#include "reading/recognition/column_names.h"
#include "reading/text/line_preparation.h"

namespace ledgrin {

namespace {

// An empty name is never present, so a role the profile leaves unmapped cannot match an empty
// header cell.
bool Present(const QString& name, const QStringList& names) {
    return !name.isEmpty() && IndexOfColumn(name, names) >= 0;
}

TProfileFit Missing(TProfileMisfit misfit, const QString& column, int headerLine) {
    return {misfit, column, headerLine};
}

} // namespace

TProfileFit CheckProfileFit(TReadingContext& context, const TSourceLines& lines,
                            const TCSVConfig& config) {
    TSourceLines prepared = lines;
    RemoveLeadingBlankLines(prepared);
    const int headerLine = qMax(config.StartLine, 1);
    QStringList names;
    if (!GetColumnNames(context, prepared, names, config))
        return Missing(TProfileMisfit::HeaderNotFound, QString(), headerLine);

    // If a header profile names some of these six columns but finds none of them, the header line
    // is taken as misplaced (lines were added above it), not as one renamed column.
    const QString* const named[] = {&config.DateField,     &config.AmountField,
                                    &config.AmountInField, &config.AmountOutField,
                                    &config.MemoField,     &config.NameField};
    bool anyNamed = false, anyFound = false;
    for (const QString* field : named) {
        anyNamed = anyNamed || !field->isEmpty();
        anyFound = anyFound || Present(*field, names);
    }
    // 'Datum;Betrag' saved, the file now starts with two lines of account details.
    if (config.CHasHeader && anyNamed && !anyFound)
        return Missing(TProfileMisfit::HeaderNotFound, QString(), headerLine);
    if (!config.DateField.isEmpty() && !Present(config.DateField, names))
        return Missing(TProfileMisfit::DateColumnMissing, config.DateField, headerLine);
    // A single signed amount column is tested alone. Otherwise the in/out pair passes when either
    // of the two is present, and the reported name is AmountInField unless that one is empty.
    if (!config.AmountField.isEmpty()) {
        if (!Present(config.AmountField, names))
            return Missing(TProfileMisfit::AmountColumnMissing, config.AmountField, headerLine);
    } else if (!config.AmountInField.isEmpty() || !config.AmountOutField.isEmpty()) {
        if (!Present(config.AmountInField, names) && !Present(config.AmountOutField, names))
            return Missing(TProfileMisfit::AmountColumnMissing,
                           config.AmountInField.isEmpty() ? config.AmountOutField
                                                          : config.AmountInField,
                           headerLine);
    }
    return {TProfileMisfit::None, QString(), headerLine};
}

} // namespace ledgrin
