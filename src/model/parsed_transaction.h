#pragma once

// The transaction model: one TParsedTransaction per statement row, filed under a
// TParsedAccount (model/parsed_account.h) found by its label in the account
// registry (model/account_registry.h); securities of investment rows in the
// security registry (model/security_registry.h).
//
// Naming: a property P is read with P() and written with SetP(value); flags read
// as P() too (SplitPart(), HasMemo(), IsTouched()). Fields carry the F prefix.
// Every setter marks the transaction touched, except SetRawInvestmentAction.
// "Cleaned" below means passed through CleanTransactionText (model/transaction_text.h).
//
// Ownership: an account owns its transactions; a split parent owns its split
// parts (they belong to no account). Deleting a transaction takes it out of its
// account or parent. Nothing here throws, reads a file or reports an error.

#include "model/parsed_account.h"
#include "model/tdate.h"
#include "model/transaction_text.h"

#include <QList>
#include <QString>

#include <memory>

namespace ledgrin {

class TParsedTransaction {
public:
    // Empty texts, zero numbers, false flags, rate 1.0, no account, not touched.
    TParsedTransaction() = default;
    // Filed under anAccount when one is given.
    explicit TParsedTransaction(TParsedAccount* anAccount);
    // Filed under the account with that label (see AssignAccount).
    TParsedTransaction(const QString& anAccountLabel, const QString& AFileName);
    // Deletes the split parts, then leaves the account (or split parent).
    virtual ~TParsedTransaction();
    TParsedTransaction(const TParsedTransaction&) = delete;
    TParsedTransaction& operator=(const TParsedTransaction&) = delete;

    // Moves this transaction to the first account (in creation order) whose
    // AccountLabel() is anAccountLabel, creating one for AFileName when none has
    // it. The file name takes no part in the lookup. Marks touched.
    TParsedAccount* AssignAccount(const QString& anAccountLabel, const QString& AFileName);
    // Moves this transaction to A; null A does nothing and returns null.
    TParsedAccount* SwitchAccount(TParsedAccount* A);
    TParsedAccount* Account() const { return FAccount; }

    // Makes T a split part of this transaction (which takes ownership) and
    // returns its index; -1 for a null T or this transaction itself.
    int AddSplitTransaction(TParsedTransaction* T);
    // The split parts, in the order added.
    const QList<TParsedTransaction*>& Split() const {
        return FSplits ? FSplits->FParts : NoSplitParts();
    }
    // SplitAmount / RawCategory of part `part` (0-based); 0 / empty outside the list.
    double GetSplitAmounts(qsizetype part) const;
    QString GetSplitCategory(qsizetype part) const;

    // Enters the security name in the security registry (key: the name trimmed
    // and upper-cased; an empty key does nothing), shares the ticker with it and
    // takes its ID and type.
    void RegisterSecurityByName();

    bool IsTouched() const { return FTouched; }
    void SetTouched() { FTouched = true; }
    void SetNotTouched() { FTouched = false; }
    bool HasCategory() const { return FHasCategory; }
    bool HasMemo() const { return FHasMemo; }
    bool HasAmount() const { return FHasAmount; }
    bool HasCategoryOrMemo() const { return FHasCategory || FHasMemo; }

    // Amounts. Amount is AmountIn − AmountOut (positive is money in); writing it
    // puts a positive value in AmountIn and any other, negated, in AmountOut.
    double AmountIn() const { return FAmountIn; }
    void SetAmountIn(double value);
    double AmountOut() const { return FAmountOut; }
    void SetAmountOut(double value);
    double Amount() const { return FAmountIn - FAmountOut; }
    void SetAmount(double value);
    // 0 for a split parent; the part's own amount for a split part; else Amount.
    double SplitAmount() const;
    void SetSplitAmount(double value) {
        if (FSplits || value != 0)
            SplitsForWrite().FAmount = value;
        FTouched = true;
    }
    // SplitAmount for a split part, else Amount.
    double OutputAmount() const { return FSplitPart ? SplitAmount() : Amount(); }
    // The price as read; when 0, (|Amount| − |Commission|) / |Quantity| rounded to
    // 4 decimals (half to even) when Quantity and Amount are set; else 0.
    double Price() const;
    void SetPrice(double value) { TouchRare(&TRareFields::FPrice, value); }
    double Quantity() const { return Rare().FQuantity; }
    void SetQuantity(double value) { TouchRare(&TRareFields::FQuantity, value); }
    double Commission() const { return Rare().FCommission; }
    void SetCommission(double value) { TouchRare(&TRareFields::FCommission, value); }
    double AmountTransferred() const { return Rare().FAmountTransferred; }
    void SetAmountTransferred(double value) { TouchRare(&TRareFields::FAmountTransferred, value); }
    double Fees() const { return Rare().FFees; }
    void SetFees(double value) { TouchRare(&TRareFields::FFees, value); }
    double Markup() const { return Rare().FMarkup; }
    void SetMarkup(double value) { TouchRare(&TRareFields::FMarkup, value); }
    double Rate() const { return FRate; }
    void SetRate(double value) { Touch(FRate, value); }
    // The balance after this transaction, as read from a balance column.
    double Balance() const { return FBalance; }
    void SetBalance(double value) { Touch(FBalance, value); }

