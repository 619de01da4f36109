// The main window's controls: where they sit, their names and their texts.

#include "app/input_encoding.h"
#include "app/session.h"
#include "app/session_options.h"
#include "gui/account_panel.h"
#include "gui/main_window.h"
#include "gui/rule_editors.h"
#include "model/currencies.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ledgrin {

namespace {

// Sets the widget's object name and returns the same pointer with its own type, so a control can
// be created, named and stored in one expression.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A long check-box caption broken into lines of about `width` characters at
// blanks (check boxes do not wrap by themselves).
QString Wrapped(const QString& caption, int width) {
    // Splits at single blanks, e.g. "Use one reference per line" at width 10 gives "Use one",
    // "reference", "per line" joined by newlines; runs of blanks collapse to one space.
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The first word of a line is always taken, so a word longer than `width` stands alone on
        // its line and is never cut.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is appended even when empty, so an empty or all-blank caption comes back as an
    // empty string.
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

// A label that names a control: the control's accessible name follows it.
QLabel* LabelFor(QWidget* control, const char* name) {
    auto* label = Named(new QLabel, name);
    // Besides the accessible name, the buddy link lets a mnemonic in the label's text move focus
    // to the control.
    label->setBuddy(control);
    return label;
}

} // namespace

// Creates every control with no texts; captions come later from ApplyTexts, which expects all
// controls built here.
void TfmMain::BuildLayout() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(BuildTopBar());
    // The pane order left (0), centre (1), output (2) is relied on by FitOutputPanel, which reads
    // and writes the sizes by these indexes.
    FMainSplitter = Named(new QSplitter(Qt::Horizontal), "spMain");
    FMainSplitter->addWidget(BuildLeftPanel());
    FMainSplitter->addWidget(BuildCentre());
    FMainSplitter->addWidget(BuildOutputPanel());
    // No pane can be dragged down to zero width.
    FMainSplitter->setChildrenCollapsible(false);
    FMainSplitter->setStretchFactor(0, 0);
    // Only the centre pane grows or shrinks when the window is resized; the side panes keep their
    // width.
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setStretchFactor(2, 0);
    // Stretch 1 gives the splitter all the height left below the top bar.
    layout->addWidget(FMainSplitter, 1);
    setCentralWidget(central);
    BuildMenu();
    resize(1180, 720);
}

QWidget* TfmMain::BuildTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    edFileName = Named(new QLineEdit, "edFileName");
    edFileName->setClearButtonEnabled(true);
    btReadFile = Named(new QPushButton, "btReadFile");
    btPasteFromClipboard = Named(new QPushButton, "btPasteFromClipboard");
    // The file name box takes the spare width; the two buttons keep their hinted size.
    row->addWidget(edFileName, 1);
    row->addWidget(btReadFile);
    row->addWidget(btPasteFromClipboard);
    return bar;
}

