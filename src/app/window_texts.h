#pragma once

#include <QString>

#include <functional>

namespace ledgrin {

// The main window's captions, items, titles and messages: one entry each, with
// its translation key (0 where the language files have none) and its built-in
// English text. The window sets every text through one function taking a
// lookup, so a translator can replace them without touching the layout.
enum class TWindowText {
    Browse,
    Paste,
    FileBoxPlaceholder,
    ReviewMapping,
    AutoProfile, // shown between "[" and "]"
    InputDates,
    YearIfMissing,
    InputEncoding,
    ParseAsIs,
    ChargesBox,
    ChargesNegative,
    ChargesPositive,
    SeparatorBox,
    SeparatorAuto,
    SeparatorComma,
    SeparatorSemicolon,
    SeparatorTab,
    SwitchPayeeMemo,
    TransactionsTab,
    SourceTab,
    MappingTab,
    RuleInputPayee,
    RuleOutputPayee,
    RuleOutputCategory,
    RuleInputCategory,
    RuleForms,
    RuleKeyTaken,     // %1: the key
    RuleKeyHasEquals, // %1: the key
    MapAccounts,
    MappedAccountID,
    MappedAccountType, // shown followed by ":"
    TableViewTab,
    RawViewTab,
    Selected,
    Check,
    Uncheck,
    ChangeSign,
    ShowDates,
    Convert,
    Cancel,
    Target,
    Currency,
    ForceCurrency,
    EndBalance,
    BankID,
    BranchID,
    Encoding,
    DeterministicReference,
    MemoFromName,
    AllowEmptyName,
    OpenAfterSave,
    HelpButton,
    FileMenu,
    LoadItem,
    SaveItem,
    OpenMappingFolderItem,
    ExitItem,
    HelpMenu,
    OnlineHelpItem,
    AboutItem,
    LanguageMenu,
    AddEditTranslationItem,
    SubmitTranslationItem,
    CheckForUpdatesItem,
    OpenDialogTitle,
    SaveDialogTitle,
    AllFiles,
    LoadedHint, // %1: the number of transactions
    LoadedNothingHint,
    LoadingRow, // %1: the row
    GeneralHint,
    FirstRunNotice,
    ReplaceFile, // %1: the file name
    Count_
};

struct TWindowTextEntry {
    int Key;
    const char* English;
};

// The entry of a text.
const TWindowTextEntry& WindowTextEntry(TWindowText text);

// How a text is found: the key (0 for none) and the built-in text give the
// text shown. The default lookup gives the built-in text.
using TTextLookup = std::function<QString(int key, const QString& builtIn)>;
QString BuiltInText(int key, const QString& builtIn);

// text with its placeholder ("%d" or "%s" as the language files write it, or
// "%1") replaced by value.
QString FillPlaceholder(const QString& text, const QString& value);

// The text shown for an entry under a lookup.
QString WindowText(TWindowText text, const TTextLookup& lookup);

} // namespace ledgrin