    // Dates. Setting Date also sets InitiatedDate while that is 0, and widens the
    // account's date range.
    TDate Date() const { return FDate; }
    void SetDate(TDate value);
    TDate SettleDate() const { return Rare().FSettleDate; }
    void SetSettleDate(TDate value) { TouchRare(&TRareFields::FSettleDate, value); }
    TDate TradeDate() const { return Rare().FTradeDate; }
    void SetTradeDate(TDate value) { TouchRare(&TRareFields::FTradeDate, value); }
    TDate InitiatedDate() const { return FInitiatedDate; }
    void SetInitiatedDate(TDate value) { Touch(FInitiatedDate, value); }
    // The date exactly as the source wrote it (for converting again).
    const QString& RawDate() const { return FRawDate; }
    void SetRawDate(const QString& value) { Touch(FRawDate, value); }
    // The line of the source text (from 1) of a row whose date could not be
    // read when it was converted, so the user can be told where it stands; 0 for
    // any other row. A row read again later may have a date after all.
    qint32 UndatedLine() const { return Rare().FUndatedLine; }
    void SetUndatedLine(qint32 value) { TouchRare(&TRareFields::FUndatedLine, value); }

    // Numbers and flags.
    qint32 Row() const { return FRow; }
    void SetRow(qint32 value) { Touch(FRow, value); }
    qint32 Id() const { return FId; }
    void SetId(qint32 value) { Touch(FId, value); }
    // 0 unknown, 1 debit, 2 credit.
    qint32 TransactionType() const { return FTransactionType; }
    void SetTransactionType(qint32 value) { Touch(FTransactionType, value); }
    // 0 for an ordinary transaction; for a split part the split column (1 to 8).
    qint32 Category() const { return FCategory; }
    void SetCategory(qint32 value) { Touch(FCategory, value); }
    qint32 AlreadyAdded() const { return FAlreadyAdded; }
    void SetAlreadyAdded(qint32 value) { Touch(FAlreadyAdded, value); }
    bool SplitPart() const { return FSplitPart; }
    void SetSplitPart(bool value) { Touch(FSplitPart, value); }
    bool SplitParent() const { return FSplitParent; }
    void SetSplitParent(bool value) { Touch(FSplitParent, value); }
    bool IsAdjustment() const { return FIsAdjustment; }
    void SetIsAdjustment(bool value) { Touch(FIsAdjustment, value); }
    bool Billable() const { return FBillable; }
    void SetBillable(bool value) { Touch(FBillable, value); }

    // Payee and memo. SetPayee stores the cleaned value as Payee and MappedPayee.
    const QString& Payee() const { return FPayee; }
    void SetPayee(const QString& value);
    // SetPayee of a text CleanTransactionText would hand back unchanged.
    void SetCleanPayee(const QString& value);
    const QString& MappedPayee() const { return FMappedPayee; }
    void SetMappedPayee(const QString& value) { TouchCleaned(FMappedPayee, value); }
    // Stores the cleaned value and marks HasMemo.
    const QString& Memo() const { return FMemo; }
    void SetMemo(const QString& value);
    // SetMemo of a text CleanTransactionText would hand back unchanged.
    void SetCleanMemo(const QString& value);
    const QString& RawMemo() const { return FRawMemo; }
    void SetRawMemo(const QString& value) { TouchCleaned(FRawMemo, value); }
    // SetMemo and SetRawMemo of one text, cleaned once.
    void SetMemoAndRawMemo(const QString& value);
    const QString& RawName() const { return FRawName; }
    void SetRawName(const QString& value) { TouchCleaned(FRawName, value); }
    const QString& NameType() const { return Rare().FNameType; }
    void SetNameType(const QString& value) {
        TouchRare(&TRareFields::FNameType, CleanTransactionText(value));
    }
    const QString& Reference() const { return FReference; }
    void SetReference(const QString& value) { TouchCleaned(FReference, value); }
    const QString& Reference2() const { return Rare().FReference2; }
    void SetReference2(const QString& value) {
        TouchRare(&TRareFields::FReference2, CleanTransactionText(value));
    }
    const QString& CheckNum() const { return FCheckNum; }
    void SetCheckNum(const QString& value) { TouchCleaned(FCheckNum, value); }
    const QString& Address() const { return Rare().FAddress; }
    void SetAddress(const QString& value) {
        TouchRare(&TRareFields::FAddress, CleanTransactionText(value));
    }
    const QString& Address2() const { return Rare().FAddress2; }
    void SetAddress2(const QString& value) {
        TouchRare(&TRareFields::FAddress2, CleanTransactionText(value));
    }
    // The transaction's own currency, else the account's; empty without either.
    QString Currency() const;
    void SetCurrency(const QString& value) { TouchCleaned(FCurrency, value); }
    // Payee, or Memo when the payee is empty.
    const QString& Description() const { return FPayee.isEmpty() ? FMemo : FPayee; }
    const QString& DescriptionOriginal() const { return Description(); }
    // Memo + " " + Reference2, trimmed.
    QString Notes() const;
    // "Payee: Memo" when both are set, else whichever is.
    QString NotesWithoutCategory() const;