// A vertical splitter puts the reading options above the help hint; extra height goes to the
// options.
QWidget* TfmMain::BuildLeftPanel() {
    auto* splitter = Named(new QSplitter(Qt::Vertical), "spLeft");
    auto* options = new QWidget;
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);

    cbProfiles = Named(new QComboBox, "cbProfiles");
    column->addWidget(cbProfiles);
    btReviewMapping = Named(new QPushButton, "btReviewMapping");
    // The review button starts disabled.
    btReviewMapping->setEnabled(false); // until a conversion has run
    column->addWidget(btReviewMapping);

    gbInputDates = Named(new QGroupBox, "gbInputDates");
    auto* dates = new QFormLayout(gbInputDates);
    cbInputDateFormat = Named(new QComboBox, "cbInputDateFormat");
    laInputDateFormat = LabelFor(cbInputDateFormat, "laInputDateFormat");
    edYear = Named(new QSpinBox, "edYear");
    laYear = LabelFor(edYear, "laYear");
    dates->addRow(laInputDateFormat, cbInputDateFormat);
    dates->addRow(laYear, edYear);
    column->addWidget(gbInputDates);

    gbReading = Named(new QGroupBox, "gbReading");
    auto* reading = new QVBoxLayout(gbReading);
    InputEncoding = Named(new QComboBox, "InputEncoding");
    laInputEncoding = LabelFor(InputEncoding, "laInputEncoding");
    reading->addWidget(laInputEncoding);
    reading->addWidget(InputEncoding);
    ckNoBodyDetection = Named(new QCheckBox, "ckNoBodyDetection");
    reading->addWidget(ckNoBodyDetection);

    rgCreditCardSwitch = Named(new QGroupBox, "rgCreditCardSwitch");
    // Button ids 0 and 1 follow chargeNames, negative then positive; ApplyTexts finds the buttons
    // by these ids. The group is parented to the window, as a button group is not a widget.
    FChargesGroup = new QButtonGroup(this);
    auto* charges = new QVBoxLayout(rgCreditCardSwitch);
    const char* chargeNames[] = {"rgCreditCardSwitchNegative", "rgCreditCardSwitchPositive"};
    for (int i = 0; i < 2; ++i) {
        auto* button = Named(new QRadioButton, chargeNames[i]);
        FChargesGroup->addButton(button, i);
        charges->addWidget(button);
    }
    reading->addWidget(rgCreditCardSwitch);

    rgFieldSeparator = Named(new QGroupBox, "rgFieldSeparator");
    FSeparatorGroup = new QButtonGroup(this);
    auto* separators = new QVBoxLayout(rgFieldSeparator);
    const char* separatorNames[] = {"rgFieldSeparatorAuto", "rgFieldSeparatorComma",
                                    "rgFieldSeparatorSemicolon", "rgFieldSeparatorTab"};
    // Ids 0 to 3 are auto, comma, semicolon and tab; ApplyTexts walks the same four ids, so both
    // lists must keep this order and count.
    for (int i = 0; i < 4; ++i) {
        auto* button = Named(new QRadioButton, separatorNames[i]);
        FSeparatorGroup->addButton(button, i);
        separators->addWidget(button);
    }
    reading->addWidget(rgFieldSeparator);
    column->addWidget(gbReading);

    SwitchPayeeMemo = Named(new QCheckBox, "SwitchPayeeMemo");
    column->addWidget(SwitchPayeeMemo);
    // The stretch keeps the option controls packed at the top of the column.
    column->addStretch(1);

    auto* help = Named(new QWidget, "paHelp");
    auto* helpColumn = new QVBoxLayout(help);
    helpColumn->setContentsMargins(0, 0, 0, 0);
    laHelpHint = Named(new QLabel, "laHelpHint");
    laHelpHint->setWordWrap(true);
    laHelpHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    laHelpHint->setFrameShape(QFrame::StyledPanel);
    laHelpHint->setMargin(6);
    // The hint is shown as plain text, so markup in it appears as typed.
    laHelpHint->setTextFormat(Qt::PlainText);
    laHelpHint->setMinimumHeight(90);
    btHint = Named(new QPushButton, "btHint");
    // The button is created so ApplyTexts can caption it, but it stays hidden.
    btHint->hide(); // no built-in hint carries an address
    helpColumn->addWidget(laHelpHint, 1);
    helpColumn->addWidget(btHint);

    splitter->addWidget(options);
    splitter->addWidget(help);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    return splitter;
}

