/*
 * Implements the per-row transaction record: pooled allocation, filing under an account or a split
 * parent, and setters that keep rarely set values in a side record allocated on first need. A
 * transaction is filed through the account's AddTransaction. Deletion runs the deletion watch,
 * deletes the split parts, then Detach takes the transaction out of its account or parent.
 * Amounts, memo, payee, raw date and initiated date are stored in compact forms, and the getters
 * decode them through the flags the setters keep. The account accessors forward to the account and
 * give empty or zero without one.
 */
#include "model/parsed_transaction.h"

#include "model/account_registry.h"
#include "model/record_pool.h"
#include "model/security_registry.h"
#include "model/text.h"

#include <cmath>

namespace ledgrin {

namespace {

// Blocks have exactly the record's size and alignment. constinit sets the pool and the watch up
// before any dynamic initialisation, so a transaction made during static start-up still finds
// them.
constinit TRecordPool transactionPool(sizeof(TParsedTransaction), alignof(TParsedTransaction));
constinit TParsedTransaction::TDeletionWatch deletionWatch = nullptr;

} // namespace

void* TParsedTransaction::operator new(std::size_t size) {
    // Any other size, or pooling switched off, goes to the global allocator; operator delete tests
    // the same size, so each block is freed by the allocator that gave it.
    if (!kPoolBlocks || size != sizeof(TParsedTransaction))
        return ::operator new(size);
    return transactionPool.Allocate();
}

void TParsedTransaction::operator delete(void* block, std::size_t size) {
    if (!kPoolBlocks || size != sizeof(TParsedTransaction))
        ::operator delete(block);
    else
        transactionPool.Free(block);
}

// A null account leaves the transaction unfiled, with FAccount null.
TParsedTransaction::TParsedTransaction(TParsedAccount* anAccount) {
    if (anAccount)
        anAccount->AddTransaction(this);
}

TParsedTransaction::TParsedTransaction(const QString& anAccountLabel, const QString& AFileName) {
    AssignAccount(anAccountLabel, AFileName);
}

void TParsedTransaction::SetDeletionWatch(TDeletionWatch watch) {
    deletionWatch = watch;
}

TParsedTransaction::~TParsedTransaction() {
    // The watch sees the transaction whole, before its parts are deleted or it leaves its account.
    if (deletionWatch)
        deletionWatch(*this);
    // Parts are taken from the end and their owner link is cleared first, so each part's own
    // Detach finds no owner and leaves this list alone while it is being emptied.
    while (FRare && !FRare->FParts.isEmpty()) {
        TParsedTransaction* part = FRare->FParts.takeLast();
        part->FRare->FOwner = nullptr; // a part has its rare fields
        delete part;
    }
    Detach();
}

// Both links are cleared, so a second call finds nothing to leave.
void TParsedTransaction::Detach() {
    if (FAccount)
        FAccount->RemoveTransaction(this);
    FAccount = nullptr;
    if (TParsedTransaction* owner = SplitOwner()) {
        owner->FRare->FParts.removeOne(this);
        FRare->FOwner = nullptr;
    }
}

TParsedAccount* TParsedTransaction::AssignAccount(const QString& anAccountLabel,
                                                  const QString& AFileName) {
    // The lookup uses the label only; when the found account is already FAccount, AddTransaction
    // is skipped so the transaction is not filed twice.
    TParsedAccount* account = FindAccountByLabel(anAccountLabel);
    if (!account)
        account = new TParsedAccount(AFileName); // the registry owns it
    if (account != FAccount)
        account->AddTransaction(this);
    FTouched = true;
    return account;
}

TParsedAccount* TParsedTransaction::SwitchAccount(TParsedAccount* A) {
    if (!A)
        return nullptr;
    if (A != FAccount)
        A->AddTransaction(this);
    FTouched = true;
    return A;
}

int TParsedTransaction::AddSplitTransaction(TParsedTransaction* T) {
    if (!T || T == this)
        return -1;
    // The flags are set even when T already belongs here. Adding the same T twice appends nothing
    // and returns the same index. A T held by an account or another parent is detached first, so
    // it sits in one list only.
    SetSplitParent(true);
    T->SetSplitPart(true);
    if (T->SplitOwner() != this) {
        T->Detach(); // split parts belong to no account
        RareForWrite().FParts.append(T);
        T->RareForWrite().FOwner = this;
    }
    return int(FRare->FParts.indexOf(T));
}

// Indexes outside the list, negative ones included, give 0. Without parts, Split() is the empty
// list in FNoRareFields.
double TParsedTransaction::GetSplitAmounts(qsizetype part) const {
    const QList<TParsedTransaction*>& parts = Split();
    return part >= 0 && part < parts.size() ? parts[part]->SplitAmount() : 0.0;
}

QString TParsedTransaction::GetSplitCategory(qsizetype part) const {
    const QList<TParsedTransaction*>& parts = Split();
    return part >= 0 && part < parts.size() ? parts[part]->RawCategory() : QString();
}

// constinit makes these defaults readable before any transaction exists.
constinit const TParsedTransaction::TRareFields TParsedTransaction::FNoRareFields{};

void TParsedTransaction::RegisterSecurityByName() {
    // Example: a name of " acme corp " gives the key "ACME CORP".
    const QString key = TrimText(SecurityName()).toUpper();
    if (key.isEmpty())
        return;
    TSecurity* security = FindSecurity(key);
    if (!security) {
        // A new security takes type INTERNAL, the name as written, this row's ticker, and an ID
        // taken from the registry count read after adding it.
        security = AddSecurity(key);
        if (!security) // the registry is gone: the program is ending
            return;
        security->TypeID = QStringLiteral("INTERNAL");
        security->Name = SecurityName();
        security->Ticker = Ticker();
        security->ID = QString::number(SecurityCount());
    } else if (!Ticker().isEmpty()) {
        security->Ticker = Ticker();
    } else {
        SetTicker(security->Ticker);
    }
    SetSecurityID(security->ID);
    SetSecurityType(security->TypeID);
}

namespace {
// -0.0 compares equal to 0, so signbit separates it: a side holding -0.0 counts as set and is kept
// exactly.
bool IsPositiveZero(double value) {
    return value == 0 && !std::signbit(value);
}
} // namespace

// Example: in 0 and out 25 store 25 with FAmountIsOut set. In 10 and out 25 store 10 and put 25
// aside.
void TParsedTransaction::StoreAmounts(double in, double out) {
    double other = 0;
    if (IsPositiveZero(out)) {
        FAmountIsOut = false;
        FAmount = in;
    } else if (IsPositiveZero(in)) {
        FAmountIsOut = true;
        FAmount = out;
    } else {
        FAmountIsOut = false;
        FAmount = in;
        other = out;
    }
    // Once the side record exists, FOtherAmount is always written, so an earlier other side is
    // reset to 0.
    if (FRare || !IsPositiveZero(other))
        RareForWrite().FOtherAmount = other;
    FHasAmount = true;
    FTouched = true;
}

void TParsedTransaction::SetAmountIn(double value) {
    StoreAmounts(value, AmountOut());
}

void TParsedTransaction::SetAmountOut(double value) {
    StoreAmounts(AmountIn(), value);
}

// Example: 12.5 gives in 12.5; -7 gives out 7; both 0 and -0.0 give +0.0 on each side, so nothing
// goes aside.
void TParsedTransaction::SetAmount(double value) {
    double in = 0;
    double out = 0;
    if (value > 0)
        in = value;
    else if (value != 0) // not -0.0, which would read back as a negative zero
        out = -value;
    StoreAmounts(in, out);
}

double TParsedTransaction::SplitAmount() const {
    if (FSplitParent)
        return 0;
    return FSplitPart ? Rare().FSplitAmount : Amount();
}

// A price that was read wins. Example: Amount 100, Commission 0, Quantity 3 gives 33.333333, times
// 10000 rounds to 333333, giving 33.3333.
double TParsedTransaction::Price() const {
    if (Rare().FPrice != 0)
        return Rare().FPrice;
    const double amount = Amount();
    if (Rare().FQuantity == 0 || amount == 0)
        return 0;
    const double price =
        (std::fabs(amount) - std::fabs(Rare().FCommission)) / std::fabs(Rare().FQuantity);
    // 4 decimals, ties to even (the default rounding mode).
    return std::nearbyint(price * 10000) / 10000;
}

void TParsedTransaction::SetDate(TDate value) {
    // Example: the first SetDate(d1), with the initiated date 0, only marks the initiated date as
    // the booked one. A later SetDate(d2) copies d1 into FInitiatedDate, so InitiatedDate stays
    // d1.
    if (InitiatedDate() == 0) {
        FInitiatedIsDate = true;
    } else if (FInitiatedIsDate && value != FDate) {
        // The initiated date keeps the first date: it now needs a place of its own.
        FInitiatedDate = FDate;
        FInitiatedIsDate = false;
    }
    Touch(FDate, value);
    // This runs after FDate is written, because the account is handed the transaction itself and
    // reads its new date.
    if (FAccount)
        FAccount->UpdateMinMaxDateForTransaction(this);
}

void TParsedTransaction::SetRawDate(QStringView value) {
    // kNone from Intern means the text is kept among this row's own texts. Moving from such a text
    // to an interned id empties the row's own copy.
    const TInternedTexts::TId id = TInternedTexts::Intern(value);
    if (id == TInternedTexts::kNone) {
        SetText(TField::RawDate, value.toString());
    } else if (FRawDate == TInternedTexts::kNone) {
        SetText(TField::RawDate, QString());
    }
    FRawDate = id;
    FTouched = true;
}

void TParsedTransaction::SetPayee(const QString& value) {
    SetCleanPayee(CleanTransactionText(value));
}

void TParsedTransaction::SetCleanPayee(const QString& value) {
    Touch(FPayee, value);
    FMappedPayeeIsPayee = true;
}

void TParsedTransaction::SetMappedPayee(const QString& value) {
    QString cleaned = CleanTransactionText(value);
    // While the mapped payee equals the payee nothing is stored for it; any older stored text is
    // no longer read.
    FMappedPayeeIsPayee = cleaned == FPayee;
    if (!FMappedPayeeIsPayee)
        SetText(TField::MappedPayee, cleaned);
    FTouched = true;
}

void TParsedTransaction::SetMemo(const QString& value) {
    SetCleanMemo(CleanTransactionText(value));
}

void TParsedTransaction::SetCleanMemo(const QString& value) {
    // Setting an equal text leaves FMemo as it is but still marks HasMemo.
    const bool same = FMemo.Equals(value);
    if (FRawMemoIsMemo && !same) {
        // The raw memo keeps the old text: it now needs a place of its own.
        SetText(TField::RawMemo, FMemo.ToString());
        FRawMemoIsMemo = false;
    }
    if (!same)
        FMemo = value;
    FHasMemo = true;
    FTouched = true;
}

void TParsedTransaction::SetRawMemo(const QString& value) {
    QString cleaned = CleanTransactionText(value);
    // Equality is tested against the current memo, so calling this after SetMemo lets an equal raw
    // memo share its storage.
    FRawMemoIsMemo = FMemo.Equals(cleaned);
    if (!FRawMemoIsMemo)
        SetText(TField::RawMemo, cleaned);
    FTouched = true;
}

void TParsedTransaction::SetMemoAndRawMemo(QStringView value) {
    // Cleans straight into the packed memo and shares it as the raw memo; a raw text stored before
    // stays in place but is no longer read.
    StoreCleanTransactionText(value, FMemo);
    FHasMemo = true;
    FRawMemoIsMemo = true;
    FTouched = true;
}

QString TParsedTransaction::Currency() const {
    const QString& own = Text(TField::Currency);
    // A non-empty currency of the transaction's own wins over the account's.
    if (!own.isEmpty() || !FAccount)
        return own;
    return FAccount->Currency();
}

QString TParsedTransaction::Notes() const {
    return TrimText(Memo() + QLatin1Char(' ') + Reference2());
}

QString TParsedTransaction::NotesWithoutCategory() const {
    if (!FPayee.isEmpty() && !FMemo.IsEmpty())
        return FPayee + QStringLiteral(": ") + Memo();
    return FPayee.isEmpty() ? Memo() : FPayee;
}

QString TParsedTransaction::RawCategory() const {
    const QString tag = TrimText(RawTag());
    // Example: category "Food" and tag " a /b " give "Food /a /b"; an empty category with tag "x"
    // gives " /x".
    if (RawJustCategory().isEmpty() && tag.isEmpty())
        return QString();
    return RawJustCategory() + QStringLiteral(" /") + tag;
}

void TParsedTransaction::SetRawCategory(const QString& value) {
    TouchText(TField::RawJustCategory, CleanTransactionText(value));
    FHasCategory = true;
}

void TParsedTransaction::SetRawTag(const QString& value) {
    TouchText(TField::RawTag, NormaliseTagText(value));
}

double TParsedTransaction::AccountBalance() const {
    return FAccount ? FAccount->Balance() : 0.0;
}

QString TParsedTransaction::AccountName() const {
    return FAccount ? FAccount->AccountName() : QString();
}

QString TParsedTransaction::AccountRawType() const {
    return FAccount ? FAccount->AccountRawType() : QString();
}

QString TParsedTransaction::BankID() const {
    return FAccount ? FAccount->BankID() : QString();
}

QString TParsedTransaction::BranchID() const {
    return FAccount ? FAccount->BranchID() : QString();
}

QString TParsedTransaction::IntuBID() const {
    return FAccount ? FAccount->IntuBID() : QString();
}

QString TParsedTransaction::FinancialOrganization() const {
    return FAccount ? FAccount->FinancialOrganization() : QString();
}

QString TParsedTransaction::FinancialOrganizationID() const {
    return FAccount ? FAccount->FinancialOrganizationID() : QString();
}

QString TParsedTransaction::FileName() const {
    return FAccount ? FAccount->FileName() : QString();
}

QString TParsedTransaction::AccountID() const {
    return FAccount ? FAccount->GetAccountID() : QString();
}

quint8 TParsedTransaction::AccountType() const {
    // Without an account this reports UnknownAccount.
    return FAccount ? FAccount->AccountType() : quint8(UnknownAccount);
}

qint32 TParsedTransaction::AccountOrderId() const {
    return FAccount ? FAccount->OrderID() : 0;
}

QString TParsedTransaction::ParentAccountID() const {
    // Both the account and its parent may be missing; either gives an empty text.
    const TParsedAccount* parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->AccountID() : QString();
}

QString TParsedTransaction::ParentAccountName() const {
    const TParsedAccount* parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->AccountName() : QString();
}

QString TParsedTransaction::ParentAccountType() const {
    const TParsedAccount* parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->AccountRawType() : QString();
}

} // namespace ledgrin
