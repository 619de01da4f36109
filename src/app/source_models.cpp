/*
 * Two Qt models show the session's source text: a table of split cells and a list of raw lines.
 * Both register as session observers for their whole lifetime. Each keeps a snapshot taken at its
 * last Reset, refreshed on SourceChanged only when no load runs, and shows no rows while a load
 * runs. The table keeps only line indices and splits a row with the session's separator when a
 * cell is asked for.
 */
#include "app/source_models.h"

#include "app/session.h"
#include "reading/text/csv_split.h"

#include <algorithm>

namespace ledgrin {

TSourceTableModel::TSourceTableModel(TSession& session, QObject* parent)
    : QAbstractTableModel(parent), FSession(session) {
    FSession.AddObserver(this);
    Reset();
}

TSourceTableModel::~TSourceTableModel() {
    FSession.RemoveObserver(this);
}

int TSourceTableModel::rowCount(const QModelIndex& parent) const {
    // While a load runs the model reports no rows, so views ask for no cells.
    return parent.isValid() || FLoading ? 0 : int(FLines.size());
}

int TSourceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FHeader.size());
}

// Caches the last split row: a view reads a row's columns one after another, so the line is split
// once for all of them. A line index past the current source lines yields an empty row.
const QStringList& TSourceTableModel::Cells(int row) const {
    if (row != FCachedRow) {
        FCachedRow = row;
        const TSourceLines& lines = FSession.SourceLines();
        const unsigned line = FLines[size_t(row)];
        if (line < unsigned(lines.size()))
            SplitCSVLine(lines.at(line), FCachedCells, FSeparator);
        else
            FCachedCells.clear();
    }
    return FCachedCells;
}

QVariant TSourceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || FLoading || size_t(index.row()) >= FLines.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Cells(index.row()).value(index.column());
    return {};
}

QVariant TSourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return FHeader.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TSourceTableModel::sort(int column, Qt::SortOrder order) {
    if (FLoading || column < 0 || column >= FHeader.size())
        return;
    // The column's texts are split out once, not once per comparison.
    std::vector<std::pair<QString, unsigned>> keyed;
    keyed.reserve(FLines.size());
    for (size_t i = 0; i < FLines.size(); ++i)
        keyed.emplace_back(Cells(int(i)).value(column), FLines[i]);
    // A stable sort keeps rows with equal texts in their prior order in both directions, since
    // descending only flips the sign test.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The keys were gathered through Cells with the old order. Views learn of the change only once
    // that order is no longer needed.
    emit layoutAboutToBeChanged();
    for (size_t i = 0; i < keyed.size(); ++i)
        FLines[i] = keyed[i].second;
    // Row numbers now name other lines, so the cached row would show wrong cells.
    FCachedRow = -1;
    emit layoutChanged();
}

void TSourceTableModel::Reset() {
    beginResetModel();
    FHeader = FSession.SourceHeader();
    FLines = FSession.SourceRowLines();
    // The separator is taken with the rows, so cells are split the way the snapshot was made.
    FSeparator = FSession.Config().CFieldSeparator;
    FCachedRow = -1;
    endResetModel();
}

void TSourceTableModel::LoadingChanged(bool loading) {
    // Both entering and leaving a load reset the whole model. Leaving it shows the rows held since
    // the last Reset until a SourceChanged arrives.
    beginResetModel();
    FLoading = loading;
    FCachedRow = -1;
    endResetModel();
}

void TSourceTableModel::SourceChanged() {
    if (!FLoading)
        Reset();
}

TSourceLinesModel::TSourceLinesModel(TSession& session, QObject* parent)
    : QAbstractListModel(parent), FSession(session) {
    FSession.AddObserver(this);
    Reset();
}

TSourceLinesModel::~TSourceLinesModel() {
    FSession.RemoveObserver(this);
}

int TSourceLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || FLoading ? 0 : FRows;
}

QVariant TSourceLinesModel::data(const QModelIndex& index, int role) const {
    // Both counts are checked because FRows is a snapshot and the session's lines may have shrunk
    // since.
    if (!index.isValid() || FLoading || index.row() >= FRows ||
        index.row() >= FSession.SourceLines().size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return FSession.SourceLines().at(index.row());
    return {};
}

void TSourceLinesModel::Reset() {
    beginResetModel();
    FRows = int(FSession.SourceLines().size());
    endResetModel();
}

void TSourceLinesModel::LoadingChanged(bool loading) {
    beginResetModel();
    FLoading = loading;
    endResetModel();
}

void TSourceLinesModel::SourceChanged() {
    if (!FLoading)
        Reset();
}

} // namespace ledgrin
