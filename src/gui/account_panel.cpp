/*
 * Builds one captioned group, with an editable ID box and a type box, for each account the session
 * lists, and sends every user edit back to the session by the account's position. As a session
 * observer it rebuilds all groups when the accounts change and is disabled while a load runs.
 * ApplyTexts stores the lookup so that groups rebuilt later get the same language.
 */
#include "gui/account_panel.h"

#include "app/account_mapping.h"
#include "app/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgrin {

namespace {

// The "Account Type:" box shows at most this many entries at once.
constexpr int kTypeRowsShown = 10;

} // namespace

TAccountPanel::TAccountPanel(TSession& session, QWidget* parent)
    : QWidget(parent), FSession(session) {
    setObjectName(QStringLiteral("paAccountMapping"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    laMapAccounts = new QLabel;
    laMapAccounts->setObjectName(QStringLiteral("laMapAccounts"));
    laMapAccounts->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    laMapAccounts->hide();
    column->addWidget(laMapAccounts);
    FGroupsColumn = new QVBoxLayout;
    FGroupsColumn->setContentsMargins(0, 0, 0, 0);
    column->addLayout(FGroupsColumn);
    // Registered before the first Rebuild, so any accounts change from here on rebuilds the
    // groups. The destructor removes the registration, so the session never calls a deleted panel.
    FSession.AddObserver(this);
    Rebuild();
}

TAccountPanel::~TAccountPanel() {
    FSession.RemoveObserver(this);
}

void TAccountPanel::ApplyTexts(const TTextLookup& lookup) {
    FLookup = lookup ? lookup : TTextLookup(BuiltInText);
    laMapAccounts->setText(WindowText(TWindowText::MapAccounts, FLookup));
    laMapAccounts->setAccessibleName(laMapAccounts->text());
    setAccessibleName(laMapAccounts->text());
    for (const TGroup& group : FGroups)
        CaptionGroup(group);
}

void TAccountPanel::CaptionGroup(const TGroup& group) {
    const QString id = WindowText(TWindowText::MappedAccountID, FLookup);
    // The type caption gets its colon here; the ID caption's text carries its own.
    const QString type = WindowText(TWindowText::MappedAccountType, FLookup) + QLatin1Char(':');
    group.IDLabel->setText(id);
    group.TypeLabel->setText(type);
    // The group's caption names the account: "Account ID: Visa:1234".
    group.ID->setAccessibleName(id + QLatin1Char(' ') + group.Box->title());
    group.Type->setAccessibleName(type + QLatin1Char(' ') + group.Box->title());
    group.IDLabel->setAccessibleName(group.ID->accessibleName());
    group.TypeLabel->setAccessibleName(group.Type->accessibleName());
}

void TAccountPanel::LoadingChanged(bool loading) {
    // The panel's accounts are rebuilt when the load ends.
    setEnabled(!loading);
}

void TAccountPanel::AccountsChanged() {
    Rebuild();
}

void TAccountPanel::Rebuild() {
    // Deleting a group box also deletes its labels and combo boxes, which the grid layout made its
    // children; their connections go with them.
    for (TGroup& group : FGroups)
        delete group.Box;
    FGroups.clear();

    const QList<TAccountPanelEntry> entries = FSession.Accounts.PanelEntries();
    laMapAccounts->setVisible(!entries.isEmpty());
    const QStringList& types = TAccountMapping::AccountTypeEntries();
    for (qsizetype n = 0; n < entries.size(); ++n) {
        const TAccountPanelEntry& entry = entries.at(n);
        // The position makes the object names unique (cbMappedAccountID0, cbMappedAccountID1, ...)
        // and is also the index the session uses to find the account.
        const QString suffix = QString::number(n);
        TGroup group;
        group.Box = new QGroupBox(entry.Caption);
        // Names that take no hint: the account groups show the general text.
        group.Box->setObjectName(QStringLiteral("gbMappedAccount") + suffix);
        group.Box->setAccessibleName(entry.Caption);
        auto* grid = new QGridLayout(group.Box);
        grid->setContentsMargins(6, 2, 10, 2);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);

        group.ID = new QComboBox;
        group.ID->setObjectName(QStringLiteral("cbMappedAccountID") + suffix);
        group.ID->setEditable(true);
        group.ID->setInsertPolicy(QComboBox::NoInsert);
        group.ID->addItems(FSession.Accounts.MemorizedAccounts);
        // addItems on an empty editable box makes the first remembered ID current; setEditText
        // then shows the account's own ID instead.
        group.ID->setEditText(entry.AccountID);
        group.IDLabel = new QLabel;
        group.IDLabel->setObjectName(QStringLiteral("laMappedAccountID") + suffix);
        group.IDLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        group.IDLabel->setBuddy(group.ID);

        group.Type = new QComboBox;
        group.Type->setObjectName(QStringLiteral("cbMappedAccountKind") + suffix);
        group.Type->addItems(types);
        group.Type->setMaxVisibleItems(kTypeRowsShown);
        // A type that is not in the list gives indexOf -1, and qMax turns that into the first
        // entry.
        group.Type->setCurrentIndex(qMax(0, int(types.indexOf(entry.AccountType))));
        group.TypeLabel = new QLabel;
        group.TypeLabel->setObjectName(QStringLiteral("laMappedAccountKind") + suffix);
        group.TypeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        group.TypeLabel->setBuddy(group.Type);

        grid->addWidget(group.IDLabel, 0, 0);
        grid->addWidget(group.ID, 0, 1);
        grid->addWidget(group.TypeLabel, 1, 0);
        grid->addWidget(group.Type, 1, 1);
        CaptionGroup(group);

        // Attached only now: the values the boxes start with are not the
        // user's and are not remembered.
        connect(group.ID, &QComboBox::editTextChanged, this,
                [this, n](const QString& text) { FSession.Accounts.ChangeAccountID(n, text); });
        // activated fires only on a user's choice, not on the setCurrentIndex above. The box is
        // captured so the handler can read the chosen entry's text.
        connect(group.Type, &QComboBox::activated, this, [this, n, box = group.Type](int index) {
            FSession.Accounts.ChangeAccountType(n, box->itemText(index));
        });
        FGroupsColumn->addWidget(group.Box);
        FGroups.push_back(group);
    }
}

void TAccountPanel::RefreshRememberedIDs() {
    for (const TGroup& group : FGroups) {
        const QString text = group.ID->currentText();
        // Signals are blocked so that clear() and setEditText do not reach editTextChanged, which
        // would report these refills to the session as typed IDs. The earlier blocked state is
        // restored afterwards.
        const bool blocked = group.ID->blockSignals(true);
        group.ID->clear();
        group.ID->addItems(FSession.Accounts.MemorizedAccounts);
        group.ID->setEditText(text);
        group.ID->blockSignals(blocked);
    }
}

} // namespace ledgrin
