/*
 * A table model for the mapping dialog's preview. The first three columns show what the current
 * mapping makes of each data row (date, amount, payee), and the rest show the row's raw cells. The
 * constructor runs the CSV parser once, only to collect data rows' line numbers and the header
 * names. Each row is later split and converted on demand, and results are cached per row until
 * SetMapping clears them. Every parse and conversion runs under guards that restore the date
 * recogniser's state and delete trailing empty accounts created meanwhile, so the shared reading
 * context and registry are not left changed by previewing.
 */
#include "app/csv_mapper_preview.h"

#include "app/transaction_view.h"
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/csv_split.h"
#include "reading/text/reading_limits.h"

#include <memory>

namespace ledgrin {

namespace {

// Columns of the transaction list the results show.
constexpr int kViewColumns[TCSVMapperPreview::ResultColumns] = {1, 2, 5}; // Date, Amount, Payee

// The date recogniser's state a row's conversion may change (the confirmed
// day/month order, dots as separators), put back when it ends.
class TDateStateKeeper {
public:
    // Captures the dot-separator flag and confirmed date format at construction; the destructor
    // restores both, setting the format only when it differs.
    explicit TDateStateKeeper(TDateHelper& dates)
        : FDates(dates), FDots(dates.IsDotConsideredAsSeparator()),
          FConfirmed(dates.ConfirmedDateFormat()) {}
    ~TDateStateKeeper() {
        FDates.ConsiderDotAsSeparator(FDots);
        if (!FDates.IsConfirmedDateFormat(FConfirmed))
            FDates.SetConfirmedDateFormat(FConfirmed);
    }
    TDateStateKeeper(const TDateStateKeeper&) = delete;
    TDateStateKeeper& operator=(const TDateStateKeeper&) = delete;

private:
    TDateHelper& FDates;
    bool FDots;
    QString FConfirmed;
};

// Accounts made while it lives and left empty are deleted at its end: the
// preview's transactions are filed under accounts like every other.
class TNewAccountsKeeper {
public:
    TNewAccountsKeeper() : FCount(RegisteredAccounts().size()) {}
    ~TNewAccountsKeeper() {
        // Deletes from the end only and stops at the first new account holding transactions. With
        // 3 accounts before and 5 now, account 5 (empty) goes, but if account 4 has transactions
        // it and anything before it stay.
        while (RegisteredAccounts().size() > FCount) {
            TParsedAccount* last = RegisteredAccounts().last();
            if (last->HasTransactions())
                break;
            delete last; // leaves the registry itself
        }
    }
    TNewAccountsKeeper(const TNewAccountsKeeper&) = delete;
    TNewAccountsKeeper& operator=(const TNewAccountsKeeper&) = delete;

private:
    qsizetype FCount;
};

} // namespace

TCSVMapperPreview::TCSVMapperPreview(const TSourceLines& lines, const TCSVConfig& config,
                                     const TListOptions& listOptions, const TMappingRules& rules,
                                     const TParsedTransactionView& view,
                                     const TReadingContext& reading, QObject* parent)
    : QAbstractTableModel(parent), FLines(lines), FConfig(config), FListOptions(listOptions),
      FRules(rules), FView(view), FReading(reading) {
    // The parse may confirm a date order; the keeper puts the old state back when the constructor
    // ends.
    const TDateStateKeeper dates(FReading.Dates);
    ParseCSVLines(
        FReading, FLines, config, nullptr, QString(),
        [this](unsigned rowNumber, const QStringList&, const TLineCells&, const TCSVConfig&,
               const QString&) {
            // Only the line number is kept; cells are split again from FLines when asked for.
            FRowLines.push_back(rowNumber);
            return false;
        },
        [this](const QStringList& header) { FColumnNames = header; }, nullptr);
    // One empty cache slot per data row.
    FResults.resize(FRowLines.size());
}

void TCSVMapperPreview::SetMapping(const TCSVConfig& config) {
    FConfig = config;
    // Every result is recomputed on its next read; the view is told that the result columns of all
    // rows changed.
    FResults.assign(FRowLines.size(), std::nullopt);
    if (!FRowLines.empty())
        emit dataChanged(index(0, 0), index(int(FRowLines.size()) - 1, ResultColumns - 1));
}

QStringList TCSVMapperPreview::Cells(int row) const {
    if (row < 0 || size_t(row) >= FRowLines.size())
        return {};
    // A one-row cache: data() is asked per cell, so consecutive cells of one row split the line
    // only once. These members change inside const methods, so they must be mutable.
    if (row != FCachedRow) {
        FCachedRow = row;
        SplitCSVLine(FLines.at(FRowLines[size_t(row)]), FCachedCells, FConfig.CFieldSeparator,
                     kMaxStatementColumns);
        // Short lines are padded to the header's width: a 5-column header and a 3-cell line get 2
        // empty cells appended.
        while (FCachedCells.size() < FColumnNames.size())
            FCachedCells.append(QString());
    }
    return FCachedCells;
}

TCSVMapperPreview::TRowResult TCSVMapperPreview::Convert(int row) const {
    const QStringList cells = Cells(row);
    // The keepers outlive the transaction: t is destroyed first, then empty new accounts are
    // deleted, then the date state is restored.
    const TDateStateKeeper dates(FReading.Dates);
    const TNewAccountsKeeper accounts;
    TRowResult result;
    auto t = std::make_unique<TParsedTransaction>();
    result.Converted = ParseCSVRow(FReading, FColumnNames, cells, *t, QString(), FConfig);
    if (result.Converted) {
        // Only a converted row gets list values; a failed one keeps its display values at their
        // defaults, with Converted false.
        DeriveListValues(*t, FListOptions, FRules, FReading.Dates);
        result.Date = FView.ColumnValue(*t, kViewColumns[0]);
        result.Amount = FView.ColumnValue(*t, kViewColumns[1]);
        result.Payee = FView.ColumnValue(*t, kViewColumns[2]);
    }
    t.reset(); // out of its account before the account may go
    return result;
}

TCSVMapperPreview::TRowResult TCSVMapperPreview::Result(int row) const {
    if (row < 0 || size_t(row) >= FRowLines.size())
        return {};
    // A reference into the cache, so a row's result is computed at most once per mapping.
    std::optional<TRowResult>& cached = FResults[size_t(row)];
    if (!cached)
        cached = Convert(row);
    return *cached;
}

int TCSVMapperPreview::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FRowLines.size());
}

int TCSVMapperPreview::columnCount(const QModelIndex& parent) const {
    // Three result columns plus one per header name.
    return parent.isValid() ? 0 : ResultColumns + int(FColumnNames.size());
}

QVariant TCSVMapperPreview::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // value() yields an empty string for a cell index past the row's cells.
    if (index.column() >= ResultColumns)
        return Cells(index.row()).value(index.column() - ResultColumns);
    const TRowResult result = Result(index.row());
    switch (index.column()) {
    case 0:
        return result.Date;
    case 1:
        return result.Amount;
    default:
        return result.Payee;
    }
}

QVariant TCSVMapperPreview::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections out of range go to the base class's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (section >= ResultColumns)
        return FColumnNames.value(section - ResultColumns);
    // "→ Date": what the mapping makes of the row, not a column of the file.
    return QStringLiteral("\u2192 ") + FView.Header().value(kViewColumns[section]);
}

} // namespace ledgrin
