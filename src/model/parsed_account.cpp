/*
 * Registers the account when it is built; when it is destroyed, it deletes the transactions,
 * leaves the registry, then runs the notifiers. Transactions point back to their account through
 * FAccount, which AddTransaction sets and RemoveTransaction clears. The date range is widened at
 * once on each add. After a removal it is only marked stale, and EnsureDateRange rebuilds it on
 * the next MinDate, MaxDate or update. Setting the name, ID or raw type, which make up the label,
 * is reported through detail::AccountLabelChanged.
 */
#include "model/parsed_account.h"

#include "model/account_registry.h"
#include "model/parsed_transaction.h"

#include <chrono>

namespace ledgrin {

namespace {
// Milliseconds of the system's monotonic clock (time since boot on Linux).
qint64 systemTickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TParsedAccount::TParsedAccount(const QString& fileName) : FFileName(fileName) {
    detail::RegisterAccount(this);
    // RegisterAccount has already run, so the count includes this account; for example, a third
    // account created at tick 123456 gets "A3-123456".
    FListID = QStringLiteral("A%1-%2").arg(RegisteredAccounts().size()).arg(systemTickMs());
}

TParsedAccount::~TParsedAccount() {
    while (!FTransactions.isEmpty()) {
        TParsedTransaction* T = FTransactions.takeLast();
        // T is removed from the list before it is deleted, so the loop ends once every transaction
        // is gone.
        T->FAccount = nullptr; // already out of the list
        delete T;
    }
    // The registry is left only after every transaction has been deleted.
    detail::UnregisterAccount(this);
    // A copy: a notifier may remove itself (or others) while it runs.
    const auto notifiers = FNotifiers;
    for (const auto& notifier : notifiers) {
        if (notifier.second)
            notifier.second(this);
    }
}

void TParsedAccount::AddTransaction(TParsedTransaction* T) {
    // An early return keeps T from being appended twice to the same list.
    if (!T || T->FAccount == this)
        return;
    // A transaction has one owner: leave the old account or split parent first.
    T->Detach();
    FTransactions.append(T);
    T->FAccount = this;
    // Widening happens after T is in the list, so a pending recompute inside it already sees T.
    UpdateMinMaxDateForTransaction(T);
}

void TParsedAccount::RemoveTransaction(TParsedTransaction* T) {
    if (!T)
        return;
    // Transactions usually leave in list order or last first.
    qsizetype at = -1;
    // Checking the last entry first avoids a linear search when transactions are removed last
    // first.
    if (!FTransactions.isEmpty() && FTransactions.constLast() == T)
        at = FTransactions.size() - 1;
    else
        at = FTransactions.indexOf(T);
    if (at < 0)
        return;
    FTransactions.remove(at);
    // The link is cleared only if it points here, so a T that already belongs to another account
    // keeps that link.
    if (T->FAccount == this)
        T->FAccount = nullptr;
    // Recomputed when next read. An account left without transactions has no
    // range: a list cleared and filled from another file must not keep the
    // dates of the first.
    FDateRangeStale = true;
}

TDate TParsedAccount::MinDate() const {
    EnsureDateRange();
    return FMinDate;
}

TDate TParsedAccount::MaxDate() const {
    EnsureDateRange();
    return FMaxDate;
}

void TParsedAccount::UpdateMinMaxDateForTransaction(const TParsedTransaction* T) {
    if (!T)
        return;
    // When the range is stale, the recompute already includes T, and widening again with T's date
    // changes nothing.
    EnsureDateRange();
    WidenDateRange(T->Date());
}

void TParsedAccount::RefreshMinMaxDate() {
    FDateRangeStale = true;
    EnsureDateRange();
}

void TParsedAccount::EnsureDateRange() const {
    if (!FDateRangeStale)
        return;
    FDateRangeStale = false;
    // Both are reset to 0 before the loop, so an account with no dated transactions reads as
    // having no range.
    FMinDate = 0;
    FMaxDate = 0;
    for (const TParsedTransaction* T : FTransactions)
        WidenDateRange(T->Date());
}

void TParsedAccount::WidenDateRange(TDate date) const {
    // date != date holds only for NaN.
    if (date == 0 || date != date) // no date, or not a number
        return;
    // A value of 0 means unset, so the first real date sets both ends. For example, dates 42000
    // then 41990 give a minimum of 41990 and a maximum of 42000.
    if (FMinDate == 0 || FMinDate > date)
        FMinDate = date;
    if (FMaxDate == 0 || date > FMaxDate)
        FMaxDate = date;
}

void TParsedAccount::SetAccountName(const QString& value) {
    FAccountName = value;
    LabelChanged();
}

void TParsedAccount::SetAccountID(const QString& value) {
    FAccountID = value;
    LabelChanged();
}

void TParsedAccount::SetAccountRawType(const QString& value) {
    FAccountRawType = value;
    LabelChanged();
}

void TParsedAccount::LabelChanged() {
    detail::AccountLabelChanged(this);
}

QString TParsedAccount::AccountLabel() const {
    return GetAccountLabel(FAccountName, FAccountID, FAccountRawType);
}

QString TParsedAccount::GetAccountID() const {
    if (FAccountID.isEmpty())
        return FSubAccountID;
    // For example, ID "1234" with sub-ID "01" gives "1234-01", and an equal sub-ID gives just
    // "1234".
    if (!FSubAccountID.isEmpty() && FSubAccountID != FAccountID)
        return FAccountID + QLatin1Char('-') + FSubAccountID;
    return FAccountID;
}

QString TParsedAccount::QBJAccountName() const {
    QString name;
    // For example, name "Checking" with ID "1234" gives "CHECKING#1234".
    if (!FAccountName.isEmpty() && !FAccountID.isEmpty())
        name = FAccountName + QLatin1Char('#') + FAccountID;
    else
        name = FAccountName.isEmpty() ? FAccountID : FAccountName;
    return name.toUpper();
}

const QString& TParsedAccount::FinalAccountID() const {
    // The reference points at a member, so it stays valid while the account lives, and it follows
    // later setter calls.
    return FTargetAccountID.isEmpty() ? FAccountID : FTargetAccountID;
}

const QString& TParsedAccount::FinalAccountName() const {
    return FTargetAccountName.isEmpty() ? FAccountName : FTargetAccountName;
}

const QString& TParsedAccount::FinalAccountRawType() const {
    return FTargetAccountRawType.isEmpty() ? FAccountRawType : FTargetAccountRawType;
}

quint8 TParsedAccount::FinalAccountType() const {
    // An override is converted from its raw type text, and the stored FAccountType is used only
    // when no override is set.
    return FTargetAccountRawType.isEmpty() ? FAccountType : GetAccountType(FTargetAccountRawType);
}

int TParsedAccount::AddViewNotify(TNotifyEvent notifyProc) {
    // Ids start at 1 and only grow, so no id is reused while the account lives.
    const int id = FNextNotifierId++;
    FNotifiers.append({id, std::move(notifyProc)});
    return id;
}

void TParsedAccount::RemoveViewNotify(int id) {
    // An id that is not in the list removes nothing.
    FNotifiers.removeIf([id](const auto& notifier) { return notifier.first == id; });
}

QString TParsedAccount::GetAccountLabel(const QString& AName, const QString& AId,
                                        const QString& ARawType) {
    // For example, name "Checking" with ID "1234" gives "Checking:1234".
    if (!AName.isEmpty() && !AId.isEmpty())
        return AName + QLatin1Char(':') + AId;
    if (!AId.isEmpty())
        return AId;
    if (!AName.isEmpty())
        return AName;
    if (!ARawType.isEmpty())
        return ARawType;
    return QStringLiteral("Default");
}

} // namespace ledgrin
