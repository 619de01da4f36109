/*
 * Holds one constant row per column role. At compile time it derives the list of column-naming
 * roles, sorted by their recognition place. Static asserts check that each row sits at the index
 * of its enum value, so lookups can index the table directly. They also check that the recognition
 * places 0 to n-1 each have exactly one holder, so the sorted array has no gaps. The accessors
 * return views of constexpr arrays that live for the whole program.
 */
#include "reading/profiles/column_roles.h"

#include <algorithm>
#include <array>

namespace ledgrin {

namespace {

using R = TColumnRole;
using C = TCSVConfig;

// clang-format off
constexpr std::array<TColumnRoleRow, kColumnRoleCount> kRoles = {{
    {R::Date,                 "DATE",                 &C::DateField,                0, true },
    {R::Memo,                 "MEMO",                 &C::MemoField,                1, true },
    {R::Check,                "CHECK",                &C::CheckField,               2, true },
    {R::Amount,               "AMOUNT",               &C::AmountField,              3, true },
    {R::AmountIn,             "IN",                   &C::AmountInField,            4, true },
    {R::AmountOut,            "OUT",                  &C::AmountOutField,           5, true },
    {R::Name,                 "NAME",                 &C::NameField,               37, true },
    {R::Reference,            "REFERENCE",            &C::ReferenceField,           6, true },
    {R::Reference2,           "REFERENCE2",           &C::Reference2Field,          7, true },
    {R::Account,              "ACCOUNT",              &C::AccountField,             8, true },
    {R::AccountID,            "ACCOUNTID",            &C::AccountIDField,           9, true },
    {R::AccountType,          "ACCOUNTTYPE",          &C::AccountTypeField,        10, true },
    {R::Address,              "ADDRESS",              &C::AddressField,            11, true },
    {R::Category,             "CATEGORY",             &C::CategoryField,           12, true },
    {R::Tags,                 "TAGS",                 &C::TagField,                13, true },
    {R::Class,                "CLASS",                &C::ClassField,              14, true },
    {R::IIFType,              "IIFTYPE",              &C::IIFTypeField,            15, true },
    {R::Memo2,                "MEMO2",                &C::Memo2Field,              16, false},
    {R::Cleared,              "CLEAR",                &C::ClearedField,            17, true },
    {R::Reimbursed,           "REIMBURSE",            &C::ReimbursedField,         18, true },
    {R::InvestmentAction,     "INVESTMENTACTION",     &C::InvestmentActionField,   19, true },
    {R::SecurityName,         "SECURITYNAME",         &C::SecurityNameField,       20, true },
    {R::Price,                "PRICE",                &C::PriceField,              21, true },
    {R::Quantity,             "QUANTITY",             &C::QuantityField,           22, true },
    {R::Commission,           "COMMISSION",           &C::CommissionField,         23, true },
    {R::AmountTransferred,    "AMOUNTTRANSFERRED",    &C::AmountTransferredField,  24, true },
    {R::Currency,             "CURRENCY",             &C::CurrencyField,           25, true },
    {R::BankID,               "BANKID",               &C::BankIDField,             26, true },
    {R::ColumnType,           "COLUMNTYPE",           &C::ColumnTypeField,         27, true },
    {R::Split1,               "SPLIT1",               &C::Split1Field,             28, true },
    {R::Split2,               "SPLIT2",               &C::Split2Field,             29, true },
    {R::Split3,               "SPLIT3",               &C::Split3Field,             30, true },
    {R::Split4,               "SPLIT4",               &C::Split4Field,             31, true },
    {R::Split5,               "SPLIT5",               &C::Split5Field,             32, true },
    {R::Split6,               "SPLIT6",               &C::Split6Field,             33, true },
    {R::Split7,               "SPLIT7",               &C::Split7Field,             34, true },
    {R::Split8,               "SPLIT8",               &C::Split8Field,             35, true },
    {R::Balance,              "BALANCE",              &C::BalanceField,            36, true },
    {R::OutputAccountQIFType, "OUTPUTACCOUNTQIFTYPE", &C::OutputAccountQIFType,    -1, false},
    {R::OutputAccountOFXType, "OUTPUTACCOUNTOFXTYPE", &C::OutputAccountOFXType,    -1, false},
    {R::OutputAccountName,    "OUTPUTACCOUNTNAME",    &C::OutputAccountName,       -1, false},
    {R::OutputAccountID,      "OUTPUTACCOUNTID",      &C::OutputAccountID,         -1, false},
    {R::OutputCurrency,       "OUTPUTCURRENCY",       &C::OutputCurrency,          -1, false},
    {R::NameType,             "NAMETYPE",             &C::NameTypeField,           38, false},
    {R::Entry,                "ENTRY",                &C::EntryField,              39, false},
    {R::Billable,             "BILLABLE",             &C::BillableField,           43, false},
    {R::Description,          "DESCRIPTION",          &C::DescriptionField,        42, false},
    {R::Notes,                "NOTES",                &C::NotesField,              41, false},
    {R::Adjustment,           "ADJUSTMENT",           &C::AdjustmentField,         40, false},
    {R::ParentAccountName,    "PARENTACCOUNTNAME",    &C::ParentAccountNameField,  44, false},
    {R::ParentAccountID,      "PARENTACCOUNTID",      &C::ParentAccountIDField,    46, false},
    {R::ParentAccountType,    "PARENTACCOUNTTYPE",    &C::ParentAccountTypeField,  45, false},
    {R::ParentClass,          "PARENTCLASS",          &C::ParentClassField,        47, true },
    {R::InvItem,              "INVITEM",              &C::InvItemFIeld,            48, true },
    {R::Ticker,               "TICKER",               &C::TickerField,             49, true },
}};
// clang-format on

constexpr bool RowsInRoleOrder() {
    // Row i must hold the role whose enum value is i. Swapping two rows, or adding an enumerator
    // without a row at the same place, makes this false and fails the build.
    for (int i = 0; i < kColumnRoleCount; ++i) {
        if (static_cast<int>(kRoles[i].Role) != i)
            return false;
    }
    return true;
}
static_assert(RowsInRoleOrder(), "a role's row sits at its place in TColumnRole");

// Counts rows whose place is 0 or more, leaving out output values, which carry -1. With the table
// as shown, 50 of the 55 rows count, holding places 0 to 49.
constexpr int CountColumns() {
    int columns = 0;
    for (const TColumnRoleRow& row : kRoles)
        columns += row.RecognitionOrder >= 0 ? 1 : 0;
    return columns;
}
constexpr int kColumnCount = CountColumns();

// Every place from 0 to the number of columns taken exactly once.
constexpr bool RecognitionOrderIsAPermutation() {
    // Each place from 0 to kColumnCount-1 needs exactly one holder. That accounts for all
    // kColumnCount rows with a non-negative place, so no row can hold a place beyond the range. A
    // duplicate, such as two rows at 37, leaves some other place empty and fails the build.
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
    // Fills each slot by its place. The assert above guarantees every index is in range and every
    // slot is written once, so no slot keeps its value-initialised role, Date.
    std::array<TColumnRole, kColumnCount> roles{};
    for (const TColumnRoleRow& row : kRoles) {
        if (row.RecognitionOrder >= 0)
            roles[row.RecognitionOrder] = row.Role;
    }
    return roles;
}
// Example: Name's row is seventh in profile order but holds place 37, so here it comes after
// Balance (36) and before NameType (38).
constexpr std::array<TColumnRole, kColumnCount> kRecognitionOrder = SortByRecognition();

} // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const TColumnRoleRow> ColumnRoles() {
    return kRoles;
}

const TColumnRoleRow& ColumnRoleRow(TColumnRole role) {
    // Indexes by enum value, which is valid because of the first static_assert. role must be one
    // of TColumnRole's declared enumerators.
    return kRoles[static_cast<int>(role)];
}

// This span also views a static constexpr array, so callers may keep it for the whole program.
std::span<const TColumnRole> RolesInRecognitionOrder() {
    return kRecognitionOrder;
}

} // namespace ledgrin
