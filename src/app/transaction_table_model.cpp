/*
 * Adapts the session's transaction list to a Qt table: cell data comes from the session's rows and
 * view when asked, and only the row count, the loading flag, the titles and one row's texts are
 * kept here. The constructor registers the model as a session observer and the destructor
 * unregisters it; LoadingChanged, ListReset and RowsChanged keep that state in step with the
 * session. While a load runs, rowCount is zero and data, setData and sort do nothing. Tick and
 * sort requests go to the session, which reports the outcome back through the observer calls.
 */
#include "app/transaction_table_model.h"

#include "app/session.h"
#include "app/transaction_view.h"
#include "model/parsed_transaction.h"

namespace ledgrin {

TTransactionTableModel::TTransactionTableModel(TSession& session, QObject* parent)
    : QAbstractTableModel(parent), FSession(session) {
    RefreshHeader();
    // The count is kept apart from the session's rows so that it changes only inside a model
    // reset, which a Qt view needs in order to see a new row count.
    FRows = int(FSession.List().Rows().size());
    FLoading = FSession.IsLoading();
    FSession.AddObserver(this);
}

TTransactionTableModel::~TTransactionTableModel() {
    FSession.RemoveObserver(this);
}

void TTransactionTableModel::RefreshHeader() {
    // The view builds its titles once and returns them until its RebuildTitles, so new text
    // appears here only after that call.
    FTitles = FSession.View.Header();
    const QStringList& right = FSession.View.RightColumns();
    FRightAligned.assign(size_t(FTitles.size()), false);
    // A column is right-aligned when its title equals a right-aligned title; both lists pass
    // through the same translator, so the match holds after a translation.
    for (qsizetype i = 0; i < FTitles.size(); ++i)
        FRightAligned[size_t(i)] = right.contains(FTitles.at(i));
    // With no columns, 0..-1 would not be a range, so nothing is signalled.
    if (!FTitles.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(FTitles.size()) - 1);
}

int TTransactionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || FLoading ? 0 : FRows;
}

int TTransactionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FTitles.size());
}

const QStringList& TTransactionTableModel::RowTexts(int row) const {
    // Painting asks for each column of a row in turn, so the whole row's texts are built once and
    // serve all its cells; Reset and RowsChanged drop the cache.
    if (row != FCachedRow) {
        FCachedRow = row;
        const TParsedTransaction* t = FSession.List().Rows()[size_t(row)].Transaction;
        if (t)
            FSession.View.Row(*t, false, FCachedTexts);
        else
            FCachedTexts.clear();
    }
    return FCachedTexts;
}

QVariant TTransactionTableModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // FRows can lag behind the session's rows until the next reset, so both bounds are checked
    // before the vector is indexed.
    if (!index.isValid() || FLoading || row >= FRows ||
        size_t(row) >= FSession.List().Rows().size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // QStringList::value gives an empty text for a column past the row's cells.
        return RowTexts(row).value(index.column());
    case Qt::CheckStateRole:
        if (index.column() != 0)
            return {};
        return FSession.List().Rows()[size_t(row)].Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return FRightAligned.at(size_t(index.column()))
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TTransactionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || FLoading || index.row() >= FRows)
        return false;
    FSession.SetRowsChecked({qsizetype(index.row())},
                            value.toInt() == int(Qt::Checked)); // tells RowsChanged
    return true;
}

QVariant TTransactionTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Vertical headers and sections outside the titles get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= FTitles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return FTitles.at(section);
    if (role == Qt::TextAlignmentRole && FRightAligned.at(size_t(section)))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TTransactionTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void TTransactionTableModel::sort(int column, Qt::SortOrder order) {
    if (FLoading || column < 0 || column >= FTitles.size())
        return;
    // Qt's order becomes the +1 / -1 direction the list's Sort takes.
    FSession.SortList(column, order == Qt::AscendingOrder ? +1 : -1);
}

void TTransactionTableModel::Reset() {
    beginResetModel();
    // After a sort or reload, the cached position may show another transaction.
    FCachedRow = -1;
    FRows = int(FSession.List().Rows().size());
    endResetModel();
}

void TTransactionTableModel::LoadingChanged(bool loading) {
    FLoading = loading;
    // Entering a load resets to zero rows; leaving it resets to the list's full count.
    Reset();
}

void TTransactionTableModel::ListReset() {
    // During a load the reset waits: the LoadingChanged(false) at the end resets anyway.
    if (!FLoading)
        Reset();
}

void TTransactionTableModel::RowsChanged(qsizetype first, qsizetype last) {
    if (FLoading)
        return;
    // The cached texts may belong to one of the changed rows.
    FCachedRow = -1;
    emit dataChanged(index(int(first), 0), index(int(last), columnCount() - 1));
}

} // namespace ledgrin
