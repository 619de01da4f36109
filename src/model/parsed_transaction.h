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

#include "model/field_texts.h"
#include "model/interned_texts.h"
#include "model/packed_text.h"
#include "model/parsed_account.h"
#include "model/tdate.h"
#include "model/transaction_text.h"

#include <QList>
#include <QString>

#include <cstddef>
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
    ~TParsedTransaction();
    TParsedTransaction(const TParsedTransaction&) = delete;
    TParsedTransaction& operator=(const TParsedTransaction&) = delete;

    // Transactions made with new come from one pool of equal blocks
    // (model/record_pool.h): a large statement makes a million of them.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Called, when set, with every transaction as its deletion begins: tests
    // follow the order in which owners delete their transactions. None in the
    // program.
    using TDeletionWatch = void (*)(const TParsedTransaction& deleted);
    static void SetDeletionWatch(TDeletionWatch watch);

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
    const QList<TParsedTransaction*>& Split() const { return Rare().FParts; }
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
    double AmountIn() const { return FAmountIsOut ? Rare().FOtherAmount : FAmount; }
    void SetAmountIn(double value);
    double AmountOut() const { return FAmountIsOut ? FAmount : Rare().FOtherAmount; }
    void SetAmountOut(double value);
    double Amount() const { return AmountIn() - AmountOut(); }
    void SetAmount(double value);
    // 0 for a split parent; the part's own amount for a split part; else Amount.
    double SplitAmount() const;
    void SetSplitAmount(double value) { TouchRare(&TRareFields::FSplitAmount, value); }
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
    double Rate() const { return Rare().FRate; }
    void SetRate(double value) { TouchRare(&TRareFields::FRate, value); }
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
    TDate InitiatedDate() const { return FInitiatedIsDate ? FDate : FInitiatedDate; }
    void SetInitiatedDate(TDate value) {
        FInitiatedIsDate = false;
        Touch(FInitiatedDate, value);
    }
    // The date exactly as the source wrote it (for converting again). Rows
    // repeat their dates, so each is kept once for all of them.
    QString RawDate() const { return RawDateText(); }
    void SetRawDate(QStringView value);
    // Whether the date as written holds the character c.
    bool RawDateContains(char16_t c) const { return RawDateText().contains(QChar(c)); }
    // Whether the date as written is `text`, compared without making a QString.
    bool RawDateEquals(QStringView text) const { return QStringView(RawDateText()) == text; }
    // The line of the source text (from 1) of a row whose date could not be
    // read when it was converted, so the user can be told where it stands; 0 for
    // any other row. A row read again later may have a date after all.
    qint32 UndatedLine() const { return Rare().FUndatedLine; }
    void SetUndatedLine(qint32 value) { TouchRare(&TRareFields::FUndatedLine, value); }

    // Numbers and flags.
    qint32 Row() const { return FRow; }
    void SetRow(qint32 value) { Touch(FRow, value); }
    qint32 Id() const { return Rare().FId; }
    void SetId(qint32 value) { TouchRare(&TRareFields::FId, value); }
    // 0 unknown, 1 debit, 2 credit.
    qint32 TransactionType() const {
        return FTransactionTypeAside ? Rare().FTransactionType : FTransactionType;
    }
    void SetTransactionType(qint32 value) {
        FTransactionTypeAside = !StoreSmall(FTransactionType, value);
        if (FTransactionTypeAside)
            RareForWrite().FTransactionType = value;
        FTouched = true;
    }
    // 0 for an ordinary transaction; for a split part the split column (1 to 8).
    qint32 Category() const { return FCategoryAside ? Rare().FCategory : FCategory; }
    void SetCategory(qint32 value) {
        FCategoryAside = !StoreSmall(FCategory, value);
        if (FCategoryAside)
            RareForWrite().FCategory = value;
        FTouched = true;
    }
    qint32 AlreadyAdded() const { return Rare().FAlreadyAdded; }
    void SetAlreadyAdded(qint32 value) { TouchRare(&TRareFields::FAlreadyAdded, value); }
    bool SplitPart() const { return FSplitPart; }
    void SetSplitPart(bool value) {
        FSplitPart = value;
        FTouched = true;
    }
    bool SplitParent() const { return FSplitParent; }
    void SetSplitParent(bool value) {
        FSplitParent = value;
        FTouched = true;
    }
    bool IsAdjustment() const { return FIsAdjustment; }
    void SetIsAdjustment(bool value) {
        FIsAdjustment = value;
        FTouched = true;
    }
    bool Billable() const { return FBillable; }
    void SetBillable(bool value) {
        FBillable = value;
        FTouched = true;
    }

    // Payee and memo. SetPayee stores the cleaned value as Payee and MappedPayee.
    const QString& Payee() const { return FPayee; }
    void SetPayee(const QString& value);
    // SetPayee of a text CleanTransactionText would hand back unchanged.
    void SetCleanPayee(const QString& value);
    // Read it again after changing the payee: while the two are equal the mapped
    // payee is the payee itself.
    const QString& MappedPayee() const {
        return FMappedPayeeIsPayee ? FPayee : Text(TField::MappedPayee);
    }
    void SetMappedPayee(const QString& value);
    // Stores the cleaned value and marks HasMemo. The memo is kept packed (one
    // byte a character where it can be) and made anew on each call: read it once.
    QString Memo() const { return FMemo.ToString(); }
    // The memo's characters in place, no copy: valid until the memo is changed or
    // the transaction deleted (model/packed_text.h).
    TTextView MemoView() const { return FMemo.View(); }
    void SetMemo(const QString& value);
    // SetMemo of a text CleanTransactionText would hand back unchanged.
    void SetCleanMemo(const QString& value);
    // Read it again after changing the memo: while the two are equal the raw
    // memo is the memo itself.
    QString RawMemo() const { return FRawMemoIsMemo ? Memo() : Text(TField::RawMemo); }
    // The raw memo's characters in place, no copy: valid until the memo or the raw
    // memo is changed or the transaction deleted.
    TTextView RawMemoView() const {
        return FRawMemoIsMemo ? FMemo.View() : TTextView::Of(Text(TField::RawMemo));
    }
    // RawMemo().isEmpty(), without making the memo.
    bool RawMemoIsEmpty() const {
        return FRawMemoIsMemo ? FMemo.IsEmpty() : Text(TField::RawMemo).isEmpty();
    }
    void SetRawMemo(const QString& value);
    // SetMemo and SetRawMemo of one text, cleaned once.
    void SetMemoAndRawMemo(QStringView value);
    void SetMemoAndRawMemo(const QString& value) { SetMemoAndRawMemo(QStringView(value)); }
    const QString& RawName() const { return Text(TField::RawName); }
    void SetRawName(const QString& value) {
        TouchText(TField::RawName, CleanTransactionText(value));
    }
    const QString& NameType() const { return Text(TField::NameType); }
    void SetNameType(const QString& value) {
        TouchText(TField::NameType, CleanTransactionText(value));
    }
    const QString& Reference() const { return Text(TField::Reference); }
    void SetReference(const QString& value) {
        TouchText(TField::Reference, CleanTransactionText(value));
    }
    const QString& Reference2() const { return Text(TField::Reference2); }
    void SetReference2(const QString& value) {
        TouchText(TField::Reference2, CleanTransactionText(value));
    }
    const QString& CheckNum() const { return Text(TField::CheckNum); }
    void SetCheckNum(const QString& value) {
        TouchText(TField::CheckNum, CleanTransactionText(value));
    }
    const QString& Address() const { return Text(TField::Address); }
    void SetAddress(const QString& value) {
        TouchText(TField::Address, CleanTransactionText(value));
    }
    const QString& Address2() const { return Text(TField::Address2); }
    void SetAddress2(const QString& value) {
        TouchText(TField::Address2, CleanTransactionText(value));
    }
    // The transaction's own currency, else the account's; empty without either.
    QString Currency() const;
    void SetCurrency(const QString& value) {
        TouchText(TField::Currency, CleanTransactionText(value));
    }
    // Payee, or Memo when the payee is empty.
    QString Description() const { return FPayee.isEmpty() ? Memo() : FPayee; }
    QString DescriptionOriginal() const { return Description(); }
    // Memo + " " + Reference2, trimmed.
    QString Notes() const;
    // "Payee: Memo" when both are set, else whichever is.
    QString NotesWithoutCategory() const;

    // Category, tags and class.
    // Reads category + " /" + trimmed tags (empty when both are empty); writing
    // stores the cleaned value as RawJustCategory and marks HasCategory.
    QString RawCategory() const;
    void SetRawCategory(const QString& value);
    const QString& RawJustCategory() const { return Text(TField::RawJustCategory); }
    // Stored with the separator " /" (see NormaliseTagText).
    const QString& RawTag() const { return Text(TField::RawTag); }
    void SetRawTag(const QString& value);
    const QString& RawClass() const { return Text(TField::RawClass); }
    void SetRawClass(const QString& value) { TouchText(TField::RawClass, value); }
    const QString& ParentClass() const { return Text(TField::ParentClass); }
    void SetParentClass(const QString& value) { TouchText(TField::ParentClass, value); }
    // RawClass, or RawTag when the class is empty.
    const QString& ClassTag() const {
        return Text(TField::RawClass).isEmpty() ? Text(TField::RawTag) : Text(TField::RawClass);
    }
    const QString& MappedCategory() const { return Text(TField::MappedCategory); }
    void SetMappedCategory(const QString& value) { TouchText(TField::MappedCategory, value); }

    // Other texts as read, stored unchanged.
    const QString& IIFType() const { return Text(TField::IIFType); }
    void SetIIFType(const QString& value) { TouchText(TField::IIFType, value); }
    const QString& TransType() const { return Text(TField::TransType); }
    void SetTransType(const QString& value) { TouchText(TField::TransType, value); }
    const QString& Cleared() const { return Text(TField::Cleared); }
    void SetCleared(const QString& value) { TouchText(TField::Cleared, value); }
    const QString& Reimbursed() const { return Text(TField::Reimbursed); }
    void SetReimbursed(const QString& value) { TouchText(TField::Reimbursed, value); }
    const QString& Entry() const { return Text(TField::Entry); }
    void SetEntry(const QString& value) { TouchText(TField::Entry, value); }
    const QString& InvItem() const { return Text(TField::InvItem); }
    void SetInvItem(const QString& value) { TouchText(TField::InvItem, value); }

    // Investments.
    const QString& InvestmentAction() const { return Text(TField::InvestmentAction); }
    void SetInvestmentAction(const QString& value) { TouchText(TField::InvestmentAction, value); }
    // The only setter that does not mark the transaction touched.
    const QString& RawInvestmentAction() const { return Text(TField::RawInvestmentAction); }
    void SetRawInvestmentAction(const QString& value) {
        SetText(TField::RawInvestmentAction, value);
    }
    const QString& SecurityName() const { return Text(TField::SecurityName); }
    void SetSecurityName(const QString& value) { TouchText(TField::SecurityName, value); }
    const QString& SecurityID() const { return Text(TField::SecurityID); }
    void SetSecurityID(const QString& value) { TouchText(TField::SecurityID, value); }
    const QString& SecurityType() const { return Text(TField::SecurityType); }
    void SetSecurityType(const QString& value) { TouchText(TField::SecurityType, value); }
    const QString& Ticker() const { return Text(TField::Ticker); }
    void SetTicker(const QString& value) { TouchText(TField::Ticker, value); }
    const QString& OptionSellType() const { return Text(TField::OptionSellType); }
    void SetOptionSellType(const QString& value) { TouchText(TField::OptionSellType, value); }
    const QString& OptionBuyType() const { return Text(TField::OptionBuyType); }
    void SetOptionBuyType(const QString& value) { TouchText(TField::OptionBuyType, value); }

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
    using TField = TFieldTexts::TField;

    template <typename T, typename V> void Touch(T& field, const V& value) {
        field = value;
        FTouched = true;
    }
    const QString& Text(TField field) const { return Rare().FTexts.Get(field); }
    // An empty text for a row without rare fields needs no room.
    void SetText(TField field, const QString& value) {
        if (FRare || !value.isEmpty())
            RareForWrite().FTexts.Set(field, value);
    }
    void TouchText(TField field, const QString& value) {
        SetText(field, value);
        FTouched = true;
    }

    // Numbers most statement rows never set (investment figures, other dates,
    // identifiers) and the split links, kept aside and allocated by the first
    // write that gives one of them a value other than its initial one.
    struct TRareFields {
        TDate FSettleDate = 0;
        TDate FTradeDate = 0;
        // The side of the amount not in the record, when both are set.
        double FOtherAmount = 0;
        // A type or category beyond the record's one byte.
        qint32 FTransactionType = 0;
        qint32 FCategory = 0;
        double FRate = 1.0;
        double FPrice = 0;
        double FQuantity = 0;
        double FCommission = 0;
        double FAmountTransferred = 0;
        double FFees = 0;
        double FMarkup = 0;
        qint32 FUndatedLine = 0;
        qint32 FId = 0;
        qint32 FAlreadyAdded = 0;
        // A split part's own amount.
        double FSplitAmount = 0;
        // The split parts of a split parent.
        QList<TParsedTransaction*> FParts;
        // The split parent holding this transaction in its parts, if any.
        TParsedTransaction* FOwner = nullptr;
        // Every other text of the row: most rows set none of them.
        TFieldTexts FTexts;
    };
    // The initial values, read by every accessor of a transaction without rare
    // fields; set up before the program runs (no guard to check on each read).
    static const TRareFields FNoRareFields;
    const TRareFields& Rare() const { return FRare ? *FRare : FNoRareFields; }
    TRareFields& RareForWrite() {
        if (!FRare)
            FRare = std::make_unique<TRareFields>();
        return *FRare;
    }
    // Writing a field kept aside its initial value needs no room for it.
    template <typename V> void TouchRare(V TRareFields::*field, const V& value) {
        if (FRare || value != FNoRareFields.*field)
            RareForWrite().*field = value;
        FTouched = true;
    }
    TParsedTransaction* SplitOwner() const { return Rare().FOwner; }
    // Keeps the two sides of the amount, exactly, in FAmount and FAmountIsOut
    // when one of them is +0.0 (as on almost every row), else one aside.
    void StoreAmounts(double in, double out);
    // Stores value in a one-byte field when it fits; false (field untouched) if not.
    static bool StoreSmall(qint8& field, qint32 value) {
        if (value < -128 || value > 127)
            return false;
        field = qint8(value);
        return true;
    }
    const QString& RawDateText() const {
        return FRawDate == TInternedTexts::kNone ? Text(TField::RawDate)
                                                 : TInternedTexts::Text(FRawDate);
    }

    // Leaves the account or split parent that holds this transaction, if any.
    void Detach();

    // One record per statement row, a million in a large statement: 96 bytes on
    // a 64-bit machine, ordered so that no padding falls between the fields.
    TDate FDate = 0;
    // AmountOut when FAmountIsOut, else AmountIn; the other side is +0.0 unless
    // a row has both (then it is kept aside).
    double FAmount = 0;
    double FBalance = 0;
    // Only while it differs from the booked date (see FInitiatedIsDate): a
    // statement whose day and month order is settled after its rows were read
    // books a third of them again.
    TDate FInitiatedDate = 0;
    TParsedAccount* FAccount = nullptr;
    std::unique_ptr<TRareFields> FRare;
    TPackedText FMemo;
    QString FPayee;
    // The date as written: its interned id, or kNone when kept among the texts.
    TInternedTexts::TId FRawDate = TInternedTexts::kEmpty;
    qint32 FRow = 0;
    // Unless held aside (FTransactionTypeAside, FCategoryAside): 0 to 2, 0 to 8.
    qint8 FTransactionType = 0;
    qint8 FCategory = 0;
    bool FTouched : 1 = false;
    bool FSplitPart : 1 = false;
    bool FSplitParent : 1 = false;
    bool FIsAdjustment : 1 = false;
    bool FBillable : 1 = false;
    bool FHasCategory : 1 = false;
    bool FHasMemo : 1 = false;
    bool FHasAmount : 1 = false;
    // Texts stored once while they are equal: the raw memo is the memo (until the
    // memo is changed to something else), the mapped payee is the payee, and the
    // initiated date is the booked date (until the booked date changes).
    bool FRawMemoIsMemo : 1 = true;
    bool FMappedPayeeIsPayee : 1 = true;
    bool FInitiatedIsDate : 1 = false;
    bool FTransactionTypeAside : 1 = false;
    bool FCategoryAside : 1 = false;
    bool FAmountIsOut : 1 = false;
};

} // namespace ledgrin
