#pragma once

#include "app/transaction_list.h"
#include "app/transaction_view.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"
#include "reading/text/source_lines.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <vector>

namespace ledgrin {

// The column-mapping dialog's preview: one row per data row the row conversion
// visits, its source cells beside what the edited mapping makes of it (date,
// amount and payee as the transaction list shows them). The rows are found once,
// with the mapping the dialog opened with; the results follow every change of
// the mapping and are worked out for the rows that are looked at only, so a
// file of a hundred thousand rows opens at once.
//
// Working out a result leaves no trace: the transaction, and any account made
// for it, are deleted again, and the preview's own date recogniser is put back.
class TCSVMapperPreview : public QAbstractTableModel {
public:
    // The three result columns come first, then one column per column name.
    static constexpr int ResultColumns = 3;

    TCSVMapperPreview(const TSourceLines& lines, const TCSVConfig& config,
                      const TListOptions& listOptions, const TMappingRules& rules,
                      const TParsedTransactionView& view, const TReadingContext& reading,
                      QObject* parent = nullptr);

    const QStringList& ColumnNames() const { return FColumnNames; }
    // The mapping whose results the first columns show.
    void SetMapping(const TCSVConfig& config);

    struct TRowResult {
        bool Converted = false; // the row gave a transaction
        QString Date;
        QString Amount;
        QString Payee;
    };
    TRowResult Result(int row) const;
    // The source cells of a row.
    QStringList Cells(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TRowResult Convert(int row) const;

    TSourceLines FLines;
    QStringList FColumnNames;
    std::vector<unsigned> FRowLines;
    TCSVConfig FConfig;
    TListOptions FListOptions;
    const TMappingRules& FRules;
    TParsedTransactionView FView;
    // A copy of the load's context: the preview's readings leave the session's
    // as it was, and each row starts from the state the rows were found with.
    mutable TReadingContext FReading;
    mutable std::vector<std::optional<TRowResult>> FResults;
    mutable int FCachedRow = -1;
    mutable QStringList FCachedCells;
};

} // namespace ledgrin