// Tab indexes 0 (transactions), 1 (source) and 2 (mapping) match the setTabText calls in
// ApplyTexts; tabs are added with empty titles.
QWidget* TfmMain::BuildCentre() {
    pcMain = Named(new QTabWidget, "pcMain");

    tsGrid = Named(new QWidget, "tsGrid");
    auto* grid = new QVBoxLayout(tsGrid);
    lvImport = Named(new QTableView, "lvImport");
    lvImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvImport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvImport->setShowGrid(true);
    lvImport->setSortingEnabled(true);
    lvImport->setWordWrap(false);
    lvImport->setAlternatingRowColors(true);
    lvImport->verticalHeader()->hide();
    // Rows of one height: a million of them scroll without measuring each.
    lvImport->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels, e.g. a 16 pixel font gives 22 pixel rows.
    lvImport->verticalHeader()->setDefaultSectionSize(lvImport->fontMetrics().height() + 6);
    lvImport->horizontalHeader()->setSectionsMovable(false);
    grid->addWidget(lvImport, 1);

    SelectedPanel = Named(new QWidget, "SelectedPanel");
    auto* selected = new QHBoxLayout(SelectedPanel);
    selected->setContentsMargins(0, 0, 0, 0);
    laSelected = Named(new QLabel, "laSelected");
    btCheck = Named(new QPushButton, "btCheck");
    btUncheck = Named(new QPushButton, "btUncheck");
    btChangeAmountSign = Named(new QPushButton, "btChangeAmountSign");
    selected->addWidget(laSelected);
    selected->addWidget(btCheck);
    selected->addWidget(btUncheck);
    selected->addWidget(btChangeAmountSign);
    selected->addStretch(1);
    // The selection bar starts hidden; FitOutputPanel still keeps room in the centre for it.
    SelectedPanel->hide();
    grid->addWidget(SelectedPanel);

    auto* bottom = new QHBoxLayout;
    ShowDates = Named(new QComboBox, "ShowDates");
    laShowDates = LabelFor(ShowDates, "laShowDates");
    pbLoad = Named(new QProgressBar, "pbLoad");
    // A value of 500 fills half the bar, 1000 all of it.
    pbLoad->setRange(0, 1000);
    pbLoad->hide();
    btCancelLoad = Named(new QPushButton, "btCancelLoad");
    btCancelLoad->hide();
    btSave = Named(new QPushButton, "btSave");
    // The convert button is made to stand out: at least 160 by 40 pixels, bold, with a font 1.3
    // times larger, e.g. 9 points becomes 11.7.
    btSave->setMinimumSize(160, 40);
    QFont bigger = btSave->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    btSave->setFont(bigger);
    bottom->addWidget(laShowDates);
    bottom->addWidget(ShowDates);
    bottom->addSpacing(12);
    bottom->addWidget(pbLoad, 1);
    bottom->addWidget(btCancelLoad);
    bottom->addStretch(0);
    bottom->addWidget(btSave);
    grid->addLayout(bottom);
    pcMain->addTab(tsGrid, QString());

    tsSource = Named(new QWidget, "tsSource");
    auto* source = new QVBoxLayout(tsSource);
    pcSource = Named(new QTabWidget, "pcSource");
    CSVView = Named(new QTableView, "CSVView");
    CSVView->setSortingEnabled(true);
    CSVView->setWordWrap(false);
    CSVView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CSVView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CSVView->verticalHeader()->setDefaultSectionSize(CSVView->fontMetrics().height() + 6);
    CSVView->verticalHeader()->hide();
    meFileSource = Named(new QListView, "meFileSource");
    // Uniform item sizes let the raw view skip measuring each line, as the fixed row heights do
    // for the tables.
    meFileSource->setUniformItemSizes(true);
    meFileSource->setEditTriggers(QAbstractItemView::NoEditTriggers);
    meFileSource->setFont(QFont(QStringLiteral("Monospace")));
    pcSource->addTab(CSVView, QString());
    pcSource->addTab(meFileSource, QString());
    source->addWidget(pcSource);
    pcMain->addTab(tsSource, QString());
    // The mapping tab is given the session itself.
    tsPayeeMapping = Named(new TRuleEditors(FSession), "tsPayeeMapping");
    pcMain->addTab(tsPayeeMapping, QString());
    return pcMain;
}

