// The main window's behaviour: commands, loading with progress, Convert,
// hints and settings. Everything it decides on is the session's.

#include "gui/main_window.h"

#include "app/app_storage.h"
#include "app/command_line.h"
#include "app/command_line_load.h"
#include "app/conversion.h"
#include "app/hint_table.h"
#include "app/input_encoding.h"
#include "app/session.h"
#include "app/session_start.h"
#include "app/source_models.h"
#include "app/transaction_table_model.h"
#include "app/version.h"
#include "gui/account_panel.h"
#include "gui/dialog_seams.h"
#include "gui/rule_editors.h"
#include "gui/user_dialogs.h"
#include "i18n/lookup_translatable.h"
#include "update/update_texts.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSessionManager>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace ledgrin {

namespace {

// Settings the window stores itself; the session stores the options.
const QString kLoadPath = QStringLiteral("loadpath");
const QString kSavePath = QStringLiteral("savepath");
const QString kFormTop = QStringLiteral("formtop");
const QString kFormLeft = QStringLiteral("formleft");
const QString kFormWidth = QStringLiteral("formwidth");
const QString kFormHeight = QStringLiteral("formheight");
const QString kMaximized = QStringLiteral("Maximized");
const QString kPayeeRulesHeight = QStringLiteral("PayeeMapping.height");
const QString kCategoryRulesHeight = QStringLiteral("CategoryMapping.height");
const QString kHelpAddress = QStringLiteral("helpurl");
// ShowOnlineHelp opens this address when the stored settings hold none under kHelpAddress.
const QString kDefaultHelpAddress = QStringLiteral("https://ledgrin.org/help");

// How often a running load lets the window repaint, and refreshes "Loaded row:".
constexpr qint64 kRepaintMs = 40;
// With kRepaintMs at 40, the bar can change about 25 times a second, while the "Loaded row:" text
// changes at most once a second.
constexpr qint64 kRowTextMs = 1000;

// Indexed by the button id of the field separator group, and entry 0 is the null character.
// ShowOptions checks button 0 when the stored separator matches none of these.
const QChar kSeparators[] = {QChar(), u',', u';', u'\t'};

// The id a choice box holds in the chosen entry's item data (the first entry's
// when nothing is chosen): what the entry says may be translated, the id not.
template <typename Id> Id ChosenId(const QComboBox* box) {
    // With no current entry, the first entry's data is read. In an empty box that data is invalid,
    // toInt gives 0, and the id is the enumerator with value 0.
    const QVariant data = box->currentIndex() >= 0 ? box->currentData() : box->itemData(0);
    return static_cast<Id>(data.toInt());
}

// Chooses the entry that holds id, else the first entry.
template <typename Id> void ShowId(QComboBox* box, Id id) {
    // findData gives -1 for an id that no entry holds, and qMax turns that into 0.
    box->setCurrentIndex(qMax(0, box->findData(static_cast<int>(id))));
}

// What a tab of the window shows after a load: the transactions, or the raw
// source when nothing was found.
constexpr int kTransactionsTab = 0;
constexpr int kSourceTab = 1;
constexpr int kTableView = 0;
constexpr int kRawView = 1;

} // namespace

// The views get their models only after BuildLayout has made them. ShowOptions fills the controls
// before ConnectControls, so setting them from the session fires no handler. The filter is
// installed on the whole application, so the key presses and tooltips of every child widget pass
// through eventFilter.
TfmMain::TfmMain(TSession& session, IUserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), FSession(session), FDialogs(dialogs) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Ledgrin (%1)").arg(applicationVersion()));
    setAcceptDrops(true);
    BuildLayout();
    FillLists();

    FTransactionModel = new TTransactionTableModel(FSession, this);
    lvImport->setModel(FTransactionModel);
    lvImport->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    FSourceModel = new TSourceTableModel(FSession, this);
    CSVView->setModel(FSourceModel);
    CSVView->horizontalHeader()->setSortIndicatorShown(false);
    FLinesModel = new TSourceLinesModel(FSession, this);
    meFileSource->setModel(FLinesModel);

    ApplyTexts(BuiltInText);
    ShowOptions();
    ConnectControls();
    pcMain->setCurrentIndex(kTransactionsTab);
    pcSource->setCurrentIndex(kTableView);
    SetHelp(HelpPanelText(QString(), FLookup));
    qApp->installEventFilter(this);

    FTranslationPrompts = std::make_unique<TDialogTranslationPrompts>(FDialogs);
    FWindowMessages = std::make_unique<TDialogMessageSink>(FDialogs, this);
    // Update texts are looked up in the translator by section, key and English text.
    SetUpdateTextLookup([](const QString& section, int key, const QString& english) {
        return Translator().Text(section, key, english);
    });
    // Passes TranslateWindow as the callback that receives a lookup; this object is made after
    // every control exists.
    FTranslatable = std::make_unique<TLookupTranslatable>(
        Translator(), QStringLiteral("TfmMain"),
        [this](const TTextLookup& lookup) { TranslateWindow(lookup); });
}

