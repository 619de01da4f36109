#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// A column mapping: how to read one kind of statement file. Every member whose name
// ends in Field names a column as column recognition names it (header text, or Field1,
// Field2, ... without a header; compared ignoring case); empty means "not read".
struct TCSVConfig {
    QString CDateFormat; // e.g. "m/d/y", set by the load; empty: its preferred format
    QString DateField;
    QString MemoField; // a name ending in 1 also takes the columns named alike with 2, 3, ...
    QString CheckField;
    QString AmountField; // one signed amount
    QString AmountInField;
    QString AmountOutField;
    QString ReferenceField;
    QString Reference2Field;
    QString AccountField;
    QString AccountIDField;
    QString AccountTypeField;
    QString AddressField;
    QString CategoryField;
    QString TagField;
    QString ClassField;
    QString IIFTypeField;
    QString Memo2Field; // stored only
    QString ClearedField;
    QString ReimbursedField;
    QString InvestmentActionField;
    QString SecurityNameField;
    QString PriceField;
    QString QuantityField;
    QString CommissionField;
    QString AmountTransferredField;
    QString CurrencyField;
    QString BankIDField;
    QString ColumnTypeField; // debit/credit indicator
    bool CHasHeader = true;
    QChar CFieldSeparator{u','};
    qint32 StartLine = 1;            // 1-based header line, or first data line without a header
    bool ReadyWithoutReview = false; // set by structure detection; never stored
    QString Split1Field;
    QString Split2Field;
    QString Split3Field;
    QString Split4Field;
    QString Split5Field;
    QString Split6Field;
    QString Split7Field;
    QString Split8Field;
    QString BalanceField;
    QString NameField;
    // From here to ParentAccountTypeField: kept and stored, not read by the row converter.
    QString NameTypeField;
    QString EntryField;
    QString AdjustmentField;
    QString BillableField;
    QString DescriptionField;
    QString NotesField;
    QString OutputAccountQIFType;
    QString OutputAccountOFXType;
    QString OutputAccountName;
    QString OutputAccountID;
    QString OutputCurrency;
    QString ParentAccountNameField;
    QString ParentAccountIDField;
    QString ParentAccountTypeField;
    QString ParentClassField;
    QString InvItemFIeld;
    QString TickerField;

    friend bool operator==(const TCSVConfig&, const TCSVConfig&) = default;
};

// Every column reference and output value empty, a header on line 1, the system list
// separator, and no date format (a conversion then reads dates in the load's
// preferred format).
void ClearCSVConfig(TCSVConfig& config);

// Target gets the defaults, then StartLine, CFieldSeparator, CHasHeader and CDateFormat
// of Source.
void ResetCSVConfigColumns(const TCSVConfig& source, TCSVConfig& target);

// Appends every non-empty column reference (duplicates kept) in the order column
// recognition expects: the columns that already have a role.
void GetMappedColumnNames(const TCSVConfig& config, QStringList& names);

} // namespace ledgrin