QWidget* TfmMain::BuildOutputPanel() {
    // The minimum width of 120 is also the floor FitOutputPanel uses for this pane.
    paOutputBox = Named(new QScrollArea, "paOutputBox");
    paOutputBox->setWidgetResizable(true);
    paOutputBox->setMinimumWidth(120);
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    cbTarget = Named(new QComboBox, "cbTarget");
    laTarget = LabelFor(cbTarget, "laTarget");
    column->addWidget(laTarget);
    column->addWidget(cbTarget);
    // The account panel: one group per account of the list, built at run time.
    FAccountPanelPlace = new QVBoxLayout;
    FAccountPanel = new TAccountPanel(FSession);
    FAccountPanelPlace->addWidget(FAccountPanel);
    column->addLayout(FAccountPanelPlace);

    // The title "OFX" is fixed and not translated; ApplyTexts copies it into the accessible name.
    gbOFX = Named(new QGroupBox(QStringLiteral("OFX")), "gbOFX");
    auto* form = new QFormLayout(gbOFX);
    // Every label goes above its field, which keeps the panel narrow.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    cbCurrency = Named(new QComboBox, "cbCurrency");
    laCurrency = LabelFor(cbCurrency, "laCurrency");
    ckForceCurrency = Named(new QCheckBox, "ckForceCurrency");
    auto* currencyRow = new QHBoxLayout;
    currencyRow->addWidget(cbCurrency, 1);
    currencyRow->addWidget(ckForceCurrency);
    form->addRow(laCurrency, currencyRow);
    edOFXBalance = Named(new QLineEdit, "edOFXBalance");
    laOFXBalance = LabelFor(edOFXBalance, "laOFXBalance");
    form->addRow(laOFXBalance, edOFXBalance);
    edOFXBankID = Named(new QLineEdit, "edOFXBankID");
    laOFXBankID = LabelFor(edOFXBankID, "laOFXBankID");
    form->addRow(laOFXBankID, edOFXBankID);
    cbBranchID = Named(new QLineEdit, "cbBranchID");
    laBranchID = LabelFor(cbBranchID, "laBranchID");
    form->addRow(laBranchID, cbBranchID);
    cbOFXOutputEncoding = Named(new QComboBox, "cbOFXOutputEncoding");
    laOFXOutputEncoding = LabelFor(cbOFXOutputEncoding, "laOFXOutputEncoding");
    form->addRow(laOFXOutputEncoding, cbOFXOutputEncoding);
    ckDeterministicReference = Named(new QCheckBox, "ckDeterministicReference");
    DuplicateMemoPayee = Named(new QCheckBox, "DuplicateMemoPayee");
    AllowEmptyName = Named(new QCheckBox, "AllowEmptyName");
    // Each check box takes a whole form row, with no label beside it.
    for (QCheckBox* box : {ckDeterministicReference, DuplicateMemoPayee, AllowEmptyName})
        form->addRow(box);
    column->addWidget(gbOFX);
    ckOpenAfterSave = Named(new QCheckBox, "ckOpenAfterSave");
    column->addWidget(ckOpenAfterSave);
    column->addStretch(1);
    paOutputBox->setWidget(panel);
    return paOutputBox;
}