    // Category, tags and class.
    // Reads category + " /" + trimmed tags (empty when both are empty); writing
    // stores the cleaned value as RawJustCategory and marks HasCategory.
    QString RawCategory() const;
    void SetRawCategory(const QString& value);
    const QString& RawJustCategory() const { return FRawJustCategory; }
    // Stored with the separator " /" (see NormaliseTagText).
    const QString& RawTag() const { return Rare().FRawTag; }
    void SetRawTag(const QString& value);
    const QString& RawClass() const { return Rare().FRawClass; }
    void SetRawClass(const QString& value) { TouchRare(&TRareFields::FRawClass, value); }
    const QString& ParentClass() const { return Rare().FParentClass; }
    void SetParentClass(const QString& value) { TouchRare(&TRareFields::FParentClass, value); }
    // RawClass, or RawTag when the class is empty.
    const QString& ClassTag() const {
        return Rare().FRawClass.isEmpty() ? Rare().FRawTag : Rare().FRawClass;
    }
    const QString& MappedCategory() const { return FMappedCategory; }
    void SetMappedCategory(const QString& value) { Touch(FMappedCategory, value); }

    // Other texts as read, stored unchanged.
    const QString& IIFType() const { return Rare().FIIFType; }
    void SetIIFType(const QString& value) { TouchRare(&TRareFields::FIIFType, value); }
    const QString& TransType() const { return FTransType; }
    void SetTransType(const QString& value) { Touch(FTransType, value); }
    const QString& Cleared() const { return Rare().FCleared; }
    void SetCleared(const QString& value) { TouchRare(&TRareFields::FCleared, value); }
    const QString& Reimbursed() const { return Rare().FReimbursed; }
    void SetReimbursed(const QString& value) { TouchRare(&TRareFields::FReimbursed, value); }
    const QString& Entry() const { return Rare().FEntry; }
    void SetEntry(const QString& value) { TouchRare(&TRareFields::FEntry, value); }
    const QString& InvItem() const { return Rare().FInvItem; }
    void SetInvItem(const QString& value) { TouchRare(&TRareFields::FInvItem, value); }

    // Investments.
    const QString& InvestmentAction() const { return Rare().FInvestmentAction; }
    void SetInvestmentAction(const QString& value) {
        TouchRare(&TRareFields::FInvestmentAction, value);
    }
    // The only setter that does not mark the transaction touched.
    const QString& RawInvestmentAction() const { return Rare().FRawInvestmentAction; }
    void SetRawInvestmentAction(const QString& value) {
        if (FRare || !value.isEmpty())
            RareForWrite().FRawInvestmentAction = value;
    }
    const QString& SecurityName() const { return Rare().FSecurityName; }
    void SetSecurityName(const QString& value) { TouchRare(&TRareFields::FSecurityName, value); }
    const QString& SecurityID() const { return Rare().FSecurityID; }
    void SetSecurityID(const QString& value) { TouchRare(&TRareFields::FSecurityID, value); }
    const QString& SecurityType() const { return Rare().FSecurityType; }
    void SetSecurityType(const QString& value) { TouchRare(&TRareFields::FSecurityType, value); }
    const QString& Ticker() const { return Rare().FTicker; }
    void SetTicker(const QString& value) { TouchRare(&TRareFields::FTicker, value); }
    const QString& OptionSellType() const { return Rare().FOptionSellType; }
    void SetOptionSellType(const QString& value) {
        TouchRare(&TRareFields::FOptionSellType, value);
    }
    const QString& OptionBuyType() const { return Rare().FOptionBuyType; }
    void SetOptionBuyType(const QString& value) { TouchRare(&TRareFields::FOptionBuyType, value); }

