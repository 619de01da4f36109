#pragma once

#include "app/session_observer.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace ledgrin {

class TSession;

// The transaction list as a table model: one row per row of the session's list
// in display order, the columns of the transaction view, a tick in the first
// column. It refers to the session's rows and keeps no copy of them (one row's
// texts are cached while a screen is painted). While a load runs it shows no
// rows: the conversion is still filling them.
class TTransactionTableModel : public QAbstractTableModel, private ISessionObserver {
public:
    explicit TTransactionTableModel(TSession& session, QObject* parent = nullptr);
    ~TTransactionTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the session's list by the column's stored values or texts.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The column titles again (after a translation).
    void RefreshHeader();

private:
    void LoadingChanged(bool loading) override;
    void ListReset() override;
    void RowsChanged(qsizetype first, qsizetype last) override;
    void Reset();
    const QStringList& RowTexts(int row) const;

    TSession& FSession;
    int FRows = 0;
    bool FLoading = false;
    QStringList FTitles;
    std::vector<bool> FRightAligned;
    mutable int FCachedRow = -1;
    mutable QStringList FCachedTexts;
};

} // namespace ledgrin
