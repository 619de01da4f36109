/*
 * Static tables describe the column-mapping dialog. Each field row pairs a language-file key and
 * English caption with a pointer to the TCSVConfig member it edits and that member's name. The
 * other texts sit in an array indexed by TCSVMapperText. Text lookups hand the built-in English to
 * an optional lookup function, which may replace it by key. The account type list is built once,
 * on first use.
 */
#include "app/csv_mapper_fields.h"

#include <array>

namespace ledgrin {

namespace {

using C = TCSVConfig;
// This order is the dialog's row order and the index TCSVMapperEdit's field choices use. "Debit"
// edits AmountOutField, "Credit" AmountInField, "Reference" Reference2Field and "Unique Trans. ID"
// ReferenceField.
constexpr TCSVMapperField kFields[] = {
    {11002, "Date", &C::DateField, "DateField"},
    {11003, "Memo", &C::MemoField, "MemoField"},
    {11004, "Amount", &C::AmountField, "AmountField"},
    {11005, "Debit", &C::AmountOutField, "AmountOutField"},
    {11006, "Credit", &C::AmountInField, "AmountInField"},
    {11007, "Name (Payee/r)", &C::NameField, "NameField"},
    {11008, "Doc/Check #", &C::CheckField, "CheckField"},
    {11009, "Reference", &C::Reference2Field, "Reference2Field"},
    {11010, "Unique Trans. ID", &C::ReferenceField, "ReferenceField"},
    {11011, "Account Type", &C::AccountTypeField, "AccountTypeField"},
    {11012, "Account #", &C::AccountIDField, "AccountIDField"},
    {11013, "Currency", &C::CurrencyField, "CurrencyField"},
    {11014, "Bank ID", &C::BankIDField, "BankIDField"},
    {11015, "DEBIT/CREDIT", &C::ColumnTypeField, "ColumnTypeField"},
    {11016, "Split 1", &C::Split1Field, "Split1Field"},
    {11017, "Split 2", &C::Split2Field, "Split2Field"},
    {11018, "Split 3", &C::Split3Field, "Split3Field"},
    {11019, "Split 4", &C::Split4Field, "Split4Field"},
    {11020, "Split 5", &C::Split5Field, "Split5Field"},
    {11021, "Split 6", &C::Split6Field, "Split6Field"},
    {11022, "Split 7", &C::Split7Field, "Split7Field"},
    {11023, "Split 8", &C::Split8Field, "Split8Field"},
    {11024, "Balance", &C::BalanceField, "BalanceField"},
};

// Entries must follow TCSVMapperText's enumerator order, since the enumerator's value is the
// index; an added enumerator needs its entry at the same place.
constexpr std::array<TWindowTextEntry, size_t(TCSVMapperText::Count_)> kTexts = {{
    {11001, "CSV Mapper"},
    {11025, "Do not use"},
    {11026, "Output account Type:"},
    {11027, "Output Account ID:"},
    {11028, "Output currency:"},
    {11029, "Enter profile name here"},
    {11030, "Save"},
    {11031, "Cancel"},
}};

// With an empty lookup the English built-in is returned; otherwise the lookup receives the key and
// the English to fall back on.
QString Looked(int key, const char* english, const TTextLookup& lookup) {
    const QString builtIn = QString::fromUtf8(english);
    return lookup ? lookup(key, builtIn) : builtIn;
}

} // namespace

std::span<const TCSVMapperField> CSVMapperFields() {
    return kFields;
}

QString CSVMapperText(TCSVMapperText text, const TTextLookup& lookup) {
    // at() throws for Count_ or any value past the table.
    const TWindowTextEntry& entry = kTexts.at(size_t(text));
    return Looked(entry.Key, entry.English, lookup);
}

QString CSVMapperFieldCaption(const TCSVMapperField& field, const TTextLookup& lookup) {
    return Looked(field.Key, field.Caption, lookup);
}

const QStringList& CSVMapperAccountTypes() {
    static const QStringList types = {QStringLiteral("CHECKING"), QStringLiteral("SAVINGS"),
                                      QStringLiteral("CREDIT CARD"), QStringLiteral("CREDITLINE"),
                                      QStringLiteral("INVESTMENT")};
    return types;
}

} // namespace ledgrin