TfmMain::~TfmMain() {
    // Released first, so no translation callback reaches the window while its parts are taken
    // down.
    FTranslatable.reset();
    qApp->removeEventFilter(this);
    // The models refer to the session, which outlives the window: let go first.
    lvImport->setModel(nullptr);
    CSVView->setModel(nullptr);
    meFileSource->setModel(nullptr);
    delete FTransactionModel;
    delete FSourceModel;
    delete FLinesModel;
}

QString TfmMain::Text(TWindowText text) const {
    return WindowText(text, FLookup);
}

QString TfmMain::HelpText() const {
    return laHelpHint->text();
}

QString TfmMain::FileBoxPath() const {
    // Trimmed, so spaces typed around a path do not make the file checks fail.
    return edFileName->text().trimmed();
}

bool TfmMain::IsLoading() const {
    return FSession.IsLoading();
}

void TfmMain::SetHelp(const QString& text) {
    laHelpHint->setText(text);
}

void TfmMain::ConnectControls() {
    connect(btReadFile, &QPushButton::clicked, this, &TfmMain::Browse);
    connect(mnLoad, &QAction::triggered, this, &TfmMain::Browse);
    connect(edFileName, &QLineEdit::returnPressed, this, &TfmMain::LoadFileBox);
    connect(btPasteFromClipboard, &QPushButton::clicked, this, &TfmMain::Paste);
    connect(btReviewMapping, &QPushButton::clicked, this, &TfmMain::ReviewMapping);
    connect(btSave, &QPushButton::clicked, this, &TfmMain::Convert);
    connect(mnSave, &QAction::triggered, this, &TfmMain::Convert);
    connect(btCancelLoad, &QPushButton::clicked, this, &TfmMain::CancelLoad);
    connect(mnExit, &QAction::triggered, this, &QWidget::close);
    connect(mnOpenMappingFolder, &QAction::triggered, this, &TfmMain::OpenMappingFolder);
    connect(mnOnlineHelp, &QAction::triggered, this, &TfmMain::ShowOnlineHelp);
    connect(mnAbout, &QAction::triggered, this, &TfmMain::ShowAbout);
    connect(mnCheckForUpdates, &QAction::triggered, this, &TfmMain::CheckForUpdates);
    connect(mnLanguage, &QMenu::aboutToShow, this, &TfmMain::RefreshLanguageMenu);
    connect(mnAddEditTranslation, &QAction::triggered, this, &TfmMain::EditTranslation);
    connect(mnSubmitTranslation, &QAction::triggered, this, &TfmMain::SubmitTranslation);
    // Check and Uncheck set every selected row to the same state, unlike Space, which flips each
    // row.
    connect(btCheck, &QPushButton::clicked, this, [this] { CheckSelected(true); });
    connect(btUncheck, &QPushButton::clicked, this, [this] { CheckSelected(false); });
    connect(btChangeAmountSign, &QPushButton::clicked, this, &TfmMain::ReverseSelectedSigns);
    connect(lvImport, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ReverseRowSign(index.row()); });
    connect(lvImport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmMain::UpdateSelectionBar);
    connect(FTransactionModel, &QAbstractItemModel::modelReset, this, &TfmMain::UpdateSelectionBar);
    // FShowingOptions is true while ShowOptions sets the boxes from the session. Without this
    // check, each of those changes would be written back and, for reading options, would start a
    // load.
    connect(ShowDates, &QComboBox::currentIndexChanged, this, [this] {
        if (!FShowingOptions)
            FSession.SetShowDates(ChosenId<TShowDates>(ShowDates));
    });
    // The three list boxes share one handler, which sends all three values together.
    const auto listOptions = [this] {
        if (FShowingOptions)
            return;
        FSession.SetListOptions({SwitchPayeeMemo->isChecked(), AllowEmptyName->isChecked(),
                                 DuplicateMemoPayee->isChecked()});
    };
    connect(SwitchPayeeMemo, &QCheckBox::toggled, this, listOptions);
    connect(AllowEmptyName, &QCheckBox::toggled, this, listOptions);
    connect(DuplicateMemoPayee, &QCheckBox::toggled, this, listOptions);

    // activated fires only on a user's choice, so a refilled box starts no load. Entry 0 is the
    // automatic profile, and -1 (nothing chosen) counts as it too.
    connect(cbProfiles, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            FSession.SelectAutoProfile();
        else
            FSession.SelectProfile(cbProfiles->itemText(index));
        OnTrigger(TTrigger::ProfileChanged);
    });
    connect(cbInputDateFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (FShowingOptions)
            return;
        FSession.Options.InputDateFormat = ChosenId<TInputDateFormat>(cbInputDateFormat);
        OnTrigger(TTrigger::InputDateFormatChanged);
    });
    connect(InputEncoding, &QComboBox::currentIndexChanged, this, [this] {
        if (FShowingOptions)
            return;
        FSession.Options.InputEncoding = ChosenId<TInputEncoding>(InputEncoding);
        OnTrigger(TTrigger::InputEncodingChanged);
    });
    connect(ckNoBodyDetection, &QCheckBox::toggled, this, [this](bool on) {
        if (FShowingOptions)
            return;
        FSession.Options.ParseAsIs = on;
        OnTrigger(TTrigger::ParseAsIsChanged);
    });
    // Button groups report only clicks, so no FShowingOptions check is needed here. Id 1 means
    // positive charges, matching the button ShowOptions checks.
    connect(FChargesGroup, &QButtonGroup::idClicked, this, [this](int id) {
        FSession.Options.ChargesPositive = id == 1;
        OnTrigger(TTrigger::ChargesChanged);
    });
    connect(FSeparatorGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // qBound keeps an unexpected id inside the four-entry table.
        FSession.Options.FieldSeparator = kSeparators[qBound(0, id, 3)];
        OnTrigger(TTrigger::FieldSeparatorChanged);
    });
    connect(edYear, &QSpinBox::editingFinished, this, [this] {
        // editingFinished also fires when the box merely loses focus; an unchanged year starts no
        // reload.
        if (FShowingOptions || edYear->value() == FSession.Options.Year)
            return;
        FSession.Options.Year = edYear->value();
        OnTrigger(TTrigger::YearChanged);
    });
    // Open After Save shapes only what happens after a save, so it starts no load.
    connect(ckOpenAfterSave, &QCheckBox::toggled, this,
            [this](bool on) { FSession.Options.Output.OpenAfterSave = on; });
    // Another tab shown: rules edited on the mapping tab take effect.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { tsPayeeMapping->ApplyEdits(); });
    tsPayeeMapping->OnMessage = [this](const QString& text) { SetHelp(text); };
    // Settings are saved when the desktop session asks the application to commit its data, as at
    // logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { SaveSettings(); });
}

