#pragma once

#include "app/window_texts.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSplitter;

namespace ledgrin {

class TRuleGrid;
class TRuleTableModel;
class TSession;

// The "Payee and Category Mapping" tab: the payee, payee-to-category and
// category rule grids, top to bottom between movable splitters, and the label
// of the supported rule forms below them. Leaving a grid after an edit derives
// every row of the list again.
class TRuleEditors : public QWidget {
public:
    explicit TRuleEditors(TSession& session, QWidget* parent = nullptr);
    ~TRuleEditors() override;

    void ApplyTexts(const TTextLookup& lookup);

    // Derives the list's rows again when a rule was edited since the last time
    // (leaving a grid does this; Convert does it first, as a shortcut key
    // leaves no grid).
    void ApplyEdits();

    // Heights of the payee (top) and category (bottom) grids in pixels.
    int TopHeight() const { return FTopHeight; }
    int BottomHeight() const { return FBottomHeight; }
    void SetHeights(int top, int bottom);
    static constexpr int DesignHeight = 160;

    // Told a text for the help panel (a refused edit says why).
    std::function<void(const QString&)> OnMessage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    void PlaceHeights();
    static QString TrimmedForMessage(const QString& key);

    TSession& FSession;
    TTextLookup FLookup = BuiltInText;
    TRuleTableModel* FModels[3] = {};
    TRuleGrid* FGrids[3] = {};
    QSplitter* FSplitter = nullptr;
    QLabel* laRuleForms = nullptr;
    int FTopHeight = DesignHeight;
    int FBottomHeight = DesignHeight;
    bool FHeightsPlaced = false;
};

} // namespace ledgrin
