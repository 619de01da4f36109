/*
 * Holds the built-in English text and translation key of each window text in a table indexed by
 * the TWindowText enumerator, and turns an entry into the shown text through a caller's lookup.
 * WindowText reads the entry and hands the lookup both the key and the English text, so the lookup
 * can fall back to the English; FillPlaceholder then puts one value into the result.
 */
#include "app/window_texts.h"

#include <array>

namespace ledgrin {

namespace {

// Row i must belong to enumerator i, because the table is indexed by the enumerator's value: an
// inserted or moved row shifts every later text. Two rows may share a key, as the help button and
// the help menu do.
constexpr std::array<TWindowTextEntry, size_t(TWindowText::Count_)> kTexts = {{
    {10003, "Browse"},
    {10208, "Paste"},
    {10211, "Type a file name here or browse and load..."},
    {10207, "Review Mapping"},
    {10421, "auto"},
    {10422, "Input Dates:"},
    {10423, "Set year if missing:"},
    {10413, "Input encoding:"},
    {10419, "Parse as is"},
    {10402, "Charges/Withdrawals"},
    {10403, "Negative"},
    {10404, "Positive"},
    {10405, "Field separator"},
    {10406, "Auto Detect"},
    {10407, "Comma (,)"},
    {10408, "Semicolon (;)"},
    {10409, "Tab"},
    {10414, "Switch Payee and Memo"},
    {10015, "Transactions"},
    {10016, "Source"},
    {10411, "Payee and Category Mapping"},
    {0, "Input Payee"},
    {0, "Output Payee"},
    {0, "Output Category"},
    {0, "Input Category"},
    {0, "Supported forms for \"Input\": Payee, Payee*, *Payee, *Payee*"},
    {0, "\"%1\" is already in the list: each input may stand there only once."},
    {0, "\"%1\" cannot be an input: it holds \"=\"."},
    {0, "Map Accounts:"},
    {0, "Account ID:"},
    {10070, "Account Type"},
    {10100, "Table View"},
    {10101, "Raw View"},
    {10004, "Selected:"},
    {10005, "Check"},
    {10006, "Uncheck"},
    {10205, "Change + / -"},
    {10415, "Show Dates:"},
    {10436, "Convert"},
    {10007, "Cancel"},
    {10412, "Target:"},
    {10433, "Currency:"},
    {10416, "Force"},
    {10432, "End balance:"},
    {10071, "Bank ID"},
    {10420, "Branch ID:"},
    {10438, "Encoding:"},
    {10435, "Generate the reference from date, amount, payee, check"},
    {10417, "Get Memo from Name"},
    {10418, "Allow empty name"},
    {10084, "Open After Save"},
    {10038, "Help"},
    {10029, "File"},
    {10030, "Load..."},
    {10031, "Save..."},
    {10437, "Open Mapping Folder"},
    {10032, "Exit"},
    {10038, "Help"},
    {10040, "Online Help"},
    {10039, "About"},
    {10036, "Language"},
    {10037, "Add/Edit Translation..."},
    {10048, "Submit selected translation"},
    {10046, "Check For Updates..."},
    {10043, "Select a transaction file(s)"},
    {10044, "Save data to..."},
    {10066, "All Files"},
    {10028, "The file is loaded and %d bank or credit card transactions are found."},
    {10027, "The file is loaded, but no bank or credit card transactions are found."},
    {10008, "Loaded row: %d"},
    {0, "Hover your mouse over things that are not clear. Visit Help page to see a brief "
        "introduction about how the process works"},
    {10009, "Welcome to Ledgrin: pick a statement file with \"Browse\" (or paste statement text), "
            "check the rows, then press \"Convert\"."},
    {10010, "%s already exists. Do you want to replace it?"},
}};

} // namespace

const TWindowTextEntry& WindowTextEntry(TWindowText text) {
    // at() checks the index, so Count_ or a cast value past the table throws std::out_of_range
    // instead of reading beyond it.
    return kTexts.at(size_t(text));
}

// Ignores the key and gives back the built-in text, so the window shows English when no language
// is chosen.
QString BuiltInText(int, const QString& builtIn) {
    return builtIn;
}

QString FillPlaceholder(const QString& text, const QString& value) {
    // The marks are tried in this order, and only the first occurrence of the first mark found is
    // replaced: "Loaded row: %d" with "12" gives "Loaded row: 12". Text that holds none of the
    // marks comes back unchanged.
    for (const QLatin1String mark :
         {QLatin1String("%d"), QLatin1String("%s"), QLatin1String("%1")}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            return QString(text).replace(at, mark.size(), value);
    }
    return text;
}

QString WindowText(TWindowText text, const TTextLookup& lookup) {
    const TWindowTextEntry& entry = WindowTextEntry(text);
    const QString builtIn = QString::fromUtf8(entry.English);
    // An empty lookup, such as a default-constructed function, gives the built-in text.
    return lookup ? lookup(entry.Key, builtIn) : builtIn;
}

} // namespace ledgrin
