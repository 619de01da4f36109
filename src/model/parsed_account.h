#pragma once

// Naming in the model: a property P is read with P() and written with SetP(value);
// flags read as P() too (SplitPart(), HasMemo()). Fields carry the F prefix.

#include "model/account_type.h"
#include "model/tdate.h"

#include <QList>
#include <QString>

#include <functional>

namespace ledgrin {

class TParsedTransaction;

// One account of a loaded statement: the transactions filed under it, its
// identifiers as read, and the user's overrides from the account mapping.
//
// Ownership: every account lives in the process-wide account registry
// (model/account_registry.h) from its constructor to its destructor. Create it
// with new; the registry deletes what is left at the end of the program, last
// first. An account owns its transactions and deletes them, last first.
class TParsedAccount {
public:
    // Called with the account while it is destroyed (after it left the registry):
    // only compare the pointer, never read through it.
    using TNotifyEvent = std::function<void(TParsedAccount* sender)>;

    explicit TParsedAccount(const QString& fileName = QString());
    virtual ~TParsedAccount();
    TParsedAccount(const TParsedAccount&) = delete;
    TParsedAccount& operator=(const TParsedAccount&) = delete;

    // Transactions, in the order they were added. The account owns them.
    const QList<TParsedTransaction*>& Transactions() const { return FTransactions; }
    bool HasTransactions() const { return !FTransactions.isEmpty(); }
    // Takes T (moving it out of any other account or split parent) unless it is
    // already here; widens the date range with T's date. A null T does nothing.
    void AddTransaction(TParsedTransaction* T);
    // Takes T out of the list and clears T's account link; the caller now owns T.
    // The date range is recomputed from the transactions left (none: no range).
    void RemoveTransaction(TParsedTransaction* T);

    // Earliest and latest dates of the account's transactions; 0 while none is
    // known. A transaction without a date (0) neither widens nor resets the range.
    TDate MinDate() const;
    TDate MaxDate() const;
    void UpdateMinMaxDateForTransaction(const TParsedTransaction* T);
    void RefreshMinMaxDate();

    const QString& AccountName() const { return FAccountName; }
    void SetAccountName(const QString& value);
    const QString& BankID() const { return FBankID; }
    void SetBankID(const QString& value) { FBankID = value; }
    const QString& BranchID() const { return FBranchID; }
    void SetBranchID(const QString& value) { FBranchID = value; }
    const QString& AccountID() const { return FAccountID; }
    void SetAccountID(const QString& value);
    const QString& SubAccountID() const { return FSubAccountID; }
    void SetSubAccountID(const QString& value) { FSubAccountID = value; }
    const QString& AccountRawType() const { return FAccountRawType; }
    void SetAccountRawType(const QString& value);
    quint8 AccountType() const { return FAccountType; }
    void SetAccountType(quint8 value) { FAccountType = value; }
    const QString& Currency() const { return FCurrency; }
    void SetCurrency(const QString& value) { FCurrency = value; }
    const QString& RawBalance() const { return FRawBalance; }
    void SetRawBalance(const QString& value) { FRawBalance = value; }
    double Balance() const { return FBalance; }
    void SetBalance(double value) { FBalance = value; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    const QString& IntuBID() const { return FIntuBID; }
    void SetIntuBID(const QString& value) { FIntuBID = value; }
    const QString& FinancialOrganization() const { return FFinancialOrganization; }
    void SetFinancialOrganization(const QString& value) { FFinancialOrganization = value; }
    const QString& FinancialOrganizationID() const { return FFinancialOrganizationID; }
    void SetFinancialOrganizationID(const QString& value) { FFinancialOrganizationID = value; }
    const QString& TargetAccountName() const { return FTargetAccountName; }
    void SetTargetAccountName(const QString& value) { FTargetAccountName = value; }
    const QString& TargetAccountID() const { return FTargetAccountID; }
    void SetTargetAccountID(const QString& value) { FTargetAccountID = value; }
    const QString& TargetAccountRawType() const { return FTargetAccountRawType; }
    void SetTargetAccountRawType(const QString& value) { FTargetAccountRawType = value; }
    // "A" + accounts in the registry at creation (this one included) + "-" + ms ticks.
    const QString& ListID() const { return FListID; }
    qint32 OrderID() const { return FOrderID; }
    void SetOrderID(qint32 value) { FOrderID = value; }
    // Always none for now: nothing in the program links accounts to parents.
    TParsedAccount* ParentAccount() const { return FParentAccount; }

    // GetAccountLabel(AccountName, AccountID, AccountRawType): the key rows find
    // this account by.
    QString AccountLabel() const;
    // AccountID; SubAccountID when that is empty; "AccountID-SubAccountID" when
    // both are set and differ.
    QString GetAccountID() const;
    // "NAME#ID" upper-cased, or whichever of the two is set.
    QString QBJAccountName() const;
    // The user's override when set, else the value as read.
    const QString& FinalAccountID() const;
    const QString& FinalAccountName() const;
    const QString& FinalAccountRawType() const;
    quint8 FinalAccountType() const;

    // Notifiers run in the order added, with this account, when it is destroyed.
    // The id lets a view that goes away first take its notifier back.
    int AddViewNotify(TNotifyEvent notifyProc);
    void RemoveViewNotify(int id);

    // "name:id" when both are set, else id, else name, else raw type, else "Default".
    static QString GetAccountLabel(const QString& AName, const QString& AId,
                                   const QString& ARawType);
    // See AccountTypeFromText and AccountTypeText.
    static quint8 GetAccountType(const QString& s) { return AccountTypeFromText(s); }
    static QString GetAccountRawType(quint8 a) { return AccountTypeText(a); }

private:
    friend class TParsedTransaction;
    void EnsureDateRange() const;
    void WidenDateRange(TDate date) const;
    void LabelChanged();

    mutable TDate FMinDate = 0;
    mutable TDate FMaxDate = 0;
    // Set when a removal may have narrowed the range; MinDate() recomputes it.
    mutable bool FDateRangeStale = false;
    QString FAccountName;
    QString FBankID;
    QString FBranchID;
    QString FAccountID;
    QString FSubAccountID;
    QString FAccountRawType;
    quint8 FAccountType = UnknownAccount;
    QString FCurrency;
    QString FRawBalance;
    double FBalance = 0;
    QList<TParsedTransaction*> FTransactions;
    QString FFileName;
    QString FIntuBID;
    QString FFinancialOrganization;
    QString FFinancialOrganizationID;
    QString FTargetAccountName;
    QString FTargetAccountID;
    QString FTargetAccountRawType;
    QList<QPair<int, TNotifyEvent>> FNotifiers;
    int FNextNotifierId = 1;
    QString FListID;
    qint32 FOrderID = 0;
    TParsedAccount* FParentAccount = nullptr;
};

} // namespace ledgrin
