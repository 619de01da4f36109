/*
 * Maps a control's object name to a context hint by searching a fixed table of name fragments in
 * order, and supplies the help panel's text. GetHint takes the first entry whose key occurs
 * anywhere in the name, letter case ignored, and passes that entry's built-in English text through
 * the lookup under a translation key derived from the entry's position. HelpPanelText falls back
 * to the general hint whenever GetHint yields nothing.
 */
#include "app/hint_table.h"

#include <array>

namespace ledgrin {

namespace {

// One row of the hint table: a fragment looked for inside control names, and the built-in text
// shown for it.
struct THintEntry {
    const char* Key;
    const char* Hint; // nullptr: no hint, the search stops
};

// Tried in this order; the first key found in a control's name wins. The
// hints' translation keys follow the table from 10439 (the currency text
// included, which is not shown).
constexpr int kFirstHintKey = 10439;
// Order matters because a name can contain several keys: the earlier entry wins. The null-hint
// "Currency" entry ends the search for any name containing it, even when a later key would also
// match.
constexpr std::array<THintEntry, 24> kHints = {{
    {"AmountSign", "Use Change +/- to reverse amount signs for whole file. Useful for credit card "
                   "files with positive amounts for expenses"},
    {"AccountType", "Account Type is important as the account type from your file is used to show "
                    "you existing accounts"},
    {"AccountNumber", "Account ID(#,number) is important for multiple accounts. Use different "
                      "number for different accounts."},
    {"Account#", "Account ID(#,number) is important for multiple accounts. Use different number "
                 "for different accounts."},
    {"AccountName", "Account Name on the QIF file must match the account name in the accounting "
                    "software. Check the tutorial for all details."},
    {"Balance", "Balance is not important as you are importing transactions, buy you can set it "
                "your software uses it."},
    {"BankID", "Bank ID can be any number, unless you specifically want to set it."},
    {"BranchID", "Branch ID is optional in most cases, and you can set it if needed by your "
                 "accounting software."},
    {"Currency", nullptr},
    {"Cleared", "To set imported transactions as cleared, use the \"Mark transactions as "
                "cleared\" checkbox."},
    {"DateFormat", "Check with your accounting software for expected format, in many cases it has "
                   "to be the system where you import data, expect for Quicken and Quickbooks."},
    {"DeterministicReference",
     "Unless assigned from your file, references are generated to be unique to guarantee import. "
     "When files overlap, try to set the \"Generate the reference from date, amount, payee, "
     "check\"."},
    {"DetectCreditCard", "Some credit card files have expenses as positive amounts. For some cases "
                         "this can be detected and reversed. Use \"Change +/-\" to make expenses "
                         "negative."},
    {"Duplicate", "When payee or memo is missing, fill payee or memo from each other. This helps "
                  "as different software may show only payee or memo during import."},
    {"Encoding", "For non-lating characters, use Encoding to read or save the file in expected "
                 "codepage."},
    {"FieldSeparator", "CSV files separate fields with coma, semicolon or tab. If the converter "
                       "does not detect it correctly, set it manually."},
    {"INTUBID", "INTU.BID defines bank label shown during import. Keep default value if your bank "
                "is not listed."},
    {"LimitMemo", "Some software does not import long memos, for example, Quicken limits memo to "
                  "63 characters."},
    {"NoBodyDetection", "Some CSV files have additional info that is skipped. If actual "
                        "transactions are skipped set \"Parse as is\" checkbox."},
    {"OpenAfter", "Set \"Open After Save\" to open application handling converted files to start "
                  "import right after the conversion."},
    {"PDFLIBRARY", "Try a different library if your PDF file is not parsed correctly by selected "
                   "library."},
    {"EMPTYNAME", "QBO/QFX/OFX files require name to be present for transactions. Quickbooks, "
                  "Quicken and other software may not import created file if name is not "
                  "present. Leave unchecked unless you know it is what you want."},
    {"CREDITCARDSWITCH", "Expenses must be negative and payments to the account must be positive. "
                         "Your credit card file may have expenses positive."},
    {"Target", "Accounting software has different expectactions for the same format. Choose "
               "correct application before converting."},
}};

// "AccountNumber" and "Account#" share one text and one key.
int TranslationKey(size_t index) {
    // The key is the base plus the entry's position, less one from position 3 on. So
    // "AccountNumber" (2) and "Account#" (3) both give 10441, and "AccountName" (4) gives 10442.
    // "Currency" still takes up a position, so "Cleared" (9) gives 10447.
    return kFirstHintKey + int(index) - (index >= 3 ? 1 : 0);
}

} // namespace

THintPackage GetHint(const QString& controlName, const TTextLookup& lookup) {
    if (controlName.isEmpty())
        return {};
    for (size_t i = 0; i < kHints.size(); ++i) {
        // The match is a substring test, so "edofxbankid" and "edOFXBankID" both reach the
        // "BankID" entry.
        if (!controlName.contains(QLatin1String(kHints[i].Key), Qt::CaseInsensitive))
            continue;
        if (!kHints[i].Hint)
            return {};
        const QString builtIn = QString::fromUtf8(kHints[i].Hint);
        // Without a lookup, the table's text is used as it is; ButtonURL is always empty for these
        // hints.
        return {lookup ? lookup(TranslationKey(i), builtIn) : builtIn, QString()};
    }
    return {};
}

QString HelpPanelText(const QString& controlName, const TTextLookup& lookup) {
    const QString hint = GetHint(controlName, lookup).Hint;
    // An empty hint falls back to the general text. This happens when no key matched, when the key
    // was "Currency", or when the lookup returned an empty translation.
    return hint.isEmpty() ? WindowText(TWindowText::GeneralHint, lookup) : hint;
}

} // namespace ledgrin
