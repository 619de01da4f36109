/*
 * Maps free text to an account type code by searching the upper-cased text for keyword groups in a
 * fixed order, and maps a code back to its type text through a table indexed by code.
 */
#include "model/account_type.h"

#include <array>

namespace ledgrin {

namespace {

// Indexed by the code, so the order must follow the enum values 0 to 8.
const std::array<const char*, 9> typeTexts = {
    "UNKNOWN", "CHEQUING",  "CREDITCARD", "CASH",   "INVESTMENT",
    "ASSET",   "LIABILITY", "CREDITLINE", "SAVING",
};

struct TypeWords {
    quint8 code;
    std::array<const char*, 6> words; // unused places stay null
};

// Tried top to bottom; the first group with a word in the text decides.
const TypeWords typeWords[] = {
    {ChequingAccount, {"DEBIT", "BANK", "CREDITUNION", "CHECKING", "CHEQUING"}},
    {CashAccount, {"CASH"}},
    {CreditLineAccount, {"CREDITLINE"}},
    {SavingAccount, {"SAVING"}},
    {InvestmentAccount, {"INVESTMENT", "INVST"}},
    {CreditCardAccount,
     {"VISA", "MASTER", "AMERICAN EXPRESS", "CREDITCARD", "CREDIT CARD", "CCARD"}},
};

} // namespace

quint8 AccountTypeFromText(const QString& text) {
    const QString upper = text.toUpper();
    for (const TypeWords& group : typeWords) {
        for (const char* word : group.words) {
            // Unused slots are null and are skipped; "Visa Debit" becomes "VISA DEBIT", whose
            // "DEBIT" hits the first group, so ChequingAccount.
            if (word && upper.contains(QLatin1StringView(word)))
                return group.code;
        }
    }
    return UnknownAccount;
}

QString AccountTypeText(quint8 code) {
    // Any code past the table, such as 9, gives "UNKNOWN".
    return QLatin1StringView(code < typeTexts.size() ? typeTexts[code] : typeTexts[0]);
}

} // namespace ledgrin
