#pragma once

#include "app/session_observer.h"
#include "app/window_texts.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace ledgrin {

class TSession;

// The account panel of the output side: "Map Accounts:" and one group per
// account of the list, captioned with the account's label, in which the user
// sets the number ("Account ID:", offering the remembered IDs) and the type
// ("Account Type:") the account gets in the file. Rebuilt whenever the
// session's panel changes; the boxes start from the session's values, and
// only what the user changes afterwards is remembered.
class TAccountPanel : public QWidget, private ISessionObserver {
public:
    explicit TAccountPanel(TSession& session, QWidget* parent = nullptr);
    ~TAccountPanel() override;

    void ApplyTexts(const TTextLookup& lookup);
    // The remembered IDs again in every "Account ID:" box (a conversion may
    // have remembered new ones); the texts typed stay.
    void RefreshRememberedIDs();

private:
    struct TGroup {
        QGroupBox* Box = nullptr;
        QLabel* IDLabel = nullptr;
        QComboBox* ID = nullptr;
        QLabel* TypeLabel = nullptr;
        QComboBox* Type = nullptr;
    };
    void LoadingChanged(bool loading) override;
    void AccountsChanged() override;
    void Rebuild();
    void CaptionGroup(const TGroup& group);

    TSession& FSession;
    TTextLookup FLookup = BuiltInText;
    QLabel* laMapAccounts = nullptr;
    QVBoxLayout* FGroupsColumn = nullptr;
    std::vector<TGroup> FGroups;
};

} // namespace ledgrin