// The controls show the session's options.
void TfmMain::ShowOptions() {
    // The guard is held to the end, including through UpdateProfileBox, which leaves it as it
    // finds it.
    FShowingOptions = true;
    const TSessionOptions& o = FSession.Options;
    ShowId(cbInputDateFormat, o.InputDateFormat);
    ShowId(InputEncoding, o.InputEncoding);
    ShowId(ShowDates, o.ShowDates);
    const int thisYear = QDate::currentDate().year();
    // A stored Year of 0 or less shows the current year; the range runs from 1900 to a hundred
    // years ahead.
    edYear->setRange(1900, thisYear + 100);
    edYear->setValue(o.Year > 0 ? o.Year : thisYear);
    ckNoBodyDetection->setChecked(o.ParseAsIs);
    FChargesGroup->button(o.ChargesPositive ? 1 : 0)->setChecked(true);
    // The last matching entry wins; a separator that matches none of them leaves button 0 checked.
    int separator = 0;
    for (int i = 0; i < 4; ++i)
        if (kSeparators[i] == o.FieldSeparator)
            separator = i;
    FSeparatorGroup->button(separator)->setChecked(true);
    SwitchPayeeMemo->setChecked(o.List.SwitchPayeeMemo);
    AllowEmptyName->setChecked(o.List.AllowEmptyName);
    DuplicateMemoPayee->setChecked(o.List.MemoFromName);
    ShowId(cbTarget, o.Output.Target);
    cbCurrency->setCurrentIndex(qMax(0, cbCurrency->findData(o.Output.Currency)));
    ckForceCurrency->setChecked(o.Output.ForceCurrency);
    // A zero balance shows as an empty box, and TakeOutputOptions turns text it cannot parse back
    // into 0.
    edOFXBalance->setText(o.Output.Balance == 0 ? QString() : QString::number(o.Output.Balance));
    edOFXBankID->setText(o.Output.BankID);
    cbBranchID->setText(o.Output.BranchID);
    ShowId(cbOFXOutputEncoding, o.Output.Encoding);
    ckDeterministicReference->setChecked(o.Output.DeterministicReference);
    ckOpenAfterSave->setChecked(o.Output.OpenAfterSave);
    UpdateProfileBox();
    FShowingOptions = false;
}

