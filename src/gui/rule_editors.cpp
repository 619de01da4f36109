/*
 * Builds the mapping tab as three TRuleGrid views stacked in a vertical splitter above a label.
 * Each grid has its own TRuleTableModel over one of the session's rule lists. Edits collect in the
 * models. When focus leaves a grid for a widget outside it, ApplyEdits takes every model's edited
 * flag and calls RulesEdited once, unless the session is loading. A refused key comes back from
 * its model as a message in the current language. The top and bottom grid heights are recorded
 * from splitter moves and placed on the first show or through SetHeights.
 */
#include "gui/rule_editors.h"

#include "app/rule_table_model.h"
#include "app/session.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgrin {

// One rule grid: Delete removes the selected rules, Insert adds an empty one
// above the current row; a rule is added by typing into the empty last row.
class TRuleGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Delete and Insert are taken over only while no cell editor is open, so inside an editor they
    // still act on the text. Every other key, and these two when there is no model, get the normal
    // table handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (state() != QAbstractItemView::EditingState && model()) {
            if (event->key() == Qt::Key_Delete) {
                DeleteSelectedRules();
                return;
            }
            if (event->key() == Qt::Key_Insert) {
                // With no current cell the new rule goes to the top. The model decides whether the
                // insert is allowed, and the cursor moves to the new row's first column only when
                // it succeeds.
                const int row = currentIndex().isValid() ? currentIndex().row() : 0;
                if (model()->insertRows(row, 1))
                    setCurrentIndex(model()->index(row, 0));
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

private:
    // Every selected cell adds its row, so a fully selected row appears once per column until the
    // sort and unique steps. For example, cells in rows 5, 5 and 2 become {2, 5}, and row 5 is
    // removed before row 2. With no selection the current row is used.
    void DeleteSelectedRules() {
        std::vector<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        if (rows.empty() && currentIndex().isValid())
            rows.push_back(currentIndex().row());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // From the bottom up, so the rows still to go keep their numbers; the
        // empty last row is not a rule and stays.
        const int rules = model()->rowCount() - 1;
        // Rows at or past rules are skipped. For example, rowCount 4 gives rules 3, so a selected
        // row 3, the empty one, is kept.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (*it < rules)
                model()->removeRows(*it, 1);
    }
};

namespace {

// These three tables run in parallel: entry i gives grid i, top to bottom, its object name, its
// session list and its pair of column titles.
constexpr const char* kGridNames[3] = {"PayeeMapping", "PayeeCategoryMapping", "CategoryMapping"};
constexpr TRuleList kLists[3] = {TRuleList::Payee, TRuleList::PayeeCategory, TRuleList::Category};
constexpr TWindowText kTitles[3][2] = {
    {TWindowText::RuleInputPayee, TWindowText::RuleOutputPayee},
    {TWindowText::RuleInputPayee, TWindowText::RuleOutputCategory},
    {TWindowText::RuleInputCategory, TWindowText::RuleOutputCategory}};

// True for outer itself or any widget below it. A null widget, when focus comes from or goes to
// nothing, counts as outside.
bool Within(const QWidget* outer, const QWidget* w) {
    return w && (w == outer || outer->isAncestorOf(w));
}

} // namespace

TRuleEditors::TRuleEditors(TSession& session, QWidget* parent)
    : QWidget(parent), FSession(session) {
    auto* column = new QVBoxLayout(this);
    FSplitter = new QSplitter(Qt::Vertical);
    FSplitter->setObjectName(QStringLiteral("spPayeeMapping"));
    FSplitter->setChildrenCollapsible(false);
    for (int i = 0; i < 3; ++i) {
        FModels[i] = new TRuleTableModel(FSession, kLists[i], this);
        // A duplicate key gets the key-taken text; any other refusal gets the has-equals text. The
        // key, cut by TrimmedForMessage, fills the text's placeholder. With no OnMessage set,
        // nothing is shown.
        FModels[i]->OnRefused = [this](TRuleRefusal why, const QString& key) {
            if (!OnMessage)
                return;
            const TWindowText text = why == TRuleRefusal::DuplicateKey
                                         ? TWindowText::RuleKeyTaken
                                         : TWindowText::RuleKeyHasEquals;
            OnMessage(FillPlaceholder(WindowText(text, FLookup), TrimmedForMessage(key)));
        };
        TRuleGrid* grid = new TRuleGrid;
        grid->setObjectName(QLatin1String(kGridNames[i]));
        grid->setModel(FModels[i]);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed |
                              QAbstractItemView::SelectedClicked);
        grid->setWordWrap(false);
        grid->setTabKeyNavigation(true);
        grid->verticalHeader()->hide();
        // Rows of one height: a statement can bring tens of thousands of payees.
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Each row is the font height plus 6 px, fixed, so the view never has to measure rows one
        // by one.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->setMinimumHeight(60);
        FGrids[i] = grid;
        FSplitter->addWidget(grid);
    }
    // Only the middle grid takes up a change in the tab's height; the top and bottom grids keep
    // theirs.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setStretchFactor(2, 0);
    // The stored heights change only while the tab is visible and all three panes exist, so
    // splitter sizes from a hidden tab never overwrite them.
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = FSplitter->sizes();
        if (sizes.size() == 3 && isVisible()) {
            FTopHeight = sizes.at(0);
            FBottomHeight = sizes.at(2);
        }
    });
    column->addWidget(FSplitter, 1);
    laRuleForms = new QLabel;
    laRuleForms->setObjectName(QStringLiteral("laRuleForms"));
    laRuleForms->setTextFormat(Qt::PlainText);
    laRuleForms->setWordWrap(true);
    column->addWidget(laRuleForms);
    // An application-wide focus change is the cue to apply edits. The destructor disconnects it
    // first, so it cannot reach a half-destroyed tab.
    connect(qApp, &QApplication::focusChanged, this, &TRuleEditors::FocusChanged);
}

