// Loading statements into the session: files by their extension, clipboard
// text, reloads with changed options; with results, progress and stopping.

#include "app/input_encoding.h"
#include "app/profile_names.h"
#include "app/session.h"
#include "model/parsed_transaction.h"
#include "reading/amounts/card_sign.h"
#include "reading/profiles/csv_config_file.h"
#include "reading/recognition/column_recognition.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "reading/text/text_decoding.h"
#include "reading/workbooks/workbook_source.h"

#include <QFileInfo>

namespace ledgrin {

namespace {

// The label ConvertLines receives for pasted text. ConvertLines compares the label with it to
// prefer a tab separator, and LastLoadWasClipboard compares FLastLabel with it.
const QString kClipboardLabel = QStringLiteral("Clipboard");

// Rows between two progress calls: often enough for a window to stay smooth,
// rarely enough to cost nothing.
constexpr unsigned kRowsPerProgress = 1024;

// Decides which reader LoadOneFile hands a path to; TabAlignedText goes to the same reader as Text
// but with column alignment turned on.
enum class TFileKind { Text, TabAlignedText, Workbook, Other };

// Works on the upper-cased suffix after the last dot, with a dot put in front. "june.xlsx" gives
// ".XLSX", which contains ".XLS" and so is a Workbook; "a.csv" gives Text, "a.txt" gives
// TabAlignedText, and a name with no suffix gives "." and so Other.
TFileKind KindOfFile(const QString& path) {
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    if (suffix.contains(QLatin1String(".XLS")))
        return TFileKind::Workbook;
    if (suffix == QLatin1String(".CSV"))
        return TFileKind::Text;
    if (suffix == QLatin1String(".TXT"))
        return TFileKind::TabAlignedText;
    return TFileKind::Other;
}

// Gives one payee per transaction in list order, keeping empty and repeated ones, so it lines up
// index by index with CollectCategories over the same transactions.
QStringList CollectPayees(const QList<TParsedTransaction*>& transactions) {
    QStringList out;
    for (const TParsedTransaction* t : transactions)
        out.append(t->Payee());
    return out;
}

QStringList CollectCategories(const QList<TParsedTransaction*>& transactions) {
    QStringList out;
    for (const TParsedTransaction* t : transactions)
        out.append(t->RawJustCategory());
    return out;
}

// Builds a failed result; Report shows its message only when text is not empty. The subject is
// usually the path the message is about.
TLoadResult Failure(TLoadError error, const QString& text, TMessageIcon icon,
                    const QString& subject = QString()) {
    TLoadResult result;
    result.Error = error;
    result.Message = {text, icon, subject};
    return result;
}

// Carries no message, so Report shows nothing for a load the user stopped.
TLoadResult StoppedResult() {
    TLoadResult result;
    result.Error = TLoadError::Stopped;
    return result;
}

// With no callback a load always goes on; otherwise a false answer from the callback means stop.
bool Continue(const TLoadProgressCallback& progress, TLoadStage stage, qint64 done, qint64 total) {
    return !progress || progress({stage, done, total});
}

} // namespace

// Marks the session busy for one load and tells the observers.
class TSession::TLoadGuard {
public:
    // Built only after the Busy checks, so a rejected call sends no notifications; FLoading is the
    // flag those checks read.
    explicit TLoadGuard(TSession& session) : FSession(session) {
        FSession.FLoading = true;
        FSession.Notify([](ISessionObserver& o) { o.LoadingChanged(true); });
    }
    // Runs on every way out of a guarded load, including read failures and stops, so observers
    // always hear about the end. They then reread source, list, accounts and profiles even when a
    // stopped load put everything back. LoadingChanged(false) comes first, so the rows may be read
    // again by the time ListReset arrives.
    ~TLoadGuard() {
        FSession.FLoading = false;
        FSession.Notify([](ISessionObserver& o) { o.LoadingChanged(false); });
        FSession.Notify([](ISessionObserver& o) { o.SourceChanged(); });
        FSession.Notify([](ISessionObserver& o) { o.ListReset(); });
        FSession.Notify([](ISessionObserver& o) { o.AccountsChanged(); });
        FSession.Notify([](ISessionObserver& o) { o.ProfilesChanged(); });
    }
    TLoadGuard(const TLoadGuard&) = delete;
    TLoadGuard& operator=(const TLoadGuard&) = delete;

private:
    TSession& FSession;
};

// Empty when nothing is selected or when the selected profile's file is no longer in the profiles
// folder. A deleted profile therefore behaves as none when loading and is not saved by
// SaveSessionSettings.
QString TSession::CurrentProfileName() const {
    if (FCurrentProfile.isEmpty() || !ProfileExists(FProfilesFolder, FCurrentProfile))
        return QString();
    return FCurrentProfile;
}

// PasteText clears FileName and labels its source with kClipboardLabel, so this holds after a
// paste until a load sets a file name or empties the lines.
bool TSession::LastLoadWasClipboard() const {
    return !FSourceLines.isEmpty() && FLastLabel == kClipboardLabel && FileName.isEmpty();
}

// Busy, stopped and successful results carry no text and so show nothing; a fresh load that found
// no rows carries the "no transactions" message.
void TSession::Report(const TLoadResult& result) {
    if (!result.Message.Text.isEmpty())
        FMessages.ShowAppMessage(result.Message);
}

// Takes a snapshot of every field a conversion changes apart from the list itself, which callers
// set aside with FList.Take. It is taken before a load so that a stop can put the session back.
TSession::TSavedState TSession::SaveState() const {
    return {FSourceLines, FConfig,  FLastLabel,    FileName,        FCurrentProfile, FLoadList,
            FSources,     HelpText, FSourceHeader, FSourceRowLines, FReading};
}

void TSession::RestoreState(TSavedState state) {
    FSourceLines = std::move(state.SourceLines);
    FConfig = std::move(state.Config);
    FLastLabel = std::move(state.LastLabel);
    FileName = std::move(state.FileName);
    FCurrentProfile = std::move(state.CurrentProfile);
    FLoadList = std::move(state.LoadList);
    FSources = std::move(state.Sources);
    HelpText = std::move(state.HelpText);
    FSourceHeader = std::move(state.SourceHeader);
    FSourceRowLines = std::move(state.SourceRowLines);
    FReading = std::move(state.Reading);
}

// The date format travels as its entry text, for example DayMonthYear becomes "D/M/Y".
TReadingOptions TSession::ReadingOptions() const {
    TReadingOptions options;
    options.DateFormat = InputDateFormatEntry(Options.InputDateFormat);
    options.DefaultYear = Options.Year;
    options.ParseAsIs = Options.ParseAsIs;
    return options;
}

// Adds one file's rows to the current list. A call made while another load runs gets Busy with no
// message.
TLoadResult TSession::LoadFile(const QString& path, const TLoadProgressCallback& progress) {
    if (FLoading)
        return Failure(TLoadError::Busy, QString(), TMessageIcon::None);
    TLoadGuard guard(*this);
    return LoadOneFile(path, progress);
}

// With replaceList, the current contents are set aside and the view cleared before the first file.
// Files load in order and the first stopped one ends the loop, so results has one entry per file
// tried.
std::vector<TLoadResult> TSession::LoadFiles(const QStringList& paths, bool replaceList,
                                             const TLoadProgressCallback& progress) {
    if (FLoading)
        return {Failure(TLoadError::Busy, QString(), TMessageIcon::None)};
    TLoadGuard guard(*this);
    TSavedState before;
    // Filled only when replaceList is set; otherwise it stays empty and is never used.
    TTransactionList::TContents taken;
    if (replaceList) {
        before = SaveState();
        taken = FList.Take();
        ClearListView();
        // Emptied so that, if every file fails to read, Reload finds no source lines and does
        // nothing.
        FSourceLines = TSourceLines();
    }
    std::vector<TLoadResult> results;
    for (const QString& path : paths) {
        results.push_back(LoadOneFile(path, progress));
        if (results.back().Error == TLoadError::Stopped)
            break;
    }
    if (replaceList) {
        // A stop puts the set-aside contents and the saved state back and rebuilds the accounts
        // from scratch; otherwise the set-aside contents are deleted.
        if (!results.empty() && results.back().Error == TLoadError::Stopped) {
            FList.Restore(std::move(taken));
            RestoreState(std::move(before));
            Accounts.Clear();
            Accounts.Update(FList.Transactions());
        } else {
            TTransactionList::Delete(taken);
        }
    }
    return results;
}

// A read failure keeps its message and still reaches AfterFileLoad without converting anything; a
// stop during reading returns at once and skips AfterFileLoad.
TLoadResult TSession::LoadOneFile(const QString& path, const TLoadProgressCallback& progress) {
    TLoadResult result;
    TSourceLines lines;
    if (!QFileInfo(path).isFile()) {
        result = Failure(TLoadError::NotFound, msg::FileNotFound, TMessageIcon::Error, path);
    } else {
        switch (KindOfFile(path)) {
        case TFileKind::Workbook:
            result = ReadWorkbook(path, progress, lines);
            break;
        case TFileKind::Text:
        case TFileKind::TabAlignedText:
            result = ReadTextFile(path, progress, lines);
            break;
        case TFileKind::Other:
            result = Failure(TLoadError::UnsupportedType, msg::UnsupportedFileType,
                             TMessageIcon::Error, path);
            break;
        }
    }
    if (result.Error == TLoadError::Stopped)
        return result;
    // Only a result whose Read() holds is converted, and the conversion's result then replaces the
    // read result.
    if (result.Read()) {
        const TSavedState before = SaveState();
        const QString previousFileName = FileName;
        FileName = path;
        // The label is the bare file name, so "/data/june.csv" gives "june.csv". Passing true for
        // remapOnEmpty asks for the "no transactions" message on zero rows and records the file in
        // FSources for Reload.
        result =
            ConvertLines(QFileInfo(path).fileName(), lines, CurrentProfileName(), true, progress);
        // A stop undoes this file only: ConvertLines has already removed its rows, and the
        // snapshot restores the label, lines, mapping and file name it set.
        if (result.Error == TLoadError::Stopped) {
            RestoreState(before);
            FileName = previousFileName;
            return result;
        }
    }
    AfterFileLoad();
    return result;
}

// Runs after failed reads as well as after conversions, and works on the whole list, not only the
// new rows.
void TSession::AfterFileLoad() {
    HelpText.clear();
    // The rules gain entries built from the payee and category of every listed transaction, paired
    // by position, and observers then hear RulesChanged.
    if (AddRuleRowsAfterLoad) {
        FillPayeeCategoryMapping(Rules, CollectPayees(FList.Transactions()),
                                 CollectCategories(FList.Transactions()));
        Notify([](ISessionObserver& o) { o.RulesChanged(); });
    }
    // The rows were built by the conversion; the rules only gained empty rows,
    // which change no payee or category, so the rows need no second pass.
    if (qsizetype(FList.Rows().size()) != FList.Transactions().size())
        UpdateTransactionsView();
    Accounts.Update(FList.Transactions());
}

// Progress is counted in bytes but reported only as 0 and as the full size, around the single
// PrepareStatementFile call. Each read error maps to its own load error with the path as subject.
TLoadResult TSession::ReadTextFile(const QString& path, const TLoadProgressCallback& progress,
                                   TSourceLines& lines) {
    const qint64 size = QFileInfo(path).size();
    if (!Continue(progress, TLoadStage::Decoding, 0, size))
        return StoppedResult();
    TLinePreparation how;
    // Files ending in .TXT have their columns aligned while the lines are prepared; .CSV files do
    // not.
    how.AlignColumns = KindOfFile(path) == TFileKind::TabAlignedText;
    switch (PrepareStatementFile(path, Options.InputEncoding, how, lines)) {
    case TTextReadError::None:
        break;
    case TTextReadError::CannotOpen:
        return Failure(TLoadError::CannotOpen, msg::CannotOpenFile, TMessageIcon::Error, path);
    case TTextReadError::TooLarge:
        return Failure(TLoadError::TooLarge, msg::FileTooLarge, TMessageIcon::Error, path);
    case TTextReadError::NotUtf8:
        return Failure(TLoadError::NotUtf8, msg::NotUtf8, TMessageIcon::Error, path);
    case TTextReadError::NotText:
        return Failure(TLoadError::NotText, msg::NotText, TMessageIcon::Error, path);
    }
    if (!Continue(progress, TLoadStage::Decoding, size, size))
        return StoppedResult();
    return {};
}

// Progress is a single step, 0 of 1 and then 1 of 1, and cells are joined with
// kSystemListSeparator. A failed read becomes BadWorkbook with an information icon and the
// loader's own error text in the message.
TLoadResult TSession::ReadWorkbook(const QString& path, const TLoadProgressCallback& progress,
                                   TSourceLines& lines) {
    if (!Continue(progress, TLoadStage::Workbook, 0, 1))
        return StoppedResult();
    QString error;
    if (!LoadWorkbookSourceLines(path, kSystemListSeparator, lines, error)) {
        TLoadResult result;
        result.Error = TLoadError::BadWorkbook;
        result.Message = {msg::CannotOpenExcel, TMessageIcon::Information, path, error,
                          msg::CannotReadWorkbook};
        return result;
    }
    if (!Continue(progress, TLoadStage::Workbook, 1, 1))
        return StoppedResult();
    return {};
}

// Passes no progress callback, so the load cannot be stopped. Returns -1 unless the result's
// Read() holds, otherwise the number of rows converted.
int TSession::LoadSourceFile(const QString& path) {
    const TLoadResult result = LoadFile(path);
    Report(result);
    return result.Read() ? result.Count : -1;
}

// Unlike LoadFile, a paste replaces the list: the old contents are set aside, FileName is cleared,
// and the text is split into lines and converted under kClipboardLabel. The busy and empty checks
// come before the guard, so those calls send no notifications.
TLoadResult TSession::PasteText(const QString& text, const TLoadProgressCallback& progress) {
    if (FLoading)
        return Failure(TLoadError::Busy, QString(), TMessageIcon::None);
    if (text.isEmpty())
        return Failure(TLoadError::ClipboardEmpty, msg::ClipboardEmpty, TMessageIcon::Information);
    TLoadGuard guard(*this);
    TSavedState before = SaveState();
    TTransactionList::TContents taken = FList.Take();
    ClearListView();
    FileName.clear();
    TLoadResult result =
        ConvertLines(kClipboardLabel, SplitTextLines(text), CurrentProfileName(), true, progress);
    // A stop brings back the old contents and state; otherwise the old contents are deleted.
    if (result.Error == TLoadError::Stopped) {
        FList.Restore(std::move(taken));
        RestoreState(std::move(before));
        Accounts.Update(FList.Transactions());
    } else {
        TTransactionList::Delete(taken);
    }
    return result;
}

// Returns false only for an empty text or a busy session; a stopped paste, or one that found
// nothing, still returns true.
bool TSession::LoadClipboardText(const QString& text) {
    const TLoadResult result = PasteText(text);
    Report(result);
    return result.Error != TLoadError::ClipboardEmpty && result.Error != TLoadError::Busy;
}

// Converts every recorded source again into a fresh list using the current options and profile.
// With no source lines there is nothing to reload, and observers are not told anything.
TLoadResult TSession::Reload(const TLoadProgressCallback& progress) {
    if (FLoading)
        return Failure(TLoadError::Busy, QString(), TMessageIcon::None);
    if (FSourceLines.isEmpty())
        return {};
    TLoadGuard guard(*this);
    // Every file of the list is converted again, not only the last one.
    std::vector<TSource> sources = FSources;
    // A session with lines but no recorded sources reloads those lines as a single source.
    if (sources.empty())
        sources.push_back({FLastLabel, FSourceLines, FileName});
    TSavedState before = SaveState();
    TTransactionList::TContents taken = FList.Take();
    ClearListView();
    TLoadResult total;
    for (const TSource& source : sources) {
        // Each source's file name is put back while it is converted, so the last source's name
        // remains after the reload.
        FileName = source.FileName;
        const TLoadResult one =
            ConvertLines(source.Label, source.Lines, CurrentProfileName(), false, progress);
        if (one.Error == TLoadError::Stopped) {
            FList.Restore(std::move(taken));
            RestoreState(std::move(before));
            Accounts.Update(FList.Transactions());
            return one;
        }
        // The total is the sum over the sources, for example 40 and 12 rows give 52, and it
        // carries no message.
        total.Count += one.Count;
    }
    // Reached only when no source was stopped; a stop returns earlier, with FSources restored from
    // the snapshot.
    FSources = std::move(sources);
    TTransactionList::Delete(taken);
    return total;
}

void TSession::ReloadCSVFile() {
    Report(Reload());
}

int TSession::LoadTransactions(const QString& label, const TSourceLines& lines,
                               const QString& profileName, bool remapOnEmpty) {
    // Passes no progress callback, so this conversion always runs to the end, and no load guard
    // tells observers about it.
    const TLoadResult result = ConvertLines(label, lines, profileName, remapOnEmpty, {});
    Report(result);
    return result.Count;
}

// Loads one source in four steps: pick a mapping, convert, retry once with recognised columns if
// there are zero rows, then fix signs and update the views. On a stop it removes its own rows and
// returns without touching FReading. FLastLabel, FSourceLines and FConfig have already changed by
// then, so callers restore a snapshot.
TLoadResult TSession::ConvertLines(const QString& label, const TSourceLines& lines,
                                   const QString& profileName, bool remapOnEmpty,
                                   const TLoadProgressCallback& progress) {
    FLastLabel = label;
    FSourceLines = lines;
    TReadingContext context(ReadingOptions());

    // A profile whose file is gone counts as "[auto]", not as the mapping of
    // the previous file.
    const auto recognise = [this, &label, &context] {
        // A null separator means "Auto Detect". Only clipboard text has its separator detected
        // here, with the tab preferred; file text passes the null on to DetectCSVStructure.
        QChar separator = Options.FieldSeparator;
        // Text copied from a spreadsheet comes tab-separated: the tab is preferred.
        if (separator.isNull() && label == kClipboardLabel)
            separator =
                DetectFieldSeparator(context, FSourceLines.Head(kSeparatorLinesLooked), u'\t');
        DetectCSVStructure(context, FSourceLines, FConfig, separator);
    };
    FProfileFit = {};
    if (!profileName.isEmpty() && ProfileExists(FProfilesFolder, profileName)) {
        const QString path = ProfileFilePath(FProfilesFolder, profileName);
        const TProfileFileError error = ReadCSVConfigFile(path, FConfig);
        if (error == TProfileFileError::None) {
            // The profile's date format is replaced by the one the reading context holds, which
            // comes from ReadingOptions.
            FConfig.CDateFormat = context.Dates.GetCurrentDateFormat();
            FProfileFit = CheckProfileFit(context, FSourceLines, FConfig);
        } else {
            // An empty or damaged profile would give rows without dates or amounts.
            ShowMessage(ProfileFileErrorMessage(error), TMessageIcon::Warning, path);
            recognise();
        }
    } else {
        recognise();
    }

    // The index of the first transaction this conversion adds. With 30 already listed and 12 new,
    // firstNew is 30: a stop deletes from 30 on, and sign checks and reversal touch only 30 to 41.
    const qsizetype firstNew = FList.Transactions().size();
    bool stopped = false;
    // Cleared before each pass so that notes from a first pass that found nothing do not carry
    // into the retry.
    FNotes = {};
    int count = ConvertSourceLines(context, label, progress, stopped);
    if (count == 0 && !stopped) {
        // Nothing with this mapping: recognise the columns and try once more.
        SelectAutoProfile();
        recognise();
        FNotes = {};
        count = ConvertSourceLines(context, label, progress, stopped);
    }
    if (stopped) {
        FList.DeleteFrom(firstNew);
        return StoppedResult();
    }
    // Stored only for completed conversions; a stopped one leaves the previous reading context in
    // place.
    FReading = std::move(context);
    // A card file that writes its charges positive is reversed as if the switch
    // were set; with the switch set, it is reversed by the switch, once.
    const QList<TParsedTransaction*>& all = FList.Transactions();
    if (!Options.ChargesPositive)
        FNotes.SignsReversedWhy =
            PositiveChargesEvidence(FReading, all.mid(firstNew), FConfig, FSourceLines);
    // With ChargesPositive set, every new transaction is negated without looking for evidence.
    // Evidence is looked for only when the switch is off, so no transaction is negated twice.
    if (Options.ChargesPositive || !FNotes.SignsReversedWhy.isEmpty()) {
        for (qsizetype i = firstNew; i < all.size(); ++i)
            NegateAmounts(*all.at(i));
    }
    UpdateTransactionsView();
    TLoadResult result;
    result.Count = count;
    // A fresh load that found nothing, even after the retry, gets a message whose subject is
    // FileName, which is empty for a paste.
    if (remapOnEmpty && count == 0)
        result.Message = {msg::NoTransactionsFound, TMessageIcon::None, FileName};
    // Only fresh loads are recorded; Reload passes false so that its sources are not added twice.
    if (remapOnEmpty)
        FSources.push_back({label, lines, FileName});
    Accounts.Update(FList.Transactions());
    // Adds one entry per conversion: the list's row count afterwards, as text.
    FLoadList.append(QString::number(FList.Rows().size()));
    // Sets the hint for the window, for example LoadedHint filled with 12 for twelve rows;
    // AfterFileLoad clears it again after a file load.
    HelpText = count == 0 ? msg::LoadedNothingHint : msg::LoadedHint.arg(count);
    return result;
}

int TSession::ConvertSourceLines(TReadingContext& context, const QString& label,
                                 const TLoadProgressCallback& progress, bool& stopped) {
    // Visited rows are compared against this count when progress is reported.
    const qint64 total = FSourceLines.size();
    unsigned visited = 0;
    // A header resets the recorded row numbers, so FSourceRowLines holds only rows read under the
    // current header.
    const TCSVHeaderCallback onHeader = [&](const QStringList& header) {
        FSourceHeader = header;
        FSourceRowLines.clear();
        if (OnHeader)
            OnHeader(header);
    };
    // Records each row's source line number and hands the row to OnRow. Every 1024th row visited
    // asks progress whether to go on, for example at rows 1024 and 2048, and the stop flag is
    // returned to ParseCSVLines.
    const TCSVRowCallback onRow = [&](unsigned rowNumber, const QStringList& header,
                                      const TLineCells& row, const TCSVConfig& config,
                                      const QString& aLabel) {
        FSourceRowLines.push_back(rowNumber);
        if (OnRow)
            OnRow(rowNumber, header, row, config, aLabel);
        if (progress && ++visited % kRowsPerProgress == 0 &&
            !progress({TLoadStage::Rows, qint64(rowNumber), total}))
            stopped = true;
        return stopped;
    };
    // The user's own date order is never overruled; the default one is a guess.
    TRowRules rules;
    rules.DropBalanceAndStatusRows = true;
    rules.SubtractLoneFee = true;
    // True only when the date order was not named for this run and still equals the default.
    // Choosing M/D/Y in the box lets the rows vote; D/M/Y does not.
    rules.VoteDateOrder = !Options.InputDateFormatGiven &&
                          Options.InputDateFormat == TSessionOptions().InputDateFormat;
    const int count = ParseCSVLines(context, FSourceLines, FConfig, nullptr, label, onRow, onHeader,
                                    &FList.Transactions(), rules, &FNotes.Rows);
    // This closing call reports all rows done. Refusing it still counts as a stop, so ConvertLines
    // deletes the rows.
    if (!stopped && !Continue(progress, TLoadStage::Rows, total, total))
        stopped = true;
    return count;
}

} // namespace ledgrin