// Example: panel hint 300, scroll bar 15 and frame 1 give wanted 321. With total 1160, left 250
// and centreNeed 500, the room is 410, so the panel gets 321 and the centre 589. With total 900
// the room is 150, so the panel gets 150 and the centre 500. When the room falls below 120, the
// panel still gets 120 and the centre gets less than centreNeed.
void TfmMain::FitOutputPanel() {
    // Shown as wide as its longest caption where the window has room; on a
    // small screen it scrolls sideways rather than widening the window.
    QWidget* panel = paOutputBox->widget();
    // Polishing first applies the style and fonts, so the size hint is measured with the captions
    // as they will look.
    panel->ensurePolished();
    const int wanted = panel->minimumSizeHint().width() +
                       paOutputBox->verticalScrollBar()->sizeHint().width() +
                       2 * paOutputBox->frameWidth() + 4;
    QList<int> sizes = FMainSplitter->sizes();
    // Returns without change unless the splitter holds exactly the three panes.
    if (sizes.size() != 3)
        return;
    // The centre keeps room for the selection bar, which shows up later.
    const int centreNeed =
        qMax(pcMain->minimumSizeHint().width(), SelectedPanel->sizeHint().width() + 60);
    const int total = sizes.at(0) + sizes.at(1) + sizes.at(2);
    if (total <= 0)
        return; // not laid out yet
    // The left pane keeps its present width but is widened to its size hint if it is narrower.
    sizes[0] = qMax(sizes.at(0), FMainSplitter->widget(0)->sizeHint().width());
    const int panelWidth =
        qMax(paOutputBox->minimumWidth(), qMin(wanted, total - sizes.at(0) - centreNeed));
    sizes[2] = panelWidth;
    sizes[1] = total - sizes.at(0) - panelWidth;
    FMainSplitter->setSizes(sizes);
}

// Menus and items get object names and shortcuts but no texts; ApplyTexts fills those. The
// language menu ends with a separator, and RefreshLanguageMenu hands this menu and
// mnSubmitTranslation to FillLanguageMenu.
void TfmMain::BuildMenu() {
    mnFile = menuBar()->addMenu(QString());
    mnFile->setObjectName(QStringLiteral("mnFile"));
    mnLoad = mnFile->addAction(QString());
    mnLoad->setObjectName(QStringLiteral("mnLoad"));
    // These standard key sequences resolve to the platform's usual keys.
    mnLoad->setShortcut(QKeySequence::Open);
    mnSave = mnFile->addAction(QString());
    mnSave->setObjectName(QStringLiteral("mnSave"));
    mnSave->setShortcut(QKeySequence::Save);
    mnOpenMappingFolder = mnFile->addAction(QString());
    mnOpenMappingFolder->setObjectName(QStringLiteral("mnOpenMappingFolder"));
    mnFile->addSeparator();
    mnExit = mnFile->addAction(QString());
    mnExit->setObjectName(QStringLiteral("mnExit"));
    mnExit->setShortcut(QKeySequence::Quit);
    mnLanguage = menuBar()->addMenu(QString());
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    mnAddEditTranslation = mnLanguage->addAction(QString());
    mnAddEditTranslation->setObjectName(QStringLiteral("mnAddEditTranslation"));
    mnSubmitTranslation = mnLanguage->addAction(QString());
    mnSubmitTranslation->setObjectName(QStringLiteral("mnSubmitTranslation"));
    mnLanguage->addSeparator();
    mnHelp = menuBar()->addMenu(QString());
    mnHelp->setObjectName(QStringLiteral("mnHelp"));
    mnOnlineHelp = mnHelp->addAction(QString());
    mnOnlineHelp->setObjectName(QStringLiteral("mnOnlineHelp"));
    mnOnlineHelp->setShortcut(QKeySequence::HelpContents);
    mnCheckForUpdates = mnHelp->addAction(QString());
    mnCheckForUpdates->setObjectName(QStringLiteral("mnCheckForUpdates"));
    mnAbout = mnHelp->addAction(QString());
    mnAbout->setObjectName(QStringLiteral("mnAbout"));
}

// FShowingOptions is true only while the lists are being filled.
void TfmMain::FillLists() {
    FShowingOptions = true;
    // Each entry carries its id as item data: the text is only what is shown.
    const auto addEntries = [](QComboBox* box, const QStringList& entries) {
        for (qsizetype id = 0; id < entries.size(); ++id)
            box->addItem(entries.at(id), int(id));
    };
    addEntries(cbInputDateFormat, InputDateFormatEntries());
    addEntries(InputEncoding, InputEncodingEntries());
    addEntries(ShowDates, ShowDatesEntries());
    QStringList targets;
    FillOFXVersions(targets);
    addEntries(cbTarget, targets);
    // Shows at least ten rows, or every target when there are more, e.g. 14 targets show 14 rows
    // with no scrolling.
    cbTarget->setMaxVisibleItems(qMax(10, int(targets.size())));
    QStringList codes;
    FillCurrencies(codes);
    for (const QString& code : codes)
        cbCurrency->addItem(CurrencyEntryText(code), code);
    addEntries(cbOFXOutputEncoding, OFXEncodingNames());
    FShowingOptions = false;
}

