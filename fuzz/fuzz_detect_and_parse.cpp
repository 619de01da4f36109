// Runs column recognition and row conversion on arbitrary bytes read as UTF-8 text,
// the way a dropped file reaches them: lines split, quoted lines joined, leading
// blank lines removed, then detection and conversion into transactions.
#include "model/account_registry.h"
#include "model/codepage.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/amounts/card_sign.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "reading/text/text_decoding.h"

#include <cstddef>
#include <cstdint>

namespace {
// Larger inputs only repeat what smaller ones exercise, more slowly.
constexpr size_t kMaxInput = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledgrin;
    if (size > kMaxInput)
        return 0;
    const QString text =
        DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), "UTF-8");
    QStringList lines = SplitTextLines(text);
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);

    // The first byte chooses "Parse as is", as the check box would.
    TReadingContext context;
    context.ParseAsIs = size > 0 && (data[0] & 1) != 0;
    TCSVConfig config;
    DetectCSVStructure(context, lines, config);
    QList<TParsedTransaction*> transactions;
    QStringList names;
    // The second bit turns on the rules a load of the session adds.
    const bool withRules = size > 0 && (data[0] & 2) != 0;
    TRowRules rules;
    rules.DropBalanceAndStatusRows = withRules;
    rules.VoteDateOrder = withRules;
    rules.SubtractLoneFee = withRules;
    TRowNotes notes;
    ParseCSVLines(context, lines, config, &names, QStringLiteral("fuzz.csv"), nullptr, nullptr,
                  &transactions, rules, &notes);
    if (withRules)
        PositiveChargesEvidence(transactions, config);
    for (const TParsedTransaction* t : transactions)
        if (t->Account() == nullptr)
            __builtin_trap(); // every kept transaction is filed under an account

    // Leave no state behind for the next input.
    DestroyAllAccounts();
    ClearSecurityRegistry();
    return 0;
}
