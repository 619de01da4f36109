/*
 * Shows one of the session's three rule lists, picked by FList through Rules(), as a key/value
 * grid with one extra empty row at the end, and writes every edit straight into that list. data
 * splits each "key=value" line with RuleKey and RuleValue; setData sends an edit to SetKey or
 * SetValue, and typing into the extra row appends a rule and inserts a fresh empty row below it.
 * FEdited records any change until TakeEdited clears it. As a session observer, the model refuses
 * edits while a load runs and resets its views when the session reports changed rules.
 */
#include "app/rule_table_model.h"

#include "app/mapping_rules.h"
#include "app/session.h"
#include "model/text.h"

namespace ledgrin {

namespace {

constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;

// Joins key and value into one stored line: RuleLine("amazon", "Shopping") gives
// "amazon=Shopping". SetKey refuses keys holding "=" before it gets here, because such a key would
// split at the wrong place.
QString RuleLine(const QString& key, const QString& value) {
    return key + QLatin1Char('=') + value;
}

} // namespace

// except lets the row being edited be skipped, so retyping a row's own key is no duplicate; with
// the default -1 every row is compared. Stored keys are trimmed too, so a stored " Amazon" and a
// wanted "amazon" collide.
bool IsRuleKeyFree(const QStringList& rules, const QString& key, qsizetype except) {
    const QString wanted = TrimText(key);
    if (wanted.isEmpty())
        return true;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (i != except && TrimText(RuleKey(rules.at(i))).compare(wanted, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

TRuleTableModel::TRuleTableModel(TSession& session, TRuleList list, QObject* parent)
    : QAbstractTableModel(parent), FSession(session), FList(list) {
    // Seeded from the session so that a model created in the middle of a load does not allow edits
    // before the next LoadingChanged.
    FLoading = FSession.IsLoading();
    FSession.AddObserver(this);
}

TRuleTableModel::~TRuleTableModel() {
    // The session keeps a raw pointer to each observer, so the model must unregister before it is
    // destroyed.
    FSession.RemoveObserver(this);
}

QStringList& TRuleTableModel::Rules() {
    // Category, and any value the switch does not name, falls through to the Category list, so a
    // reference is always returned.
    switch (FList) {
    case TRuleList::Payee:
        return FSession.Rules.Payee;
    case TRuleList::PayeeCategory:
        return FSession.Rules.PayeeCategory;
    case TRuleList::Category:
        break;
    }
    return FSession.Rules.Category;
}

const QStringList& TRuleTableModel::Rules() const {
    // Reuses the non-const selection; the list is only read through the returned reference.
    return const_cast<TRuleTableModel*>(this)->Rules();
}

int TRuleTableModel::rowCount(const QModelIndex& parent) const {
    // One row more than there are rules: with 3 rules there are 4 rows, and row 3 is the empty
    // new-rule row.
    return parent.isValid() ? 0 : int(Rules().size()) + 1;
}

int TRuleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TRuleTableModel::data(const QModelIndex& index, int role) const {
    // The new-rule row (row equal to the rule count) shows nothing in any role.
    if (!index.isValid() || index.row() >= Rules().size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    const QString& rule = Rules().at(index.row());
    return index.column() == kKeyColumn ? RuleKey(rule) : RuleValue(rule);
}

Qt::ItemFlags TRuleTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!FLoading)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TRuleTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || FLoading)
        return false;
    const QString text = value.toString();
    return index.column() == kKeyColumn ? SetKey(index.row(), text) : SetValue(index.row(), text);
}

bool TRuleTableModel::SetKey(int row, const QString& key) {
    QStringList& rules = Rules();
    // The "=" test runs before the duplicate test; each refusal hands the typed text to OnRefused
    // when it is set.
    if (key.contains(QLatin1Char('='))) {
        if (OnRefused)
            OnRefused(TRuleRefusal::EqualsInKey, key);
        return false;
    }
    // For the new-rule row, row equals the rule count and matches no index, so every existing rule
    // is compared.
    if (!IsRuleKeyFree(rules, key, row)) {
        if (OnRefused)
            OnRefused(TRuleRefusal::DuplicateKey, key);
        return false;
    }
    if (row == rules.size()) { // the new-rule row
        if (key.isEmpty())
            return false;
        // The typed row becomes a real rule and a new empty row is announced below it: with 2
        // rules, typing in row 2 appends rule 2 and inserts row 3. The dataChanged then refreshes
        // both cells of the now filled row.
        beginInsertRows(QModelIndex(), row + 1, row + 1); // a new empty row below
        rules.append(RuleLine(key, QString()));
        endInsertRows();
        emit dataChanged(index(row, 0), index(row, 1));
        FEdited = true;
        return true;
    }
    // Row equal to the count was handled above, so this catches negative rows and rows past the
    // new-rule row.
    if (row < 0 || row > rules.size())
        return false;
    // An unchanged key returns true without setting FEdited, so TakeEdited does not report a no-op
    // edit.
    if (RuleKey(rules.at(row)) == key)
        return true;
    rules[row] = RuleLine(key, RuleValue(rules.at(row)));
    FEdited = true;
    emit dataChanged(index(row, kKeyColumn), index(row, kKeyColumn));
    return true;
}

bool TRuleTableModel::SetValue(int row, const QString& value) {
    QStringList& rules = Rules();
    // The key checks do not apply here; a value typed first gives a line with an empty key, which
    // IsRuleKeyFree treats as free.
    if (row == rules.size()) { // the new-rule row: a value before its key
        if (value.isEmpty())
            return false;
        beginInsertRows(QModelIndex(), row + 1, row + 1);
        rules.append(RuleLine(QString(), value));
        endInsertRows();
        emit dataChanged(index(row, 0), index(row, 1));
        FEdited = true;
        return true;
    }
    if (row < 0 || row > rules.size())
        return false;
    if (RuleValue(rules.at(row)) == value)
        return true;
    rules[row] = RuleLine(RuleKey(rules.at(row)), value);
    FEdited = true;
    emit dataChanged(index(row, kValueColumn), index(row, kValueColumn));
    return true;
}

bool TRuleTableModel::insertRows(int row, int count, const QModelIndex& parent) {
    QStringList& rules = Rules();
    if (parent.isValid() || FLoading || count <= 0 || row < 0 || row > rules.size())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        rules.insert(row, QStringLiteral("="));
    endInsertRows();
    // An empty rule changes nothing: the rows need not be derived again.
    return true;
}

bool TRuleTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    QStringList& rules = Rules();
    // row + count may not pass the rule count, so the new-rule row can never be removed.
    if (parent.isValid() || FLoading || count <= 0 || row < 0 || row + count > rules.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rules.remove(row, count);
    endRemoveRows();
    FEdited = true;
    return true;
}

QVariant TRuleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section > 1)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return FTitles[section];
    return {};
}

void TRuleTableModel::SetTitles(const QString& keyTitle, const QString& valueTitle) {
    FTitles[0] = keyTitle;
    FTitles[1] = valueTitle;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

bool TRuleTableModel::TakeEdited() {
    // Reading clears the flag: a second call with no edit in between returns false.
    const bool edited = FEdited;
    FEdited = false;
    return edited;
}

int TRuleTableModel::RowOfKey(const QString& key) const {
    const QStringList& rules = Rules();
    const QString wanted = TrimText(key);
    if (wanted.isEmpty())
        return -1;
    // The first matching row is returned.
    for (qsizetype i = 0; i < rules.size(); ++i)
        if (TrimText(RuleKey(rules.at(i))).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TRuleTableModel::LoadingChanged(bool loading) {
    if (FLoading == loading)
        return;
    FLoading = loading;
    // Editable again, or not: every cell's flags changed.
    if (!Rules().isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

void TRuleTableModel::RulesChanged() {
    // The list has already changed under the model, so views are only told to query everything
    // again.
    beginResetModel();
    endResetModel();
}

} // namespace ledgrin
