#pragma once

#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QString>

namespace ledgrin {

// The options a document is written with, held as a value by whoever writes
// (the session keeps one set for its run and hands it to the writer). The
// member initialisers are the values at start.
struct TOFXOptions {
    TOutputEncoding Encoding = TOutputEncoding::Western;
    TOFXTarget Target = TOFXTarget::RegularOFX;
    QString DefaultCurrency = QStringLiteral("USD");
    bool ForceCurrency = false;
    QString DefaultBankID = QStringLiteral("122000661");
    QString BranchID;
    double Balance = 0;
    bool BalanceEntered = false; // once set, stays set for the life of this value
    bool DeterministicReference = false;
    // Fixed for this program. They do not change what the writer produces: it
    // always cuts memos at 255, writes no end tags on leaf elements, accepts
    // non-numeric check numbers and writes split parts separately.
    bool LimitMemo = true;
    int MemoLimit = 255;
    bool CloseAllTags = false;
    bool NonNumericChecks = true;
    bool SplitTransactionsSeparate = true;

    void SetEncoding(TOutputEncoding encoding);
    void SetOFXVersion(TOFXTarget target);
    void SetDefaultCurrency(const QString& currency); // stored unchanged
    // Sets the flag and the default currency.
    void SetForceCurrency(bool force, const QString& currency);
    // Trimmed; an empty result means "122000661".
    void SetDefaultBankID(const QString& bankID);
    void SetBranchID(const QString& branchID); // trimmed
    // Stores the balance and marks it entered for good.
    void SetBalance(double balance);
    void SetDeterministicReference(bool deterministic);
    void SetLimitMemo(bool limit, int length);
    void SetCloseAllTags(bool close);
    void SetNonNumericChecks(bool accept);
    void MakeSplitTransactionsSeparate(bool separate);
};

} // namespace ledgrin