// The output panel's controls into the session's options.
void TfmMain::TakeOutputOptions() {
    TOutputOptions& out = FSession.Options.Output;
    // Each id comes from item data, so a translated entry text does not change what is stored.
    out.Target = ChosenId<TOFXTarget>(cbTarget);
    out.Currency = cbCurrency->currentData().toString();
    out.ForceCurrency = ckForceCurrency->isChecked();
    double balance = 0;
    // Balance is 0 whenever ParseEndBalance fails, rather than keeping an earlier value.
    out.Balance = ParseEndBalance(edOFXBalance->text(), balance) ? balance : 0;
    out.BankID = edOFXBankID->text().trimmed();
    out.BranchID = cbBranchID->text().trimmed();
    out.Encoding = ChosenId<TOutputEncoding>(cbOFXOutputEncoding);
    out.DeterministicReference = ckDeterministicReference->isChecked();
    out.OpenAfterSave = ckOpenAfterSave->isChecked();
    // Observers learn of the new options. Convert and SaveSettings both call this first, so they
    // work with what the panel shows.
    FSession.NotifyOptionsChanged();
}

void TfmMain::UpdateProfileBox() {
    // Keeps the guard's previous value, because ShowOptions calls this with the guard already set
    // and must not see it cleared.
    const bool showing = FShowingOptions;
    FShowingOptions = true;
    cbProfiles->clear();
    QStringList entries = FSession.ProfileEntries();
    if (!entries.isEmpty())
        entries.first() = QStringLiteral("[%1]").arg(Text(TWindowText::AutoProfile));
    cbProfiles->addItems(entries);
    // The box is also disabled during a load.
    cbProfiles->setEnabled(!entries.isEmpty() && !FSession.IsLoading());
    const QString current = FSession.CurrentProfileName();
    const int at = current.isEmpty() ? -1 : int(entries.indexOf(current));
    // A named profile found past entry 0 is chosen, an empty name chooses entry 0, and a name not
    // found leaves nothing chosen. For the entries [auto], A, B: "B" gives 2, "" gives 0 and "C"
    // gives -1.
    cbProfiles->setCurrentIndex(entries.isEmpty() ? -1
                                                  : (at > 0 ? at : (current.isEmpty() ? 0 : -1)));
    FShowingOptions = showing;
}

void TfmMain::UpdateSelectionBar() {
    // Hidden while loading, and also before the view has a selection model.
    SelectedPanel->setVisible(lvImport->selectionModel() &&
                              lvImport->selectionModel()->hasSelection() && !IsLoading());
}

