#pragma once

#include "app/session_observer.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledgrin {

class TSession;

// Which of the session's three rule lists a grid edits.
enum class TRuleList { Payee, PayeeCategory, Category };

// Why an edit of a rule grid was refused.
enum class TRuleRefusal {
    DuplicateKey, // another rule has that key (compared without regard to case)
    EqualsInKey,  // a key cannot hold "=": the rule line would split there
};

// One of the session's rule lists as an editable two-column grid: key
// ("Input ...") and value ("Output ..."), one row per rule in list order, and
// one empty row at the end in which a new rule is typed. The model refers to
// the session's list and keeps no copy; an edit changes the list at once. The
// rows of the list are derived again only when the user leaves the grid
// (TakeEdited tells whether anything changed since).
//
// A key may stand only once, compared trimmed and without regard to case
// ("amazon" and " AMAZON" are one key); empty keys (rows not filled in yet) are
// exempt. While a load runs nothing can be edited.
class TRuleTableModel : public QAbstractTableModel, private ISessionObserver {
public:
    TRuleTableModel(TSession& session, TRuleList list, QObject* parent = nullptr);
    ~TRuleTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Inserts empty rules before row (at most up to the new-rule row).
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Deletes rules; the new-rule row cannot be deleted.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The column titles (translated by the window).
    void SetTitles(const QString& keyTitle, const QString& valueTitle);
    // True when a rule was added, changed or deleted since the last call.
    bool TakeEdited();
    // Called with the refused text when an edit is refused.
    std::function<void(TRuleRefusal, const QString&)> OnRefused;

    // The row of the rule whose key equals key (trimmed, without regard to
    // case), or -1. Empty keys are never found.
    int RowOfKey(const QString& key) const;

private:
    void LoadingChanged(bool loading) override;
    void RulesChanged() override;
    QStringList& Rules();
    const QStringList& Rules() const;
    bool SetKey(int row, const QString& key);
    bool SetValue(int row, const QString& value);

    TSession& FSession;
    TRuleList FList;
    bool FLoading = false;
    bool FEdited = false;
    QString FTitles[2];
};

// Whether key is unused in rules, apart from the rule at row `except`. Keys are
// compared trimmed and without regard to case; an empty key is always free.
bool IsRuleKeyFree(const QStringList& rules, const QString& key, qsizetype except = -1);

} // namespace ledgrin