    // Read from the account; empty, 0 or none without one.
    double AccountBalance() const;
    QString AccountName() const;
    QString AccountRawType() const;
    QString BankID() const;
    QString BranchID() const;
    QString IntuBID() const;
    QString FinancialOrganization() const;
    QString FinancialOrganizationID() const;
    QString FileName() const;
    // The account's GetAccountID().
    QString AccountID() const;
    quint8 AccountType() const;
    qint32 AccountOrderId() const;
    QString ParentAccountID() const;
    QString ParentAccountName() const;
    QString ParentAccountType() const;

private:
    friend class TParsedAccount;

    template <typename T, typename V> void Touch(T& field, const V& value) {
        field = value;
        FTouched = true;
    }
    void TouchCleaned(QString& field, const QString& value) {
        Touch(field, CleanTransactionText(value));
    }

    // Fields most statement rows never set (investment, option, address, class and
    // tag details), kept aside and allocated by the first write that gives one of
    // them a value: an ordinary bank row then takes less than half the memory.
    struct TRareFields {
        TDate FSettleDate = 0;
        TDate FTradeDate = 0;
        qint32 FUndatedLine = 0;
        QString FRawClass;
        QString FParentClass;
        QString FIIFType;
        QString FRawTag;
        QString FNameType;
        QString FReference2;
        QString FAddress;
        QString FAddress2;
        QString FCleared;
        QString FReimbursed;
        QString FInvestmentAction;
        QString FRawInvestmentAction;
        QString FSecurityName;
        QString FSecurityID;
        QString FTicker;
        QString FSecurityType;
        double FPrice = 0;
        double FQuantity = 0;
        double FCommission = 0;
        double FAmountTransferred = 0;
        double FFees = 0;
        double FMarkup = 0;
        QString FOptionSellType;
        QString FOptionBuyType;
        QString FEntry;
        QString FInvItem;
    };
    // Empty texts and zeros, read by every accessor of a transaction without rare
    // fields; set up before the program runs (no guard to check on each read).
    static const TRareFields FNoRareFields;
    const TRareFields& Rare() const { return FRare ? *FRare : FNoRareFields; }
    TRareFields& RareForWrite() {
        if (!FRare)
            FRare = std::make_unique<TRareFields>();
        return *FRare;
    }
    // Writing an empty text or 0 to a field kept aside needs no room for it.
    template <typename V> void TouchRare(V TRareFields::*field, const V& value) {
        if (FRare || value != V())
            RareForWrite().*field = value;
        FTouched = true;
    }
    // Split parts, the split parent and a part's own amount: kept aside like the
    // rare fields, since only rows of files with split columns have them.
    struct TSplitFields {
        QList<TParsedTransaction*> FParts;
        // The split parent holding this transaction in its parts, if any.
        TParsedTransaction* FOwner = nullptr;
        double FAmount = 0;
    };
    static const QList<TParsedTransaction*>& NoSplitParts();
    TSplitFields& SplitsForWrite() {
        if (!FSplits)
            FSplits = std::make_unique<TSplitFields>();
        return *FSplits;
    }
    TParsedTransaction* SplitOwner() const { return FSplits ? FSplits->FOwner : nullptr; }

    // Leaves the account or split parent that holds this transaction, if any.
    void Detach();

    // Grouped by size so that no padding falls between the fields: one object per
    // statement row, a million rows in a large statement.
    TDate FDate = 0;
    TDate FInitiatedDate = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    double FRate = 1.0;
    double FBalance = 0;
    TParsedAccount* FAccount = nullptr;
    std::unique_ptr<TRareFields> FRare;
    std::unique_ptr<TSplitFields> FSplits;
    qint32 FRow = 0;
    qint32 FId = 0;
    qint32 FTransactionType = 0;
    qint32 FCategory = 0;
    qint32 FAlreadyAdded = 0;
    bool FTouched = false;
    bool FSplitPart = false;
    bool FSplitParent = false;
    bool FIsAdjustment = false;
    bool FBillable = false;
    bool FHasCategory = false;
    bool FHasMemo = false;
    bool FHasAmount = false;
    QString FRawDate;
    QString FRawJustCategory;
    QString FRawMemo;
    QString FMemo;
    QString FPayee;
    QString FRawName;
    QString FReference;
    QString FCheckNum;
    QString FTransType;
    QString FMappedPayee;
    QString FCurrency;
    QString FMappedCategory;
};

} // namespace ledgrin