void TfmMain::ApplyTexts(const TTextLookup& lookup) {
    // An empty lookup is replaced by the built-in texts, so FLookup is never left empty by the
    // argument.
    FLookup = lookup ? lookup : TTextLookup(BuiltInText);
    const auto set = [this](auto* control, TWindowText text) {
        const QString caption = Text(text);
        control->setText(caption);
        // The '&' marks a mnemonic in the caption and is removed from the spoken name, e.g.
        // "&Browse" is read as "Browse".
        control->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    };
    const auto name = [this](QWidget* control, TWindowText text) {
        // Controls that show no caption of their own get only an accessible name.
        control->setAccessibleName(Text(text));
    };
    set(btReadFile, TWindowText::Browse);
    set(btPasteFromClipboard, TWindowText::Paste);
    set(btReviewMapping, TWindowText::ReviewMapping);
    edFileName->setPlaceholderText(Text(TWindowText::FileBoxPlaceholder));
    name(edFileName, TWindowText::FileBoxPlaceholder);
    // The accessible name wraps the automatic-profile text in brackets, e.g. "Auto" becomes
    // "[Auto]"; UpdateProfileBox then refreshes the box itself.
    cbProfiles->setAccessibleName(QStringLiteral("[%1]").arg(Text(TWindowText::AutoProfile)));
    UpdateProfileBox();
    // The group box gets no title; the label inside it carries the caption.
    gbInputDates->setTitle(QString());
    set(laInputDateFormat, TWindowText::InputDates);
    name(cbInputDateFormat, TWindowText::InputDates);
    set(laYear, TWindowText::YearIfMissing);
    name(edYear, TWindowText::YearIfMissing);
    set(laInputEncoding, TWindowText::InputEncoding);
    name(InputEncoding, TWindowText::InputEncoding);
    set(ckNoBodyDetection, TWindowText::ParseAsIs);
    rgCreditCardSwitch->setTitle(Text(TWindowText::ChargesBox));
    name(rgCreditCardSwitch, TWindowText::ChargesBox);
    set(static_cast<QRadioButton*>(FChargesGroup->button(0)), TWindowText::ChargesNegative);
    set(static_cast<QRadioButton*>(FChargesGroup->button(1)), TWindowText::ChargesPositive);
    rgFieldSeparator->setTitle(Text(TWindowText::SeparatorBox));
    name(rgFieldSeparator, TWindowText::SeparatorBox);
    const TWindowText separators[] = {TWindowText::SeparatorAuto, TWindowText::SeparatorComma,
                                      TWindowText::SeparatorSemicolon, TWindowText::SeparatorTab};
    for (int i = 0; i < 4; ++i)
        set(static_cast<QRadioButton*>(FSeparatorGroup->button(i)), separators[i]);
    set(SwitchPayeeMemo, TWindowText::SwitchPayeeMemo);
    set(btHint, TWindowText::HelpButton);
    laHelpHint->setAccessibleName(Text(TWindowText::HelpButton));

    pcMain->setTabText(0, Text(TWindowText::TransactionsTab));
    pcMain->setTabText(1, Text(TWindowText::SourceTab));
    pcMain->setTabText(2, Text(TWindowText::MappingTab));
    // The mapping tab and the account panel get FLookup, so they also receive the built-in
    // fallback when the argument is empty.
    tsPayeeMapping->ApplyTexts(FLookup);
    name(pcMain, TWindowText::TransactionsTab);
    name(tsGrid, TWindowText::TransactionsTab);
    name(lvImport, TWindowText::TransactionsTab);
    name(tsSource, TWindowText::SourceTab);
    pcSource->setTabText(0, Text(TWindowText::TableViewTab));
    pcSource->setTabText(1, Text(TWindowText::RawViewTab));
    name(pcSource, TWindowText::SourceTab);
    name(CSVView, TWindowText::TableViewTab);
    name(meFileSource, TWindowText::RawViewTab);
    set(laSelected, TWindowText::Selected);
    name(SelectedPanel, TWindowText::Selected);
    set(btCheck, TWindowText::Check);
    set(btUncheck, TWindowText::Uncheck);
    set(btChangeAmountSign, TWindowText::ChangeSign);
    set(laShowDates, TWindowText::ShowDates);
    name(ShowDates, TWindowText::ShowDates);
    name(pbLoad, TWindowText::TransactionsTab);
    set(btCancelLoad, TWindowText::Cancel);
    set(btSave, TWindowText::Convert);

    name(paOutputBox, TWindowText::Target);
    set(laTarget, TWindowText::Target);
    FAccountPanel->ApplyTexts(FLookup);
    name(cbTarget, TWindowText::Target);
    set(laCurrency, TWindowText::Currency);
    name(cbCurrency, TWindowText::Currency);
    set(ckForceCurrency, TWindowText::ForceCurrency);
    set(laOFXBalance, TWindowText::EndBalance);
    name(edOFXBalance, TWindowText::EndBalance);
    // The bank ID caption is built by adding a colon instead of using set, so its accessible name,
    // set on the next lines, has no colon.
    laOFXBankID->setText(Text(TWindowText::BankID) + QLatin1Char(':'));
    name(laOFXBankID, TWindowText::BankID);
    name(edOFXBankID, TWindowText::BankID);
    set(laBranchID, TWindowText::BranchID);
    name(cbBranchID, TWindowText::BranchID);
    set(laOFXOutputEncoding, TWindowText::Encoding);
    name(cbOFXOutputEncoding, TWindowText::Encoding);
    set(ckDeterministicReference, TWindowText::DeterministicReference);
    set(DuplicateMemoPayee, TWindowText::MemoFromName);
    set(AllowEmptyName, TWindowText::AllowEmptyName);
    // Long captions (some languages) go on several lines: the panel stays narrow.
    for (QCheckBox* box : {ckDeterministicReference, DuplicateMemoPayee, AllowEmptyName})
        box->setText(Wrapped(box->text(), 30));
    set(ckOpenAfterSave, TWindowText::OpenAfterSave);
    // Uses the fixed "OFX" title as the group's accessible name.
    gbOFX->setAccessibleName(gbOFX->title());
    // The panel width depends on the captions just set, so it is fitted again; FitOutputPanel
    // returns at once if the window is not laid out yet.
    FitOutputPanel();

    // Menu texts are set directly, so any '&' stays as the menu mnemonic.
    mnFile->setTitle(Text(TWindowText::FileMenu));
    mnLoad->setText(Text(TWindowText::LoadItem));
    mnSave->setText(Text(TWindowText::SaveItem));
    mnOpenMappingFolder->setText(Text(TWindowText::OpenMappingFolderItem));
    mnExit->setText(Text(TWindowText::ExitItem));
    mnHelp->setTitle(Text(TWindowText::HelpMenu));
    mnOnlineHelp->setText(Text(TWindowText::OnlineHelpItem));
    mnAbout->setText(Text(TWindowText::AboutItem));
    mnLanguage->setTitle(Text(TWindowText::LanguageMenu));
    mnAddEditTranslation->setText(Text(TWindowText::AddEditTranslationItem));
    mnSubmitTranslation->setText(Text(TWindowText::SubmitTranslationItem));
    mnCheckForUpdates->setText(Text(TWindowText::CheckForUpdatesItem));
}

} // namespace ledgrin
