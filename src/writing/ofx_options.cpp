/*
 * Setters for the option set the writer reads. Each one stores its argument in the matching field.
 * A few of them also trim the value, supply a default or set a second field.
 */
#include "writing/ofx_options.h"

#include "model/text.h"

namespace ledgrin {

void TOFXOptions::SetEncoding(TOutputEncoding encoding) {
    Encoding = encoding;
}

void TOFXOptions::SetOFXVersion(TOFXTarget target) {
    Target = target;
}

void TOFXOptions::SetDefaultCurrency(const QString& currency) {
    DefaultCurrency = currency;
}

void TOFXOptions::SetForceCurrency(bool force, const QString& currency) {
    ForceCurrency = force;
    // The currency argument always overwrites DefaultCurrency, even when force is false. A later
    // SetDefaultCurrency therefore changes the forced currency too.
    DefaultCurrency = currency;
}

void TOFXOptions::SetDefaultBankID(const QString& bankID) {
    const QString trimmed = TrimText(bankID);
    // A blank bank ID such as "   " trims to empty and gets back the initialiser's default, so
    // BANKID always has a value to write.
    DefaultBankID = trimmed.isEmpty() ? QStringLiteral("122000661") : trimmed;
}

void TOFXOptions::SetBranchID(const QString& branchID) {
    // An ID that is empty after trimming means AddAccountHeader writes no BRANCHID line.
    BranchID = TrimText(branchID);
}

void TOFXOptions::SetBalance(double balance) {
    Balance = balance;
    // SetBalance(0) still marks the balance as entered. The statement footer ignores a zero
    // entered balance and uses the account's own balance instead.
    BalanceEntered = true;
}

void TOFXOptions::SetDeterministicReference(bool deterministic) {
    DeterministicReference = deterministic;
}

void TOFXOptions::SetLimitMemo(bool limit, int length) {
    LimitMemo = limit;
    MemoLimit = length;
}

void TOFXOptions::SetCloseAllTags(bool close) {
    CloseAllTags = close;
}

void TOFXOptions::SetNonNumericChecks(bool accept) {
    NonNumericChecks = accept;
}

void TOFXOptions::MakeSplitTransactionsSeparate(bool separate) {
    SplitTransactionsSeparate = separate;
}

} // namespace ledgrin
