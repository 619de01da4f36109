#pragma once

#include "app/load_result.h"
#include "app/messages.h"
#include "app/window_texts.h"
#include "app/window_triggers.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace ledgrin {

class IUserDialogs;
class TAccountPanel;
class TDialogMessageSink;
class TDialogTranslationPrompts;
class TLookupTranslatable;
class TRuleEditors;
class TSession;
class TSourceLinesModel;
class TSourceTableModel;
class TTransactionTableModel;

// The main window: widgets over a session. It shows what the session holds and
// hands every command to it; reading, converting and writing happen there.
class TfmMain : public QMainWindow {
public:
    // The session must already be started (settings read); the window shows
    // its options. Dialogs and message boxes go through dialogs.
    TfmMain(TSession& session, IUserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfmMain() override;

    // Sets every caption, item, title and message through the lookup.
    void ApplyTexts(const TTextLookup& lookup);
    // The window in a new language: its texts, the list's column titles and
    // an open update dialog.
    void TranslateWindow(const TTextLookup& lookup);

    // Loads the command line's files (a profile name first selects it) into
    // one list; names of files that do not exist are skipped.
    void LoadCommandLine(const QStringList& arguments);
    // Restores the window's geometry (clamped to the screens present) and the
    // dialogs' folders from the settings.
    void RestoreWindowSettings();
    // The first idle moment after show: the first-run notice, and the file
    // dialog when the file box is empty.
    void FirstIdle(bool firstRun);
    // Stores the window's settings (also when the session ends at logout).
    void SaveSettings();

    // ---- the commands, as the controls and menus run them
    void Browse();
    void LoadFileBox();
    void Paste();
    void Convert();
    void CancelLoad();
    void CheckSelected(bool checked);
    // Space in the list: each selected row's tick flips.
    void ToggleSelectedTicks();
    void ReverseSelectedSigns();
    void ReverseRowSign(int row);
    void OnTrigger(TTrigger trigger);
    // "Review Mapping": the column-mapping dialog over the source text; Save
    // stores the profile, selects it and converts the source text again.
    void ReviewMapping();
    void OpenMappingFolder();
    void ShowOnlineHelp();
    void ShowAbout();
    // The Language menu: switches every open window to code and stores it.
    void ChooseWindowLanguage(const QString& code);
    void EditTranslation();
    void SubmitTranslation();
    void CheckForUpdates();
    // The help panel shows a control's hint (or the general text).
    void ShowHintFor(const QString& controlName);

    // The help panel's text, the file box's path and state, for callers and tests.
    QString HelpText() const;
    QString FileBoxPath() const;
    bool IsLoading() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildMenu();
    void RefreshLanguageMenu();
    QWidget* BuildTopBar();
    QWidget* BuildLeftPanel();
    QWidget* BuildCentre();
    QWidget* BuildOutputPanel();
    void ConnectControls();
    void FitOutputPanel();
    void FillLists();
    void ShowOptions();
    void TakeOutputOptions();
    void UpdateSelectionBar();
    void UpdateProfileBox();
    void SetBusy(bool busy);
    void SetHelp(const QString& text);

    // Runs a load with progress, Cancel and the commands that change the list
    // disabled; then shows the results as the window does after every load.
    void RunLoad(const std::function<std::vector<TLoadResult>(const TLoadProgressCallback&)>& load);
    bool Progress(const TLoadProgress& progress);
    void AfterLoad(const std::vector<TLoadResult>& results);
    void LoadPaths(const QStringList& paths);
    std::vector<qsizetype> SelectedRows() const;
    QString Text(TWindowText text) const;

    TSession& FSession;
    IUserDialogs& FDialogs;
    TTextLookup FLookup = BuiltInText;
    TTransactionTableModel* FTransactionModel = nullptr;
    TSourceTableModel* FSourceModel = nullptr;
    TSourceLinesModel* FLinesModel = nullptr;

    bool FCancelRequested = false;
    bool FCloseRequested = false;
    bool FSettingsSaved = false;
    bool FShowingOptions = false;
    QElapsedTimer FLastPaint;
    QElapsedTimer FLastRowText;
    QString FOpenDialogPath; // folder (and file) the file dialog starts in
    QString FSaveDialogPath; // folder (and file) the save dialog starts in
    std::unique_ptr<TDialogTranslationPrompts> FTranslationPrompts;
    std::unique_ptr<TDialogMessageSink> FWindowMessages;
    QNetworkAccessManager* FNetwork = nullptr;

    // ---- controls, named as the hints and the layout expect
    QLineEdit* edFileName = nullptr;
    QPushButton* btReadFile = nullptr;
    QPushButton* btPasteFromClipboard = nullptr;
    QComboBox* cbProfiles = nullptr;
    QPushButton* btReviewMapping = nullptr;
    QGroupBox* gbInputDates = nullptr;
    QLabel* laInputDateFormat = nullptr;
    QComboBox* cbInputDateFormat = nullptr;
    QLabel* laYear = nullptr;
    QSpinBox* edYear = nullptr;
    QGroupBox* gbReading = nullptr;
    QLabel* laInputEncoding = nullptr;
    QComboBox* InputEncoding = nullptr;
    QCheckBox* ckNoBodyDetection = nullptr;
    QGroupBox* rgCreditCardSwitch = nullptr;
    QButtonGroup* FChargesGroup = nullptr;
    QGroupBox* rgFieldSeparator = nullptr;
    QButtonGroup* FSeparatorGroup = nullptr;
    QCheckBox* SwitchPayeeMemo = nullptr;
    QLabel* laHelpHint = nullptr;
    QPushButton* btHint = nullptr;
    QSplitter* FMainSplitter = nullptr;

    QTabWidget* pcMain = nullptr;
    QWidget* tsGrid = nullptr;
    QTableView* lvImport = nullptr;
    QWidget* SelectedPanel = nullptr;
    QLabel* laSelected = nullptr;
    QPushButton* btCheck = nullptr;
    QPushButton* btUncheck = nullptr;
    QPushButton* btChangeAmountSign = nullptr;
    QLabel* laShowDates = nullptr;
    QComboBox* ShowDates = nullptr;
    QProgressBar* pbLoad = nullptr;
    QPushButton* btCancelLoad = nullptr;
    QPushButton* btSave = nullptr;
    QWidget* tsSource = nullptr;
    QTabWidget* pcSource = nullptr;
    QTableView* CSVView = nullptr;
    QListView* meFileSource = nullptr;
    TRuleEditors* tsPayeeMapping = nullptr;

    QScrollArea* paOutputBox = nullptr;
    QLabel* laTarget = nullptr;
    QComboBox* cbTarget = nullptr;
    QVBoxLayout* FAccountPanelPlace = nullptr;
    TAccountPanel* FAccountPanel = nullptr;
    QGroupBox* gbOFX = nullptr;
    QLabel* laCurrency = nullptr;
    QComboBox* cbCurrency = nullptr;
    QCheckBox* ckForceCurrency = nullptr;
    QLabel* laOFXBalance = nullptr;
    QLineEdit* edOFXBalance = nullptr;
    QLabel* laOFXBankID = nullptr;
    QLineEdit* edOFXBankID = nullptr;
    QLabel* laBranchID = nullptr;
    QLineEdit* cbBranchID = nullptr;
    QLabel* laOFXOutputEncoding = nullptr;
    QComboBox* cbOFXOutputEncoding = nullptr;
    QCheckBox* ckDeterministicReference = nullptr;
    QCheckBox* DuplicateMemoPayee = nullptr;
    QCheckBox* AllowEmptyName = nullptr;
    QCheckBox* ckOpenAfterSave = nullptr;

    QMenu* mnFile = nullptr;
    QAction* mnLoad = nullptr;
    QAction* mnSave = nullptr;
    QAction* mnOpenMappingFolder = nullptr;
    QAction* mnExit = nullptr;
    QMenu* mnLanguage = nullptr;
    QAction* mnAddEditTranslation = nullptr;
    QAction* mnSubmitTranslation = nullptr;
    QMenu* mnHelp = nullptr;
    QAction* mnOnlineHelp = nullptr;
    QAction* mnCheckForUpdates = nullptr;
    QAction* mnAbout = nullptr;

    // Last: its first pass applies the current language to the built window.
    std::unique_ptr<TLookupTranslatable> FTranslatable;
};

} // namespace ledgrin