std::vector<qsizetype> TfmMain::SelectedRows() const {
    std::vector<qsizetype> rows;
    // selectedRows lists only rows whose every column is selected; the view's row numbers are used
    // directly as the session's rows.
    for (const QModelIndex& index : lvImport->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

void TfmMain::CheckSelected(bool checked) {
    FSession.SetRowsChecked(SelectedRows(), checked);
}

void TfmMain::ToggleSelectedTicks() {
    std::vector<qsizetype> ticked, unticked;
    const std::vector<TListRow>& rows = FSession.List().Rows();
    for (qsizetype row : SelectedRows())
        (rows[size_t(row)].Checked ? ticked : unticked).push_back(row);
    FSession.SetRowsChecked(ticked, false);
    FSession.SetRowsChecked(unticked, true);
}

void TfmMain::ReverseSelectedSigns() {
    FSession.ReverseSigns(SelectedRows());
}

void TfmMain::ReverseRowSign(int row) {
    // Changing an amount while the list is still filling is refused.
    if (row >= 0 && !IsLoading())
        FSession.ReverseAmount(row);
}

// ---- loading

void TfmMain::SetBusy(bool busy) {
    // Every input control is disabled during a load. Afterwards the profile box is enabled here,
    // and UpdateProfileBox then disables it again when there is no profile to pick.
    for (QWidget* w : std::initializer_list<QWidget*>{
             edFileName, btReadFile, btPasteFromClipboard, cbProfiles, gbInputDates, gbReading,
             SwitchPayeeMemo, btSave, SelectedPanel, ShowDates, AllowEmptyName, DuplicateMemoPayee,
             tsPayeeMapping})
        w->setEnabled(!busy);
    for (QAction* a : {mnLoad, mnSave})
        a->setEnabled(!busy);
    // Review Mapping needs something loaded, so it stays disabled when the load list is empty.
    btReviewMapping->setEnabled(!busy && !FSession.LoadList().isEmpty());
    pbLoad->setVisible(busy);
    btCancelLoad->setVisible(busy);
    btCancelLoad->setEnabled(busy);
    if (busy) {
        pbLoad->setValue(0);
        // Focus moves to Cancel, the one button that still works during the load.
        btCancelLoad->setFocus();
    } else {
        UpdateProfileBox();
    }
}

bool TfmMain::Progress(const TLoadProgress& progress) {
    // Throttled to one pass per kRepaintMs; the first call always passes because the timers start
    // invalid.
    if (!FLastPaint.isValid() || FLastPaint.elapsed() >= kRepaintMs) {
        if (progress.Total > 0)
            pbLoad->setValue(int(1000 * qMin(progress.Done, progress.Total) / progress.Total));
        if (progress.Stage == TLoadStage::Rows &&
            (!FLastRowText.isValid() || FLastRowText.elapsed() >= kRowTextMs)) {
            SetHelp(FillPlaceholder(Text(TWindowText::LoadingRow), QString::number(progress.Done)));
            FLastRowText.restart();
        }
        // The window repaints and the Cancel button answers meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The paint timer restarts after processEvents, so the next pass waits a full kRepaintMs
        // from here.
        FLastPaint.restart();
    }
    // Returns false once Cancel has been pressed, which tells the load to stop.
    return !FCancelRequested;
}

void TfmMain::RunLoad(
    const std::function<std::vector<TLoadResult>(const TLoadProgressCallback&)>& load) {
    // Progress runs the event loop, so a second click could otherwise start a load inside a
    // running one; such a load is refused here.
    if (IsLoading())
        return;
    FCancelRequested = false;
    // Invalid timers make the first progress call repaint and show the row at once.
    FLastPaint.invalidate();
    FLastRowText.invalidate();
    SetBusy(true);
    const std::vector<TLoadResult> results =
        load([this](const TLoadProgress& p) { return Progress(p); });
    // SetBusy(false) comes before AfterLoad, so the controls that AfterLoad updates are already
    // enabled again.
    SetBusy(false);
    AfterLoad(results);
    // A close requested during the load is carried out now, through the event loop, once this call
    // has returned.
    if (FCloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfmMain::AfterLoad(const std::vector<TLoadResult>& results) {
    bool stopped = false;
    bool busy = false;
    for (const TLoadResult& r : results) {
        stopped = stopped || r.Error == TLoadError::Stopped;
        busy = busy || r.Error == TLoadError::Busy;
    }
    // A Busy result means the load did not run, so none of the results is reported and nothing on
    // screen changes.
    if (busy)
        return;
    for (const TLoadResult& r : results)
        FSession.Report(r);
    if (!FSession.FileName.isEmpty())
        edFileName->setText(QDir::toNativeSeparators(FSession.FileName));
    UpdateSelectionBar();
    // A stopped or empty load shows the session's help text, or the general help when the session
    // has none.
    if (stopped || results.empty()) {
        SetHelp(FSession.HelpText.isEmpty() ? HelpPanelText(QString(), FLookup)
                                            : FSession.HelpText);
        return;
    }
    const TLoadResult& last = results.back();
    // Only the last result decides what is shown. When it read nothing, the help panel keeps its
    // text if the session has help text, and otherwise shows the general help.
    if (!last.Read() && FSession.HelpText.isEmpty()) {
        SetHelp(HelpPanelText(QString(), FLookup));
        return;
    }
    if (last.Read() && last.Count == 0) {
        // A file read with no transactions opens the raw source, so the user sees what was read.
        pcMain->setCurrentIndex(kSourceTab);
        pcSource->setCurrentIndex(kRawView);
        SetHelp(Text(TWindowText::LoadedNothingHint));
    } else if (last.Read()) {
        pcMain->setCurrentIndex(kTransactionsTab);
        pcSource->setCurrentIndex(kTableView);
        SetHelp(FillPlaceholder(Text(TWindowText::LoadedHint), QString::number(last.Count)));
    }
    lvImport->resizeColumnsToContents();
    CSVView->resizeColumnsToContents();
}

void TfmMain::LoadPaths(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // The last file's folder becomes the open dialog's starting folder for next time.
    FOpenDialogPath = QFileInfo(paths.last()).absolutePath();
    RunLoad([&](const TLoadProgressCallback& progress) {
        return FSession.LoadFiles(paths, true, progress);
    });
}

void TfmMain::Browse() {
    if (IsLoading())
        return;
    // The start is the folder of the last load, else the file box's folder, Downloads or
    // Documents. The file box's name is added to it so the dialog suggests that file: a last
    // folder of /home/u/statements and a box holding /tmp/jan.csv give /home/u/statements/jan.csv.
    QString start = FOpenDialogPath;
    const QString box = FileBoxPath();
    if (start.isEmpty())
        start = OpenDialogFolder(box);
    if (!box.isEmpty() && QFileInfo(start).isDir())
        start = QDir(start).filePath(QFileInfo(box).fileName());
    const QString filter = QStringLiteral("(CSV,TXT,Excel Files) (*.csv *.CSV *.txt *.TXT *.xls* "
                                          "*.XLS* *.htm* *.HTM* *.tab *.TAB);;%1 (*)")
                               .arg(Text(TWindowText::AllFiles));
    const QStringList files =
        FDialogs.OpenFiles(this, Text(TWindowText::OpenDialogTitle), start, filter);
    LoadPaths(files);
}

void TfmMain::LoadFileBox() {
    const QString path = FileBoxPath();
    // Enter in the file box loads a file that exists and otherwise opens the file dialog.
    if (QFileInfo(path).isFile())
        LoadPaths({path});
    else
        Browse();
}

void TfmMain::Paste() {
    if (IsLoading())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    RunLoad([&](const TLoadProgressCallback& progress) {
        return std::vector<TLoadResult>{FSession.PasteText(text, progress)};
    });
    // With the box empty, Convert proposes a name taken from no file, and the reading options find
    // no file to read again.
    if (FSession.LastLoadWasClipboard())
        edFileName->clear(); // the placeholder: no file stands behind the rows
}

void TfmMain::OnTrigger(TTrigger trigger) {
    // Ignored while a load runs; the reading controls are disabled then too.
    if (IsLoading())
        return;
    switch (ActionForTrigger(trigger, FSession, FileBoxPath())) {
    case TTriggerAction::Nothing:
        return;
    case TTriggerAction::Reload:
        RunLoad([&](const TLoadProgressCallback& progress) {
            return std::vector<TLoadResult>{FSession.Reload(progress)};
        });
        return;
    case TTriggerAction::ReadFileAgain:
        // Reads the path in the box, not the session's last file.
        LoadPaths({FileBoxPath()});
        return;
    }
}

void TfmMain::CancelLoad() {
    // Only raises the flag: the running load stops at its next progress call, and the button is
    // disabled so further clicks do nothing.
    FCancelRequested = true;
    btCancelLoad->setEnabled(false);
}

void TfmMain::LoadCommandLine(const QStringList& arguments) {
    // Nothing is loaded when the command line was marked consumed or is empty. The profile is
    // chosen even when none of the inputs exists, and missing inputs are dropped without a
    // message.
    if (IsCommandLineConsumed() || arguments.isEmpty())
        return;
    const TCommandLineLoad parts = SplitCommandLine(arguments, FSession.ProfilesFolder());
    if (!parts.Profile.isEmpty()) {
        FSession.SelectProfile(parts.Profile);
        UpdateProfileBox();
    }
    QStringList existing;
    for (const QString& input : parts.Inputs)
        if (QFileInfo(input).isFile())
            existing.append(input);
    if (existing.isEmpty())
        return;
    FOpenDialogPath = QFileInfo(existing.last()).absolutePath();
    RunLoad([&](const TLoadProgressCallback& progress) {
        return FSession.LoadFiles(existing, false, progress);
    });
}

// ---- Convert

void TfmMain::Convert() {
    if (IsLoading())
        return;
    // Ctrl+S leaves no rule grid: edited rules are applied before the file is written.
    tsPayeeMapping->ApplyEdits();
    // With no ticked transaction there is nothing to write, so no dialog opens.
    if (FSession.List().CheckedTransactions().isEmpty())
        return;
    const QString box = FileBoxPath();
    // The save folder is the folder of the last saved file, or the remembered path itself when it
    // is a folder, else the file box's folder. /out/jan.ofx gives /out; with nothing remembered
    // and a box holding /in/jan.csv, it is /in.
    QString folder =
        FSaveDialogPath.isEmpty() ? QString() : QFileInfo(FSaveDialogPath).absolutePath();
    if (FSaveDialogPath.isEmpty() || QFileInfo(FSaveDialogPath).isDir())
        folder = FSaveDialogPath;
    if (folder.isEmpty() && !box.isEmpty())
        folder = QFileInfo(box).absolutePath();
    // The proposed name comes from the file box only when the box names an existing file.
    const QString proposed = ProposedOutputName(QFileInfo(box).isFile() ? box : QString());
    const QString start = folder.isEmpty() ? proposed : QDir(folder).filePath(proposed);
    const QString chosen = FDialogs.SaveFile(this, Text(TWindowText::SaveDialogTitle), start,
                                             QStringLiteral("(*.ofx) (*.ofx)"));
    if (chosen.isEmpty())
        return;
    const QString target = WithOfxExtension(chosen);
    // The dialog asked about the name chosen; the name written differs.
    if (target != chosen && QFileInfo::exists(target) &&
        !FDialogs.Confirm(this, FillPlaceholder(Text(TWindowText::ReplaceFile),
                                                QDir::toNativeSeparators(target))))
        return;
    // Remembered as the last save, so the next Convert starts there and SaveSettings stores it.
    FSaveDialogPath = target;
    // The output panel's current values go into the options before the conversion reads them.
    TakeOutputOptions();
    const bool saved = ConvertSession(FSession, target);
    // The conversion remembered the account IDs the user typed.
    FAccountPanel->RefreshRememberedIDs();
    if (saved && FSession.Options.Output.OpenAfterSave)
        FDialogs.OpenUrl(QUrl::fromLocalFile(target));
}

// ---- menu

void TfmMain::OpenMappingFolder() {
    // Created first, so the file manager has a folder to open.
    QDir().mkpath(FSession.ProfilesFolder());
    FDialogs.OpenUrl(QUrl::fromLocalFile(FSession.ProfilesFolder()));
}

void TfmMain::ShowOnlineHelp() {
    // The stored helpurl setting wins over the default address.
    FDialogs.OpenUrl(QUrl(AppStorage().ReadString(kHelpAddress, kDefaultHelpAddress)));
}

void TfmMain::ShowAbout() {
    // Shows the Qt version the program was built with next to the one it runs on, which can
    // differ.
    FDialogs.ShowAbout(
        this, Text(TWindowText::AboutItem),
        QStringLiteral("<h3>Ledgrin %1</h3><p>Bank and credit-card statements to OFX files.</p>"
                       "<p>Built with Qt %2 (running on Qt %3).</p>"
                       "<p>Licensed under the GNU General Public License, version 3 or later.</p>")
            .arg(applicationVersion(), QStringLiteral(QT_VERSION_STR),
                 QString::fromLatin1(qVersion())));
}

// ---- hints

void TfmMain::ShowHintFor(const QString& controlName) {
    SetHelp(HelpPanelText(controlName, FLookup));
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // Space in the list toggles the ticks of the selected rows and is consumed, so the view's own
    // Space handling does not run. While loading, the key passes on.
    if (event->type() == QEvent::KeyPress &&
        (watched == lvImport || watched == lvImport->viewport()) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !IsLoading()) {
        ToggleSelectedTicks();
        return true;
    }
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Tooltips of other windows, such as dialogs, are left to Qt.
        if (widget->window() != this)
            return QMainWindow::eventFilter(watched, event);
        // The nearest named control: inner parts of a combo box or a scroll
        // area carry no name of their own.
        QWidget* named = widget;
        // Walks up past unnamed parts to the nearest named ancestor below the window; if there is
        // none, the empty name is looked up.
        while (named && named != this && named->objectName().isEmpty())
            named = named->parentWidget();
        const QString name = named && named != this ? named->objectName() : QString();
        // During a load the help panel keeps showing progress, but the tooltip still appears.
        if (!IsLoading())
            ShowHintFor(name);
        const QString hint = GetHint(name, FLookup).Hint;
        // The hint is HTML-escaped, wrapped at 200 pixels and shown for 10000 ms.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(
                static_cast<QHelpEvent*>(event)->globalPos(),
                QStringLiteral("<div style='width: 200px'>%1</div>").arg(hint.toHtmlEscaped()),
                widget, QRect(), 10000);
        return true; // hint texts set on the controls themselves are never shown
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- drag and drop

void TfmMain::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted when any of its URLs is a local file, and never during a load.
    if (!IsLoading() && event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void TfmMain::dropEvent(QDropEvent* event) {
    QStringList paths;
    // URLs that are not local files are skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    event->acceptProposedAction();
    // After the drop has finished: the load lets events run.
    QTimer::singleShot(0, this, [this, paths] { LoadPaths(paths); });
}

// ---- start and close

void TfmMain::RestoreWindowSettings() {
    const TStorage& s = AppStorage();
    const QString loadPath = s.ReadString(kLoadPath, QString());
    // The remembered paths are used only while they still exist as files.
    if (QFileInfo(loadPath).isFile())
        FOpenDialogPath = QFileInfo(loadPath).absolutePath();
    const QString savePath = s.ReadString(kSavePath, QString());
    if (QFileInfo(savePath).isFile())
        FSaveDialogPath = savePath;
    // A setting that was never stored falls back to the window's current geometry.
    QRect wanted(s.ReadInteger(kFormLeft, x()), s.ReadInteger(kFormTop, y()),
                 s.ReadInteger(kFormWidth, width()), s.ReadInteger(kFormHeight, height()));
    // On a screen present now: a window saved on a monitor since unplugged
    // would open out of reach.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    // When the saved center lies on no screen, the primary screen is used.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        wanted.setWidth(qMin(wanted.width(), area.width()));
        wanted.setHeight(qMin(wanted.height(), area.height()));
        // The size is cut to the screen, then the position is clamped so the whole window lies on
        // it. On an area 0 to 1919 wide, a window 800 wide at left 3000 moves to 1919 - 800 + 1 =
        // 1120.
        wanted.moveLeft(qBound(area.left(), wanted.left(), area.right() - wanted.width() + 1));
        wanted.moveTop(qBound(area.top(), wanted.top(), area.bottom() - wanted.height() + 1));
    }
    resize(wanted.size());
    move(wanted.topLeft());
    tsPayeeMapping->SetHeights(s.ReadInteger(kPayeeRulesHeight, TRuleEditors::DesignHeight),
                               s.ReadInteger(kCategoryRulesHeight, TRuleEditors::DesignHeight));
    // The output panel opens scrolled to its top.
    paOutputBox->verticalScrollBar()->setValue(0);
}

void TfmMain::FirstIdle(bool firstRun) {
    if (firstRun)
        SetHelp(Text(TWindowText::FirstRunNotice));
    // With an empty file box, the open dialog appears at start.
    if (FileBoxPath().isEmpty())
        Browse();
}

void TfmMain::SaveSettings() {
    TakeOutputOptions();
    SaveSessionSettings(FSession);
    // Storing cleaned up the rule lists: the grids show what was stored.
    FSession.NotifyRulesChanged();
    TStorage& s = AppStorage();
    if (!FileBoxPath().isEmpty())
        s.WriteString(kLoadPath, FileBoxPath());
    if (!FSaveDialogPath.isEmpty())
        s.WriteString(kSavePath, FSaveDialogPath);
    // normalGeometry keeps the restored size of a maximized window, so restoring later gives that
    // size back; geometry is the fallback when normalGeometry is invalid.
    const QRect frame = normalGeometry().isValid() ? normalGeometry() : geometry();
    s.WriteInteger(kFormTop, frame.top());
    s.WriteInteger(kFormLeft, frame.left());
    s.WriteInteger(kFormWidth, frame.width());
    s.WriteInteger(kFormHeight, frame.height());
    s.WriteBoolean(kMaximized, isMaximized());
    s.WriteInteger(kPayeeRulesHeight, tsPayeeMapping->TopHeight());
    s.WriteInteger(kCategoryRulesHeight, tsPayeeMapping->BottomHeight());
    FSettingsSaved = true;
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitOutputPanel(); // the controls' sizes are known once they are polished
}

void TfmMain::closeEvent(QCloseEvent* event) {
    if (IsLoading()) {
        // The conversion still fills the list: stop it, close when it has ended.
        FCloseRequested = true;
        CancelLoad();
        // The close is ignored for now; RunLoad calls close again once the load has ended.
        event->ignore();
        return;
    }
    // Settings are saved on every accepted close.
    SaveSettings();
    event->accept();
}

} // namespace ledgrin
