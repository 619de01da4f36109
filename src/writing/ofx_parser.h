#pragma once

// The OFX 1.0.2 (SGML) writer: the pieces a document is made of. Each piece
// appends lines to a TOFXLines, which carries the options of its document; the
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
#include "writing/ofx_options.h"
#include "writing/ofx_targets.h"

#include <QLatin1StringView>
#include <QString>

namespace ledgrin {

class TOFXParser {
public:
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
    // The same through the plain text steps, one value at a time (slow): what
    // AddTransaction must write, byte for byte, and do to T.
    static void AddTransactionReference(TOFXLines& OFXLines, TParsedTransaction* T,
                                        bool investment = false);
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
    static QString GetDefaultAccountID();   // "10000001"
    static QString GetDefaultAccountType(); // "CHECKING"
    // The date-time text of d for the options' target at that moment.
    static QString OFXDateToStr(TDate d, const TOFXOptions& options, const TClockReading& moment);
    // ReduceToASCII (writing/ofx_text.h) under the Western encoding; any other
    // encoding returns the text unchanged.
    static QString NormalizeASCII(const QString& text, const TOFXOptions& options);
    // "&", "<", ">" as entities.
    static QString EscapeOFXText(const QString& text);

    // The date style of the options' target.
    static TOFXDateStyle DateStyle(const TOFXOptions& options);
    // The account type used for grouping: FinalAccountType, with unknown (0)
    // read as chequing.
    static quint8 GroupTypeOf(const TParsedAccount* A);
};

} // namespace ledgrin
