#pragma once

#include "reading/profiles/csv_config.h"

#include <span>

namespace ledgrin {

// The roles a column can have in a column mapping, plus the output values a
// profile keeps beside them: one field of TCSVConfig each. The enum's order is
// the order of the lines of a profile file.
enum class TColumnRole : quint8 {
    Date,
    Memo,
    Check,
    Amount,
    AmountIn,
    AmountOut,
    Name,
    Reference,
    Reference2,
    Account,
    AccountID,
    AccountType,
    Address,
    Category,
    Tags,
    Class,
    IIFType,
    Memo2,
    Cleared,
    Reimbursed,
    InvestmentAction,
    SecurityName,
    Price,
    Quantity,
    Commission,
    AmountTransferred,
    Currency,
    BankID,
    ColumnType,
    Split1,
    Split2,
    Split3,
    Split4,
    Split5,
    Split6,
    Split7,
    Split8,
    Balance,
    OutputAccountQIFType,
    OutputAccountOFXType,
    OutputAccountName,
    OutputAccountID,
    OutputCurrency,
    NameType,
    Entry,
    Billable,
    Description,
    Notes,
    Adjustment,
    ParentAccountName,
    ParentAccountID,
    ParentAccountType,
    ParentClass,
    InvItem,
    Ticker,
};
inline constexpr int kColumnRoleCount = static_cast<int>(TColumnRole::Ticker) + 1;

// One role: where a mapping keeps it, how a profile file names it, and who
// reads its column.
struct TColumnRoleRow {
    TColumnRole Role;
    const char* ProfileKey;     // "DATE", "IN", "SPLIT1", …
    QString TCSVConfig::*Field; // the column name (or, for an output value, the value)
    int RecognitionOrder;       // place among the columns that already have a role;
                                // -1 for an output value, which names no column
    bool ReadByRows;            // row conversion reads the column into a transaction
};

// Every role, in profile-file order (the order of TColumnRole).
std::span<const TColumnRoleRow> ColumnRoles();

// The row of one role.
const TColumnRoleRow& ColumnRoleRow(TColumnRole role);

// The roles that name columns, in the order column recognition wants the
// columns that already have a role.
std::span<const TColumnRole> RolesInRecognitionOrder();

// The column (or value) the mapping holds for a role.
inline const QString& RoleField(const TCSVConfig& config, TColumnRole role) {
    return config.*ColumnRoleRow(role).Field;
}
inline QString& RoleField(TCSVConfig& config, TColumnRole role) {
    return config.*ColumnRoleRow(role).Field;
}

} // namespace ledgrin