TRuleEditors::~TRuleEditors() {
    disconnect(qApp, &QApplication::focusChanged, this, &TRuleEditors::FocusChanged);
    // The grids let go of the models first: the models observe the session.
    for (TRuleGrid* grid : FGrids)
        grid->setModel(nullptr);
}

// A 100-character key becomes its first 80 characters plus "..."; keys of 80 characters or fewer
// stay whole.
QString TRuleEditors::TrimmedForMessage(const QString& key) {
    return key.size() > 80 ? key.left(80) + QStringLiteral("...") : key;
}

void TRuleEditors::ApplyTexts(const TTextLookup& lookup) {
    // An empty lookup falls back to the built-in texts. The lookup is kept because later refusal
    // messages are built from it.
    FLookup = lookup ? lookup : TTextLookup(BuiltInText);
    for (int i = 0; i < 3; ++i) {
        const QString key = WindowText(kTitles[i][0], FLookup);
        const QString value = WindowText(kTitles[i][1], FLookup);
        FModels[i]->SetTitles(key, value);
        FGrids[i]->setAccessibleName(QStringLiteral("%1 / %2").arg(key, value));
    }
    laRuleForms->setText(WindowText(TWindowText::RuleForms, FLookup));
    laRuleForms->setAccessibleName(laRuleForms->text());
    FSplitter->setAccessibleName(WindowText(TWindowText::MappingTab, FLookup));
    setAccessibleName(WindowText(TWindowText::MappingTab, FLookup));
}

void TRuleEditors::ApplyEdits() {
    // TakeEdited sits left of ||, so it is called on every model and each flag is consumed even
    // after an earlier model returned true.
    bool edited = false;
    for (TRuleTableModel* model : FModels)
        edited = model->TakeEdited() || edited;
    // While loading, the flags are still taken, but the session is not told.
    if (edited && !FSession.IsLoading())
        FSession.RulesEdited();
}

void TRuleEditors::FocusChanged(QWidget* old, QWidget* now) {
    for (TRuleGrid* grid : FGrids) {
        // The cell editor is a child of the grid: moving into it is no leaving.
        if (Within(grid, old) && !Within(grid, now)) {
            ApplyEdits();
            return;
        }
    }
}

// A zero or negative height falls back to DesignHeight (160). When the tab is hidden, placing
// waits for showEvent because FHeightsPlaced is now false.
void TRuleEditors::SetHeights(int top, int bottom) {
    FTopHeight = top > 0 ? top : DesignHeight;
    FBottomHeight = bottom > 0 ? bottom : DesignHeight;
    FHeightsPlaced = false;
    if (isVisible())
        PlaceHeights();
}

void TRuleEditors::PlaceHeights() {
    // Before the splitter has a height nothing is placed and FHeightsPlaced stays false, so the
    // next show tries again.
    const int total = FSplitter->height();
    if (total <= 0)
        return;
    const int handles = 2 * FSplitter->handleWidth();
    const int minimum = FGrids[1]->minimumHeight();
    // Stored heights larger than the tab leave the middle grid its least.
    int top = qMin(FTopHeight, qMax(minimum, (total - handles - minimum) / 2));
    int bottom = qMin(FBottomHeight, qMax(minimum, total - handles - minimum - top));
    FSplitter->setSizes({top, qMax(minimum, total - handles - top - bottom), bottom});
    FHeightsPlaced = true;
}

void TRuleEditors::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!FHeightsPlaced)
        PlaceHeights();
}

} // namespace ledgrin
