#include "model/parsed_transaction.h"

#include "model/account_registry.h"
#include "model/security_registry.h"
#include "model/text.h"

#include <cmath>

namespace ledgrin {

TParsedTransaction::TParsedTransaction(TParsedAccount* anAccount) {
    if (anAccount)
        anAccount->AddTransaction(this);
}

TParsedTransaction::TParsedTransaction(const QString& anAccountLabel, const QString& AFileName) {
    AssignAccount(anAccountLabel, AFileName);
}

TParsedTransaction::~TParsedTransaction() {
    while (FSplits && !FSplits->FParts.isEmpty()) {
        TParsedTransaction* part = FSplits->FParts.takeLast();
        part->FSplits->FOwner = nullptr; // a part has its split fields
        delete part;
    }
    Detach();
}

void TParsedTransaction::Detach() {
    if (FAccount)
        FAccount->RemoveTransaction(this);
    FAccount = nullptr;
    if (TParsedTransaction* owner = SplitOwner()) {
        owner->FSplits->FParts.removeOne(this);
        FSplits->FOwner = nullptr;
    }
}

TParsedAccount* TParsedTransaction::AssignAccount(const QString& anAccountLabel,
                                                  const QString& AFileName) {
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
    SetSplitParent(true);
    T->SetSplitPart(true);
    if (T->SplitOwner() != this) {
        T->Detach(); // split parts belong to no account
        SplitsForWrite().FParts.append(T);
        T->SplitsForWrite().FOwner = this;
    }
    return int(FSplits->FParts.indexOf(T));
}

double TParsedTransaction::GetSplitAmounts(qsizetype part) const {
    const QList<TParsedTransaction*>& parts = Split();
    return part >= 0 && part < parts.size() ? parts[part]->SplitAmount() : 0.0;
}

QString TParsedTransaction::GetSplitCategory(qsizetype part) const {
    const QList<TParsedTransaction*>& parts = Split();
    return part >= 0 && part < parts.size() ? parts[part]->RawCategory() : QString();
}

const QList<TParsedTransaction*>& TParsedTransaction::NoSplitParts() {
    static const QList<TParsedTransaction*> none;
    return none;
}

constinit const TParsedTransaction::TRareFields TParsedTransaction::FNoRareFields{};

void TParsedTransaction::RegisterSecurityByName() {
    const QString key = TrimText(Rare().FSecurityName).toUpper();
    if (key.isEmpty())
        return;
    TSecurity* security = FindSecurity(key);
    if (!security) {
        security = AddSecurity(key);
        if (!security) // the registry is gone: the program is ending
            return;
        security->TypeID = QStringLiteral("INTERNAL");
        security->Name = Rare().FSecurityName;
        security->Ticker = Rare().FTicker;
        security->ID = QString::number(SecurityCount());
    } else if (!Rare().FTicker.isEmpty()) {
        security->Ticker = Rare().FTicker;
    } else {
        SetTicker(security->Ticker);
    }
    SetSecurityID(security->ID);
    SetSecurityType(security->TypeID);
}

void TParsedTransaction::SetAmountIn(double value) {
    Touch(FAmountIn, value);
    FHasAmount = true;
}

void TParsedTransaction::SetAmountOut(double value) {
    Touch(FAmountOut, value);
    FHasAmount = true;
}

void TParsedTransaction::SetAmount(double value) {
    FAmountIn = 0;
    FAmountOut = 0;
    if (value > 0)
        FAmountIn = value;
    else if (value != 0) // not -0.0, which would read back as a negative zero
        FAmountOut = -value;
    FHasAmount = true;
    FTouched = true;
}

double TParsedTransaction::SplitAmount() const {
    if (FSplitParent)
        return 0;
    return FSplitPart ? (FSplits ? FSplits->FAmount : 0.0) : Amount();
}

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
    Touch(FDate, value);
    if (FInitiatedDate == 0)
        FInitiatedDate = value;
    if (FAccount)
        FAccount->UpdateMinMaxDateForTransaction(this);
}

void TParsedTransaction::SetPayee(const QString& value) {
    Touch(FPayee, CleanTransactionText(value));
    FMappedPayee = FPayee;
}

void TParsedTransaction::SetCleanPayee(const QString& value) {
    Touch(FPayee, value);
    FMappedPayee = FPayee;
}

void TParsedTransaction::SetMemo(const QString& value) {
    TouchCleaned(FMemo, value);
    FHasMemo = true;
}

void TParsedTransaction::SetCleanMemo(const QString& value) {
    Touch(FMemo, value);
    FHasMemo = true;
}

void TParsedTransaction::SetMemoAndRawMemo(const QString& value) {
    SetMemo(value);
    FRawMemo = FMemo;
}

QString TParsedTransaction::Currency() const {
    if (!FCurrency.isEmpty() || !FAccount)
        return FCurrency;
    return FAccount->Currency();
}

QString TParsedTransaction::Notes() const {
    return TrimText(FMemo + QLatin1Char(' ') + Rare().FReference2);
}

QString TParsedTransaction::NotesWithoutCategory() const {
    if (!FPayee.isEmpty() && !FMemo.isEmpty())
        return FPayee + QStringLiteral(": ") + FMemo;
    return FPayee.isEmpty() ? FMemo : FPayee;
}

QString TParsedTransaction::RawCategory() const {
    const QString tag = TrimText(Rare().FRawTag);
    if (FRawJustCategory.isEmpty() && tag.isEmpty())
        return QString();
    return FRawJustCategory + QStringLiteral(" /") + tag;
}

void TParsedTransaction::SetRawCategory(const QString& value) {
    TouchCleaned(FRawJustCategory, value);
    FHasCategory = true;
}

void TParsedTransaction::SetRawTag(const QString& value) {
    TouchRare(&TRareFields::FRawTag, NormaliseTagText(value));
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
    return FAccount ? FAccount->AccountType() : quint8(UnknownAccount);
}

qint32 TParsedTransaction::AccountOrderId() const {
    return FAccount ? FAccount->OrderID() : 0;
}

QString TParsedTransaction::ParentAccountID() const {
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
