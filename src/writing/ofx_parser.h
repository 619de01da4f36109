#pragma once

// The OFX 1.0.2 (SGML) writer: the options that shape a document and the
// pieces a document is made of. Each piece appends lines to a TOFXLines; the
// document assembly (writing/ofx_document.h) calls them in order.
//
// Every value of a document is plain SGML character data: "&", "<" and ">" in
// texts become entities or are removed, control characters become blanks, and
// amounts always use "." whatever the process locale.

#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "writing/ofx_clock.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_format.h"
#include "writing/ofx_lines.h"
#include "writing/ofx_targets.h"

#include <QLatin1StringView>
#include <QString>

namespace ledgrin {

// The writer options. The member initialisers are the values at start.
struct TOFXOptions {
    TOutputEncoding Encoding = TOutputEncoding::Western;
    TOFXTarget Target = TOFXTarget::RegularOFX;
    QString DefaultCurrency = QStringLiteral("USD");
    bool ForceCurrency = false;
    QString DefaultBankID = QStringLiteral("122000661");
    QString BranchID;
    double Balance = 0;
    bool BalanceEntered = false; // once set, stays set for the process
    bool DeterministicReference = false;
    // Fixed for this program (set once at start-up or before every conversion).
    bool LimitMemo = true;
    int MemoLimit = 255;
    bool CloseAllTags = false;
    bool NonNumericChecks = true;
    bool SplitTransactionsSeparate = true;
};

class TOFXParser {
public:
    // ---- options (process-wide; the Convert action sets them before every save)
    static const TOFXOptions& Options();
    // Back to the values at start, the system clock and a unique-reference
    // counter at 0 (tests).
    static void Reset();

    static void SetEncoding(TOutputEncoding encoding);
    static void SetOFXVersion(TOFXTarget target);
    static void SetDefaultCurrency(const QString& currency); // stored unchanged
    // Sets the flag and the default currency.
    static void SetForceCurrency(bool force, const QString& currency);
    // Trimmed; an empty result means "122000661".
    static void SetDefaultBankID(const QString& bankID);
    static void SetBranchID(const QString& branchID); // trimmed
    // Stores the balance and marks it entered for the rest of the process.
    static void SetBalance(double balance);
    static void SetDeterministicReference(bool deterministic);
    // The settings below do not change what this writer produces: it always
    // cuts memos at 255, writes no end tags on leaf elements, accepts
    // non-numeric check numbers and writes split parts separately.
    static void SetLimitMemo(bool limit, int length);
    static void SetCloseAllTags(bool close);
    static void SetNonNumericChecks(bool accept);
    static void MakeSplitTransactionsSeparate(bool separate);
    static QString GetDefaultAccountID();   // "10000001"
    static QString GetDefaultAccountType(); // "CHECKING"

    // ---- clock
    // Where the moment of writing comes from (the system clock unless a test
    // installs another source; an empty source restores the system clock).
    static void SetClock(TClockSource source);
    static TClockReading ReadClock();

    // ---- pieces of a document
    // Header lines, empty line, "<OFX>" and the sign-on message set.
    static void AddOFXHeader(TOFXLines& OFXLines);
    // Start / end tag of the message set of A's group.
    static void AddAccountTypeHeader(TOFXLines& OFXLines, const TParsedAccount* A);
    static void AddAccountTypeFooter(TOFXLines& OFXLines, const TParsedAccount* A);
    // Opening / closing part of one statement of A.
    static void AddAccountHeader(TOFXLines& OFXLines, const TParsedAccount* A);
    static void AddAccountFooter(TOFXLines& OFXLines, const TParsedAccount* A);
    // One transaction, or its split parts. Inside an investment statement the
    // transaction is wrapped as a cash transaction (INVBANKTRAN). Writes the
    // cleaned check number back to T and the parent's date, payee and memo to
    // each split part.
    static void AddTransaction(TOFXLines& OFXLines, TParsedTransaction* T, bool investment = false);
    // The security-list message set with an empty list (no securities are written).
    static void OFXSecurities(TOFXLines& OFXLines);
    static void AddOFXFooter(TOFXLines& OFXLines);
    // The tag directly followed by the trimmed value; nothing for an empty
    // value. Control characters inside the value become blanks. The value must
    // already be character data ("&" escaped).
    static void AddOFXTag(TOFXLines& OFXLines, QLatin1StringView OFXTag, QStringView value);
    // As AddOFXTag, after removing every ">" and "<".
    static void TransactionItemToOFX(TOFXLines& OFXLines, QLatin1StringView OFXType,
                                     QStringView OFXValue);

    // ---- helpers
    // The date-time text of d for the current target and the current clock.
    static QString OFXDateToStr(TDate d);
    // ReduceToASCII (writing/ofx_text.h) under the Western encoding; any other
    // encoding returns the text unchanged.
    static QString NormalizeASCII(const QString& text);
    // "&", "<", ">" as entities.
    static QString EscapeOFXText(const QString& text);

    // The date style of the current target.
    static TOFXDateStyle DateStyle();
    // The account type used for grouping: FinalAccountType, with unknown (0)
    // read as chequing.
    static quint8 GroupTypeOf(const TParsedAccount* A);
    // The next value of the unique-reference counter (1 for the first).
    static int NextUniqueReference();

private:
    static TOFXOptions& MutableOptions();
};

} // namespace ledgrin
