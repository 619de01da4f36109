#pragma once

// The conversion session: everything the main window holds that is not a
// widget, shared by the window and the quiet command-line run.
//
// A statement goes through it in this order:
//   file bytes, or a workbook's active sheet as delimited lines
//      (reading/workbooks/) -> prepared source lines, in one step
//      (reading/text/line_preparation.h): decoded in the input encoding
//      (reading/text/text_decoding.h), quoted line breaks
//      joined, leading blank lines dropped, TXT columns aligned; kept as UTF-8
//      bytes, a line decoded when it is read (reading/text/source_lines.h)
//   -> a reading context for the load, built from the options
//      (reading/reading_context.h)
//   -> column mapping: the selected profile (reading/profiles/), else
//      recognised (reading/recognition/)
//   -> transactions appended to the list (reading/rows/row_conversion.h)
//   -> list rows: payee and memo derived, rules applied (app/transaction_list.h)
//   -> account panel (app/account_mapping.h)
//   -> OFX file of the ticked rows (app/conversion.h, writing/).
//
// LoadFile runs that whole road for one file; Reload and PasteText replace the
// list. They report through their result (TLoadResult), take a progress
// callback that can stop them (the list is then as it was before), and refuse
// to start while another load runs. ISessionObserver hears of every change.
// Messages of the older calls (LoadSourceFile, ReloadCSVFile, ...) go to the
// IMessageSink given at construction.

#include "app/account_mapping.h"
#include "app/load_result.h"
#include "app/mapping_rules.h"
#include "app/messages.h"
#include "app/session_observer.h"
#include "app/session_options.h"
#include "app/transaction_list.h"
#include "app/transaction_view.h"
#include "reading/profiles/csv_config.h"
#include "reading/profiles/profile_fit.h"
#include "reading/reading_context.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/source_lines.h"
#include "writing/ofx_document.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ledgrin {

class TSession {
public:
    explicit TSession(IMessageSink& messages);
    // Deletes the loaded transactions.
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // ---- what the window's controls hold
    TSessionOptions Options;
    TMappingRules Rules;
    TAccountMapping Accounts;
    // The list's columns and display settings ("Show Dates:", titles, locale).
    TParsedTransactionView View;
    // The writer of the Convert command: the options last handed to it
    // (ApplyOutputOptions) and the counter of time-based references of this run.
    TOFXWriter Writer;
    // The file box: the path of the last file loaded (empty after a clipboard load).
    QString FileName;
    // The help panel's text after a load.
    QString HelpText;
    // After a file load, every new payee and category gets an empty rule row for
    // the user to fill in. A run without rule editors leaves this off.
    bool AddRuleRowsAfterLoad = true;
    // Called with the column names and with every data row of a conversion, for
    // a source table (the window's "Table View").
    TCSVHeaderCallback OnHeader;
    TCSVRowCallback OnRow;

    // ---- what a load produced
    // The source text: the one copy of the loaded statement that conversions,
    // reloads and the mapping dialog read.
    const TSourceLines& SourceLines() const { return FSourceLines; }
    // The column mapping in force.
    const TCSVConfig& Config() const { return FConfig; }
    // The source table of the last conversion: its column names and, per data
    // row it visited, the index of the row's line in SourceLines.
    const QStringList& SourceHeader() const { return FSourceHeader; }
    const std::vector<unsigned>& SourceRowLines() const { return FSourceRowLines; }
    TTransactionList& List() { return FList; }
    const TTransactionList& List() const { return FList; }
    // One entry (the row count) per completed conversion since the last clear.
    const QStringList& LoadList() const { return FLoadList; }
    // The label of the last load: the file name without folder, or "Clipboard".
    const QString& LastLabel() const { return FLastLabel; }
    // How the profile of the last conversion fitted its lines (None when no
    // profile was used).
    const TProfileFit& ProfileFit() const { return FProfileFit; }
    // What the last conversion decided beyond the literal rules: the day/month
    // order, the balance and status rows it dropped, and why it reversed the
    // signs of a card file (empty when it did not).
    struct TConversionNotes {
        TRowNotes Rows;
        QString SignsReversedWhy;
    };
    const TConversionNotes& ConversionNotes() const { return FNotes; }
    // The reading context the last conversion ended with: its day/month order
    // and years, which the list's payee derivation and the mapping dialog's
    // preview read dates with. Each load reads with a context of its own, built
    // from Options (ReadingOptions); a stopped load leaves this one as it was.
    const TReadingContext& ReadingContext() const { return FReading; }
    // What a load is asked to read with, from Options.
    TReadingOptions ReadingOptions() const;

    // ---- profiles
    // The folder of the profile files (created when missing).
    void SetProfilesFolder(const QString& folder);
    const QString& ProfilesFolder() const { return FProfilesFolder; }
    // Refills the profile list from the folder: "[auto]" and the profile names,
    // or unchanged when the folder holds none.
    void UpdateProfileList();
    const QStringList& ProfileEntries() const { return FProfileEntries; }
    // The selected profile's name; empty for "[auto]", no selection, or a
    // profile whose file is gone (its mapping is not to be used any more).
    QString CurrentProfileName() const;
    // Selects a profile by name: false (and a message for an unsafe name) when
    // there is no such profile file.
    bool SelectProfile(const QString& name);
    // No profile selected: the columns are recognised.
    void SelectAutoProfile() { FCurrentProfile.clear(); }

