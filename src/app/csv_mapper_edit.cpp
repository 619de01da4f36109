/*
 * Holds the column-mapping dialog's edit state as plain indices and turns it back into a mapping.
 * The constructor reads the column names from the source lines and converts each field's column
 * reference into a one-based choice. Setters ignore out-of-range input or turn it into "Do not
 * use". Edited writes the choices back as column names over a copy of the original config. Free
 * functions check the profile name box and compute the dialog's pixel layout.
 */
#include "app/csv_mapper_edit.h"

#include "app/csv_mapper_fields.h"
#include "app/profile_names.h"
#include "model/currencies.h"
#include "model/text.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_names.h"

#include <algorithm>

namespace ledgrin {

TCSVMapperEdit::TCSVMapperEdit(const TSourceLines& lines, const TCSVConfig& config,
                               const QString& profileName)
    : ProfileName(profileName), FConfig(config) {
    // The names never depend on what the cells say of dates: a context of
    // its own serves.
    TReadingContext scratch;
    GetColumnNames(scratch, lines, FColumnNames, config);
    FillCurrencies(FCurrencies);
    for (const TCSVMapperField& field : CSVMapperFields()) {
        const QString& column = config.*field.Field;
        // Choices are one-based so that 0 can stand for "Do not use"; an empty reference goes
        // straight to 0.
        FFieldChoices.push_back(column.isEmpty() ? 0
                                                 : int(IndexOfColumn(column, FColumnNames)) + 1);
    }
    const qsizetype type = CSVMapperAccountTypes().indexOf(config.OutputAccountOFXType);
    // The Set flags record whether the profile's value was found in the list. An empty
    // OutputCurrency gives indexOf -1, so FCurrency becomes 0 and FCurrencySet false, and Edited
    // keeps the empty value.
    FAccountTypeSet = type >= 0;
    FAccountType = int(std::max<qsizetype>(type, 0));
    const qsizetype currency = FCurrencies.indexOf(config.OutputCurrency);
    FCurrencySet = currency >= 0;
    FCurrency = int(std::max<qsizetype>(currency, 0));
    AccountID = config.OutputAccountID;
}

QStringList TCSVMapperEdit::Choices(const QString& doNotUse) const {
    return QStringList{doNotUse} + FColumnNames;
}

void TCSVMapperEdit::SetFieldChoice(size_t row, int choice) {
    if (row >= FFieldChoices.size())
        return;
    // With 5 columns, choice 6 or -1 becomes 0; a row beyond the field count is ignored.
    FFieldChoices[row] = choice >= 1 && choice <= FColumnNames.size() ? choice : 0;
}

void TCSVMapperEdit::ChooseAccountType(int index) {
    if (index < 0 || index >= CSVMapperAccountTypes().size())
        return;
    FAccountType = index;
    FAccountTypeSet = true;
}

void TCSVMapperEdit::ChooseCurrency(int index) {
    if (index < 0 || index >= FCurrencies.size())
        return;
    FCurrency = index;
    FCurrencySet = true;
}

TCSVConfig TCSVMapperEdit::Edited() const {
    TCSVConfig out = FConfig;
    const auto fields = CSVMapperFields();
    for (size_t row = 0; row < fields.size(); ++row) {
        const int choice = FFieldChoices[row];
        // Choice n picks FColumnNames[n-1]; 0 clears the reference to an empty string.
        out.*fields[row].Field = choice > 0 ? FColumnNames.at(choice - 1) : QString();
    }
    out.OutputAccountOFXType =
        FAccountTypeSet ? CSVMapperAccountTypes().at(FAccountType) : FConfig.OutputAccountOFXType;
    out.OutputCurrency = FCurrencySet ? FCurrencies.at(FCurrency) : FConfig.OutputCurrency;
    out.OutputAccountID = AccountID;
    return out;
}

QString CSVMapperProfileName(const QString& boxText) {
    return TrimText(boxText);
}

bool CSVMapperCanSave(const QString& boxText, const QString& placeholder) {
    const QString name = CSVMapperProfileName(boxText);
    return !name.isEmpty() && name != placeholder && IsSafeProfileName(name);
}

TCSVMapperRowPlace CSVMapperRowPlace(int row, int innerWidth, int boxHeight, int scrollBarWidth) {
    TCSVMapperRowPlace place;
    const int half = innerWidth / 2;
    place.LabelWidth = std::max(half - 4, 0);
    place.BoxLeft = half;
    // Right half minus 1.1 scroll-bar widths, rounded to nearest: a scroll bar of 17 gives
    // (187+5)/10 = 19, so inner width 400 gives 400-200-19 = 181.
    place.BoxWidth = std::max(innerWidth - half - (11 * scrollBarWidth + 5) / 10, 0);
    // Multiplying before dividing keeps the spacing exact: row 3 with box height 21 gives 10 +
    // 252/3 = 94.
    place.Top = 10 + row * 4 * boxHeight / 3;
    return place;
}

int CSVMapperRowsEnd(int rowCount, int boxHeight) {
    // Zero rows end at the 10-pixel top margin; the widths passed do not affect Top.
    return rowCount <= 0 ? 10 : CSVMapperRowPlace(rowCount - 1, 0, boxHeight, 0).Top + boxHeight;
}

int CSVMapperDialogHeight(int rowsEnd, int workAreaHeight) {
    const int wanted = rowsEnd + 41;
    return workAreaHeight > 0 ? std::min(wanted, workAreaHeight) : wanted;
}

int CSVMapperDropDownRows(int workAreaHeight, int boxHeight) {
    // A work area of 800 with boxes of 21 gives 800/2/21 = 19 entries; a zero box height falls
    // back to 8 rather than divide by zero.
    return boxHeight > 0 ? std::max(workAreaHeight / 2 / boxHeight, 8) : 8;
}

} // namespace ledgrin
