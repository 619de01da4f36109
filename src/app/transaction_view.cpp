/*
 * Defines the list's 32 columns in one table and turns a transaction into the texts of those
 * columns. Header and RightColumns build their title lists once through the translator and keep
 * them until RebuildTitles clears both caches. Row and ColumnValue go through CellOf, which picks
 * the transaction field by the column's kind and formats dates and amounts with the view's
 * patterns and locale. A column's position in kColumns is its number everywhere, so the header,
 * each row's cells and any code that numbers columns follow that order.
 */
#include "app/transaction_view.h"

#include "app/view_format.h"

#include <QList>

#include <array>
#include <optional>

namespace ledgrin {

namespace {

// What a column shows.
enum class TColumnKind {
    Row,
    Date,
    Amount,
    Deposit,
    Withdrawal,
    Payee,
    Memo,
    CheckNum,
    Reference,
    UniqueId,
    Currency,
    BankID,
    TransType,
    AccountType,
    AccountNumber,
    Balance,
    SplitAmount,   // of part Part
    SplitCategory, // of part Part
};

// Part is read only for the split kinds; Key 0 is still handed to the translator together with the
// built-in title.
struct TColumn {
    TColumnKind Kind;
    int Part;          // 0-based split part, for the split kinds
    const char* Title; // built-in title
    int Key;           // main-window translation key, 0 for none
};

// The columns, in order: each split amount is followed by its category.
const std::array<TColumn, 32> kColumns = {{
    {TColumnKind::Row, 0, "Row #", 10017},
    {TColumnKind::Date, 0, "Date", 10019},
    {TColumnKind::Amount, 0, "Amount", 10022},
    {TColumnKind::Deposit, 0, "Deposit", 10424},
    {TColumnKind::Withdrawal, 0, "Withdrawal", 10425},
    {TColumnKind::Payee, 0, "Name (Payee/r)", 10426},
    {TColumnKind::Memo, 0, "Memo", 10073},
    {TColumnKind::CheckNum, 0, "Doc/Check #", 10062},
    {TColumnKind::Reference, 0, "Reference", 10427},
    {TColumnKind::UniqueId, 0, "Unique Trans. ID", 10053},
    {TColumnKind::Currency, 0, "Currency", 10069},
    {TColumnKind::BankID, 0, "Bank ID", 10071},
    {TColumnKind::TransType, 0, "DEBIT/CREDIT", 10064},
    {TColumnKind::AccountType, 0, "Account Type", 10070},
    {TColumnKind::AccountNumber, 0, "Account #", 10067},
    {TColumnKind::Balance, 0, "Balance", 10068},
    {TColumnKind::SplitAmount, 0, "Split 1", 10428},
    {TColumnKind::SplitCategory, 0, "Split Category 1", 0},
    {TColumnKind::SplitAmount, 1, "Split 2", 10429},
    {TColumnKind::SplitCategory, 1, "Split Category 2", 0},
    {TColumnKind::SplitAmount, 2, "Split 3", 10430},
    {TColumnKind::SplitCategory, 2, "Split Category 3", 0},
    {TColumnKind::SplitAmount, 3, "Split 4", 10431},
    {TColumnKind::SplitCategory, 3, "Split Category 4", 0},
    {TColumnKind::SplitAmount, 4, "Split 5", 0},
    {TColumnKind::SplitCategory, 4, "Split Category 5", 0},
    {TColumnKind::SplitAmount, 5, "Split 6", 0},
    {TColumnKind::SplitCategory, 5, "Split Category 6", 0},
    {TColumnKind::SplitAmount, 6, "Split 7", 0},
    {TColumnKind::SplitCategory, 6, "Split Category 7", 0},
    {TColumnKind::SplitAmount, 7, "Split 8", 0},
    {TColumnKind::SplitCategory, 7, "Split Category 8", 0},
}};

// Titles shown right-aligned; only those that name a column have an effect.
struct TRightTitle {
    // Titles are compared after translation, so an entry has to use the same key as its column in
    // kColumns for the match to survive a language change.
    const char* Title;
    int Key;
};
const TRightTitle kRightTitles[] = {
    {"Row #", 10017},
    {"Debit", 0},
    {"Credit", 0},
    {"Amount", 10022},
    {"Price", 0},
    {"Rate", 0},
    {"Quantity of Shares", 0},
    {"Commission", 0},
    {"Withdrawal", 10425},
    {"Deposit", 10424},
    {"Balance", 10068},
    {"Split 1", 10428},
    {"Split 2", 10429},
    {"Split 3", 10430},
    {"Split 4", 10431},
    {"Split 5", 0},
    {"Split 6", 0},
    {"Split 7", 0},
    {"Split 8", 0},
};

} // namespace

QString TParsedTransactionView::Translated(int key, const char* title) const {
    const QString builtIn = QString::fromUtf8(title);
    // Without a translator the built-in title is shown as it is.
    return FTranslator ? FTranslator(key, builtIn) : builtIn;
}

QString TParsedTransactionView::Amount(double value) const {
    // With the default ",0.00;-,0.00", -1234.5 takes the second section and gives "-1,234.50",
    // with the locale's separators.
    return FormatViewNumber(FAmountFormat, value, FLocale);
}

QString TParsedTransactionView::CellOf(const TParsedTransaction& T, int N) const {
    const TColumn& column = kColumns[std::size_t(N)];
    // Zero gives an empty cell, so a withdrawal leaves the Deposit column blank rather than
    // showing 0.00.
    const auto amountOrEmpty = [this](double value) {
        return value == 0 ? QString() : Amount(value);
    };
    switch (column.Kind) {
    case TColumnKind::Row:
        return QString::number(T.Row());
    case TColumnKind::Date:
        // No date (0) shows nothing rather than day 0, 1899-12-30.
        return T.Date() == 0 ? QString() : FormatViewDate(FDateFormat, T.Date(), FLocale);
    case TColumnKind::Amount:
        // Unlike Deposit and Withdrawal, a zero amount is still formatted.
        return Amount(T.Amount());
    case TColumnKind::Deposit:
        return amountOrEmpty(T.AmountIn());
    case TColumnKind::Withdrawal:
        return amountOrEmpty(T.AmountOut());
    case TColumnKind::Payee:
        return T.MappedPayee();
    case TColumnKind::Memo:
        return T.Memo();
    case TColumnKind::CheckNum:
        return T.CheckNum();
    case TColumnKind::Reference:
        // The "Reference" column shows Reference2, while Reference fills "Unique Trans. ID".
        return T.Reference2();
    case TColumnKind::UniqueId:
        return T.Reference();
    case TColumnKind::Currency:
        return T.Currency();
    case TColumnKind::BankID:
        return T.BankID();
    case TColumnKind::TransType:
        return T.TransType();
    case TColumnKind::AccountType:
        return T.AccountRawType();
    case TColumnKind::AccountNumber:
        return T.AccountID();
    case TColumnKind::Balance:
        // Formatted even when zero, like the split amounts below, so a transaction without a
        // balance shows the zero text.
        return Amount(T.Balance());
    case TColumnKind::SplitAmount:
        // A missing split part shows the formatted zero; TransactionListText compares against this
        // to find empty columns.
        return Amount(T.GetSplitAmounts(column.Part));
    case TColumnKind::SplitCategory:
        return T.GetSplitCategory(column.Part);
    }
    // Reached only if Kind holds a value outside the enumeration.
    return QString();
}

const QStringList& TParsedTransactionView::Header() const {
    // The translator in place at the first call decides the titles until RebuildTitles.
    if (!FHeader) {
        QStringList titles;
        for (const TColumn& column : kColumns)
            titles.append(Translated(column.Key, column.Title));
        FHeader = titles;
    }
    return *FHeader;
}

const QStringList& TParsedTransactionView::RightColumns() const {
    if (!FRightColumns) {
        QStringList titles;
        for (const TRightTitle& right : kRightTitles)
            titles.append(Translated(right.Key, right.Title));
        FRightColumns = titles;
    }
    return *FRightColumns;
}

void TParsedTransactionView::Row(const TParsedTransaction& T, bool output,
                                 QStringList& existingRow) const {
    Q_UNUSED(output);
    existingRow.clear();
    existingRow.reserve(kColumns.size());
    // One cell per column in kColumns order, so cell n always belongs to header title n.
    for (int n = 0; n < static_cast<int>(kColumns.size()); ++n)
        existingRow.append(CellOf(T, n));
}

QStringList TParsedTransactionView::Row(const TParsedTransaction& T, bool output) const {
    QStringList row;
    Row(T, output, row);
    return row;
}

QString TParsedTransactionView::ColumnValue(const TParsedTransaction& T, int N) const {
    // Only this entry point checks the range; CellOf indexes kColumns directly and needs 0..31.
    if (N < 0 || N >= static_cast<int>(kColumns.size()))
        return QString();
    return CellOf(T, N);
}

void TParsedTransactionView::SetTitleTranslator(TTitleTranslator translator) {
    // Installing a translator does not drop titles already built; RebuildTitles must follow for
    // them to change.
    FTranslator = std::move(translator);
}

void TParsedTransactionView::RebuildTitles() {
    // Both lists are rebuilt on their next request, through the translator of that moment.
    FHeader.reset();
    FRightColumns.reset();
}

} // namespace ledgrin
