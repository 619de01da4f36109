#include "reading/profiles/column_roles.h"

#include <algorithm>
#include <array>

namespace ledgrin {

namespace {

using R = TColumnRole;
using C = TCSVConfig;

constexpr int kRoleCount = static_cast<int>(TColumnRole::Ticker) + 1;

// clang-format off
constexpr std::array<TColumnRoleRow, kRoleCount> kRoles = {{
    {R::Date,                 "DATE",                 &C::DateField,              0},
    {R::Memo,                 "MEMO",                 &C::MemoField,              1},
    {R::Check,                "CHECK",                &C::CheckField,             2},
    {R::Amount,               "AMOUNT",               &C::AmountField,            3},
    {R::AmountIn,             "IN",                   &C::AmountInField,          4},
    {R::AmountOut,            "OUT",                  &C::AmountOutField,         5},
    {R::Name,                 "NAME",                 &C::NameField,              37},
    {R::Reference,            "REFERENCE",            &C::ReferenceField,         6},
    {R::Reference2,           "REFERENCE2",           &C::Reference2Field,        7},
    {R::Account,              "ACCOUNT",              &C::AccountField,           8},
    {R::AccountID,            "ACCOUNTID",            &C::AccountIDField,         9},
    {R::AccountType,          "ACCOUNTTYPE",          &C::AccountTypeField,       10},
    {R::Address,              "ADDRESS",              &C::AddressField,           11},
    {R::Category,             "CATEGORY",             &C::CategoryField,          12},
    {R::Tags,                 "TAGS",                 &C::TagField,               13},
    {R::Class,                "CLASS",                &C::ClassField,             14},
    {R::IIFType,              "IIFTYPE",              &C::IIFTypeField,           15},
    {R::Memo2,                "MEMO2",                &C::Memo2Field,             16},
    {R::Cleared,              "CLEAR",                &C::ClearedField,           17},
    {R::Reimbursed,           "REIMBURSE",            &C::ReimbursedField,        18},
    {R::InvestmentAction,     "INVESTMENTACTION",     &C::InvestmentActionField,  19},
    {R::SecurityName,         "SECURITYNAME",         &C::SecurityNameField,      20},
    {R::Price,                "PRICE",                &C::PriceField,             21},
    {R::Quantity,             "QUANTITY",             &C::QuantityField,          22},
    {R::Commission,           "COMMISSION",           &C::CommissionField,        23},
    {R::AmountTransferred,    "AMOUNTTRANSFERRED",    &C::AmountTransferredField, 24},
    {R::Currency,             "CURRENCY",             &C::CurrencyField,          25},
    {R::BankID,               "BANKID",               &C::BankIDField,            26},
    {R::ColumnType,           "COLUMNTYPE",           &C::ColumnTypeField,        27},
    {R::Split1,               "SPLIT1",               &C::Split1Field,            28},
    {R::Split2,               "SPLIT2",               &C::Split2Field,            29},
    {R::Split3,               "SPLIT3",               &C::Split3Field,            30},
    {R::Split4,               "SPLIT4",               &C::Split4Field,            31},
    {R::Split5,               "SPLIT5",               &C::Split5Field,            32},
    {R::Split6,               "SPLIT6",               &C::Split6Field,            33},
    {R::Split7,               "SPLIT7",               &C::Split7Field,            34},
    {R::Split8,               "SPLIT8",               &C::Split8Field,            35},
    {R::Balance,              "BALANCE",              &C::BalanceField,           36},
    {R::OutputAccountQIFType, "OUTPUTACCOUNTQIFTYPE", &C::OutputAccountQIFType,   -1},
    {R::OutputAccountOFXType, "OUTPUTACCOUNTOFXTYPE", &C::OutputAccountOFXType,   -1},
    {R::OutputAccountName,    "OUTPUTACCOUNTNAME",    &C::OutputAccountName,      -1},
    {R::OutputAccountID,      "OUTPUTACCOUNTID",      &C::OutputAccountID,        -1},
    {R::OutputCurrency,       "OUTPUTCURRENCY",       &C::OutputCurrency,         -1},
    {R::NameType,             "NAMETYPE",             &C::NameTypeField,          38},
    {R::Entry,                "ENTRY",                &C::EntryField,             39},
    {R::Billable,             "BILLABLE",             &C::BillableField,          43},
    {R::Description,          "DESCRIPTION",          &C::DescriptionField,       42},
    {R::Notes,                "NOTES",                &C::NotesField,             41},
    {R::Adjustment,           "ADJUSTMENT",           &C::AdjustmentField,        40},
    {R::ParentAccountName,    "PARENTACCOUNTNAME",    &C::ParentAccountNameField, 44},
    {R::ParentAccountID,      "PARENTACCOUNTID",      &C::ParentAccountIDField,   46},
    {R::ParentAccountType,    "PARENTACCOUNTTYPE",    &C::ParentAccountTypeField, 45},
    {R::ParentClass,          "PARENTCLASS",          &C::ParentClassField,       47},
    {R::InvItem,              "INVITEM",              &C::InvItemFIeld,           48},
    {R::Ticker,               "TICKER",               &C::TickerField,            49},
}};
// clang-format on

constexpr bool RowsInRoleOrder() {
    for (int i = 0; i < kRoleCount; ++i) {
        if (static_cast<int>(kRoles[i].Role) != i)
            return false;
    }
    return true;
}
static_assert(RowsInRoleOrder(), "a role's row sits at its place in TColumnRole");

constexpr int CountColumns() {
    int columns = 0;
    for (const TColumnRoleRow& row : kRoles)
        columns += row.RecognitionOrder >= 0 ? 1 : 0;
    return columns;
}
constexpr int kColumnCount = CountColumns();

// Every place from 0 to the number of columns taken exactly once.
constexpr bool RecognitionOrderIsAPermutation() {
    for (int place = 0; place < kColumnCount; ++place) {
        int holders = 0;
        for (const TColumnRoleRow& row : kRoles)
            holders += row.RecognitionOrder == place ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(RecognitionOrderIsAPermutation(), "each recognition place is held by one role");

constexpr std::array<TColumnRole, kColumnCount> SortByRecognition() {
    std::array<TColumnRole, kColumnCount> roles{};
    for (const TColumnRoleRow& row : kRoles) {
        if (row.RecognitionOrder >= 0)
            roles[row.RecognitionOrder] = row.Role;
    }
    return roles;
}
constexpr std::array<TColumnRole, kColumnCount> kRecognitionOrder = SortByRecognition();

} // namespace

std::span<const TColumnRoleRow> ColumnRoles() {
    return kRoles;
}

const TColumnRoleRow& ColumnRoleRow(TColumnRole role) {
    return kRoles[static_cast<int>(role)];
}

std::span<const TColumnRole> RolesInRecognitionOrder() {
    return kRecognitionOrder;
}

} // namespace ledgrin
