/*
 * Sets up and lists the column settings of a TCSVConfig. ClearCSVConfig gives an empty record
 * whose separator and date format come from kSystemListSeparator and TDateHelper.
 * ResetCSVConfigColumns builds on it and keeps only a record's reading settings.
 * GetMappedColumnNames walks a fixed table of member pointers and collects every column that
 * already has a role.
 */
#include "reading/csv_config.h"

#include "reading/date_helper.h"
#include "reading/field_separator.h"

namespace ledgrin {

namespace {

using Column = QString TCSVConfig::*;

// The order in which column recognition wants the columns that already have a role.
constexpr Column kMappedColumns[] = {
    &TCSVConfig::DateField,
    &TCSVConfig::MemoField,
    &TCSVConfig::CheckField,
    &TCSVConfig::AmountField,
    &TCSVConfig::AmountInField,
    &TCSVConfig::AmountOutField,
    &TCSVConfig::ReferenceField,
    &TCSVConfig::Reference2Field,
    &TCSVConfig::AccountField,
    &TCSVConfig::AccountIDField,
    &TCSVConfig::AccountTypeField,
    &TCSVConfig::AddressField,
    &TCSVConfig::CategoryField,
    &TCSVConfig::TagField,
    &TCSVConfig::ClassField,
    &TCSVConfig::IIFTypeField,
    &TCSVConfig::Memo2Field,
    &TCSVConfig::ClearedField,
    &TCSVConfig::ReimbursedField,
    &TCSVConfig::InvestmentActionField,
    &TCSVConfig::SecurityNameField,
    &TCSVConfig::PriceField,
    &TCSVConfig::QuantityField,
    &TCSVConfig::CommissionField,
    &TCSVConfig::AmountTransferredField,
    &TCSVConfig::CurrencyField,
    &TCSVConfig::BankIDField,
    &TCSVConfig::ColumnTypeField,
    &TCSVConfig::Split1Field,
    &TCSVConfig::Split2Field,
    &TCSVConfig::Split3Field,
    &TCSVConfig::Split4Field,
    &TCSVConfig::Split5Field,
    &TCSVConfig::Split6Field,
    &TCSVConfig::Split7Field,
    &TCSVConfig::Split8Field,
    &TCSVConfig::BalanceField,
    &TCSVConfig::NameField,
    &TCSVConfig::NameTypeField,
    &TCSVConfig::EntryField,
    &TCSVConfig::AdjustmentField,
    &TCSVConfig::NotesField,
    &TCSVConfig::DescriptionField,
    &TCSVConfig::BillableField,
    &TCSVConfig::ParentAccountNameField,
    &TCSVConfig::ParentAccountTypeField,
    &TCSVConfig::ParentAccountIDField,
    &TCSVConfig::ParentClassField,
    &TCSVConfig::InvItemFIeld,
    &TCSVConfig::TickerField,
};

} // namespace

// Every column and flag returns to its default-constructed value; only the field separator and the
// date format are then filled from system-derived values rather than left at their defaults.
void ClearCSVConfig(TCSVConfig& config) {
    config = TCSVConfig();
    config.CFieldSeparator = kSystemListSeparator;
    config.CDateFormat = TDateHelper::GetCurrentDateFormat();
}

// Keeps the start line, separator, header flag and date format, and clears every column role and
// every other setting.
void ResetCSVConfigColumns(const TCSVConfig& source, TCSVConfig& target) {
    // The new record is built in a separate local and moved in only at the end, so the four fields
    // are read from `source` before `target` changes; writing into `target` directly would first
    // wipe them when both name one record.
    TCSVConfig result;
    ClearCSVConfig(result);
    result.StartLine = source.StartLine;
    result.CFieldSeparator = source.CFieldSeparator;
    result.CHasHeader = source.CHasHeader;
    result.CDateFormat = source.CDateFormat;
    target = std::move(result); // source and target may be the same record
}

// Appends to `names` without clearing it, in the order of kMappedColumns. Empty roles are skipped.
// A column given two roles appears twice, e.g. one header used as both AmountInField and
// AmountOutField.
void GetMappedColumnNames(const TCSVConfig& config, QStringList& names) {
    for (Column column : kMappedColumns) {
        if (!(config.*column).isEmpty())
            names.append(config.*column);
    }
}

} // namespace ledgrin