    // ---- loading, with results, progress and stopping
    // True while a load or reload runs; no other can start meanwhile.
    bool IsLoading() const { return FLoading; }
    // The whole road for one file: reads it by its extension (.csv/.txt text,
    // .xls* workbook), prepares the lines, maps the columns (the selected
    // profile, else recognition), converts the rows and appends them to the
    // list, then refreshes the rule lists, the rows and the account panel.
    // Shows no message: the result says what the user should be told. Stopped,
    // the list, source text and mapping are as before the call.
    TLoadResult LoadFile(const QString& path, const TLoadProgressCallback& progress = {});
    // Files one after the other. With replaceList the list is emptied first; a
    // stop then puts back everything as it was before the call. One result per
    // file tried (the last one Stopped when stopped).
    std::vector<TLoadResult> LoadFiles(const QStringList& paths, bool replaceList,
                                       const TLoadProgressCallback& progress = {});
    // Clipboard text (no line preparation) in place of the list.
    TLoadResult PasteText(const QString& text, const TLoadProgressCallback& progress = {});
    // Converts the source text of every load since the last clear again with
    // the current options, in place of the list. Nothing to reload: Count 0,
    // no error, nothing changed.
    TLoadResult Reload(const TLoadProgressCallback& progress = {});
    // The last load came from the clipboard (not from the file in the file box).
    bool LastLoadWasClipboard() const;
    // Shows a result's message (when it has one) through the message sink.
    void Report(const TLoadResult& result);

    // ---- loading, the older calls that show their messages themselves
    // Reads one file by its extension (.csv/.txt text, .xls* workbook) and
    // converts it, adding its transactions to the list; then refreshes the rule
    // lists, the rows and the account panel. Returns the number of transactions
    // the file gave; -1 when the file could not be read (a message was shown).
    int LoadSourceFile(const QString& path);
    // Converts lines (which become the source text) with the named profile (empty:
    // recognition) and returns the number of transactions added. With
    // remapOnEmpty, a result of 0 is reported to the user.
    int LoadTransactions(const QString& label, const TSourceLines& lines,
                         const QString& profileName, bool remapOnEmpty);
    // Converts text from the clipboard (no line preparation); false when the
    // text is empty (a message was shown).
    bool LoadClipboardText(const QString& text);
    // Converts the source text again with the current options.
    void ReloadCSVFile();
    // Lets go of the source text when nothing will read it again (a quiet run
    // before it writes the file).
    void ReleaseSourceText() { FSourceLines = TSourceLines(); }

    // ---- the list
    // Empties the list (deleting the transactions), the load list and the panel.
    void ClearListView();
    // The commands of the list, by display position; each tells the observers.
    void SetRowsChecked(const std::vector<qsizetype>& rows, bool checked);
    void ReverseSigns(const std::vector<qsizetype>& rows);
    void ReverseAmount(qsizetype row);
    // Sorts by a column of the view (stored values for dates and amounts).
    void SortList(int column, int direction);
    // "Switch Payee and Memo", "Allow empty name", "Get Memo from Name": the rows
    // are derived again and keep their ticks.
    void SetListOptions(const TListOptions& options);
    // "Show Dates:": the views show dates that way and the list is shown again.
    void SetShowDates(TShowDates display);
    // Options changed by a caller that writes Options itself.
    void NotifyOptionsChanged();
    void NotifyRulesChanged();

    void AddObserver(ISessionObserver* observer);
    void RemoveObserver(ISessionObserver* observer);
    // Rebuilds all rows from the transactions: numbered, derived, ticked.
    void UpdateTransactionsView();
    // Derives every row again after a rule or option change.
    void RepopulateItems();
    // The rules were edited: every row's payee and category mapped again.
    void RulesEdited();

    IMessageSink& Messages() { return FMessages; }
    void ShowMessage(const QString& text, TMessageIcon icon, const QString& subject = QString());

private:
    // One source a load converted: what a reload converts again.
    struct TSource {
        QString Label;
        TSourceLines Lines;
        QString FileName;
    };
    // What a stopped load puts back.
    struct TSavedState {
        TSourceLines SourceLines;
        TCSVConfig Config;
        QString LastLabel;
        QString FileName;
        QString CurrentProfile;
        QStringList LoadList;
        std::vector<TSource> Sources;
        QString HelpText;
        QStringList SourceHeader;
        std::vector<unsigned> SourceRowLines;
        TReadingContext Reading;
    };
    TSavedState SaveState() const;
    void RestoreState(TSavedState state);
    class TLoadGuard;

    TLoadResult LoadOneFile(const QString& path, const TLoadProgressCallback& progress);
    TLoadResult ReadTextFile(const QString& path, const TLoadProgressCallback& progress,
                             TSourceLines& lines);
    TLoadResult ReadWorkbook(const QString& path, const TLoadProgressCallback& progress,
                             TSourceLines& lines);
    // Converts lines with the profile; Stopped when progress said so (the
    // transactions it made are deleted again, the state is not put back).
    TLoadResult ConvertLines(const QString& label, const TSourceLines& lines,
                             const QString& profileName, bool remapOnEmpty,
                             const TLoadProgressCallback& progress);
    int ConvertSourceLines(TReadingContext& context, const QString& label,
                           const TLoadProgressCallback& progress, bool& stopped);
    void AfterFileLoad();
    void Notify(const std::function<void(ISessionObserver&)>& call);

    std::vector<ISessionObserver*> FObservers;
    bool FLoading = false;
    std::vector<TSource> FSources;
    QStringList FSourceHeader;
    std::vector<unsigned> FSourceRowLines;

    IMessageSink& FMessages;
    TSourceLines FSourceLines;
    TCSVConfig FConfig;
    TTransactionList FList;
    QStringList FLoadList;
    QString FLastLabel;
    TProfileFit FProfileFit;
    TConversionNotes FNotes;
    TReadingContext FReading;
    QString FProfilesFolder;
    QStringList FProfileEntries;
    QString FCurrentProfile;
};

} // namespace ledgrin
