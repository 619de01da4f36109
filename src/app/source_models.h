#pragma once

#include "app/session_observer.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace ledgrin {

class TSession;

// The "Source" tab's "Table View": one column per column name of the source, one
// row per data row the last conversion visited. Cells are split from the
// session's source text when asked for (a row at a time), so a million rows
// cost one index each. Sorting is by the cells' texts. Empty while a load runs.
class TSourceTableModel : public QAbstractTableModel, private ISessionObserver {
public:
    explicit TSourceTableModel(TSession& session, QObject* parent = nullptr);
    ~TSourceTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void LoadingChanged(bool loading) override;
    void SourceChanged() override;
    void Reset();
    const QStringList& Cells(int row) const;

    TSession& FSession;
    bool FLoading = false;
    QStringList FHeader;
    std::vector<unsigned> FLines; // line index per row, in display order
    QChar FSeparator;
    mutable int FCachedRow = -1;
    mutable QStringList FCachedCells;
};

// The "Raw View": the source text, one line per row.
class TSourceLinesModel : public QAbstractListModel, private ISessionObserver {
public:
    explicit TSourceLinesModel(TSession& session, QObject* parent = nullptr);
    ~TSourceLinesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void LoadingChanged(bool loading) override;
    void SourceChanged() override;
    void Reset();

    TSession& FSession;
    bool FLoading = false;
    int FRows = 0;
};

} // namespace ledgrin
