/*
 * Shows a modal dialog that maps the columns of the source text to transaction fields. The left
 * pane is a scroll area of label and combo box rows, placed by hand: one row per field, then rows
 * for account type, account ID and currency. The right pane holds a preview table and the profile
 * name. Every edit goes into FEdit, a working copy of the config, and each field change sends
 * FEdit.Edited() to the preview model. DoCSVMapping builds the dialog, runs it through
 * IUserDialogs and writes the edited config and profile name back only when it is accepted.
 */
#include "gui/mapper/csv_mapper_dialog.h"

#include "app/csv_mapper_fields.h"
#include "app/csv_mapper_preview.h"
#include "gui/user_dialogs.h"
#include "i18n/lookup_translatable.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace ledgrin {

namespace {

template <typename W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The hourglass while the rows and the preview are built.
class TWaitCursor {
public:
    // Sets a wait cursor that the destructor restores, even when construction throws; copying is
    // removed so each object restores exactly once.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QRect WorkArea(const QWidget* widget) {
    QScreen* screen = widget->screen();
    // Falls back to the primary screen; with no screen at all it returns an empty rectangle, whose
    // height 0 reaches the callers as the work area.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

TfmCSVMapper::TfmCSVMapper(const TSourceLines& lines, const TCSVConfig& config,
                           const QString& profileName, const TListOptions& listOptions,
                           const TMappingRules& rules, const TParsedTransactionView& view,
                           const TReadingContext& reading, QWidget* parent)
    : QDialog(parent), FEdit(lines, config, profileName) {
    // The wait cursor lasts for the whole constructor, rows and preview included.
    const TWaitCursor wait;
    setObjectName(QStringLiteral("fmCSVMapper"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    spMapper = Named(new QSplitter(Qt::Horizontal), QStringLiteral("spMapper"));
    spMapper->setChildrenCollapsible(false);
    layout->addWidget(spMapper);

    sbFields = Named(new QScrollArea, QStringLiteral("sbFields"));
    sbFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel is not resized by the area; PlaceRows sizes it to the viewport width itself, which
    // is why the horizontal bar is off.
    sbFields->setWidgetResizable(false);
    FRowsPanel = Named(new QWidget, QStringLiteral("paFieldRows"));
    sbFields->setWidget(FRowsPanel);
    // Watching the viewport lets eventFilter place the rows again whenever its width changes.
    sbFields->viewport()->installEventFilter(this);
    sbFields->setMinimumWidth(240); // a caption and a column name stay readable
    spMapper->addWidget(sbFields);

    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    CSVView = Named(new QTableView, QStringLiteral("CSVView"));
    CSVView->setShowGrid(true);
    CSVView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CSVView->setWordWrap(false);
    CSVView->verticalHeader()->hide();
    CSVView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CSVView->verticalHeader()->setDefaultSectionSize(CSVView->fontMetrics().height() + 6);
    rightColumn->addWidget(CSVView, 1);
    auto* bottom = new QHBoxLayout;
    edProfile = Named(new QLineEdit, QStringLiteral("edProfile"));
    btOk = Named(new QPushButton, QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = Named(new QPushButton, QStringLiteral("btCancel"));
    // Enter always means "Save" (and nothing while it is disabled).
    btCancel->setAutoDefault(false);
    bottom->addWidget(edProfile, 1);
    bottom->addWidget(btOk);
    bottom->addWidget(btCancel);
    rightColumn->addLayout(bottom);
    spMapper->addWidget(right);
    spMapper->setStretchFactor(0, 0);
    spMapper->setStretchFactor(1, 1);

    // Rows must exist before ApplyTexts and FitHeight, which index FLabels and FFieldBoxes.
    BuildRows();

    FPreview =
        new TCSVMapperPreview(lines, FEdit.Edited(), listOptions, rules, view, reading, this);
    CSVView->setModel(FPreview);
    CSVView->resizeColumnsToContents();

    edProfile->setText(FEdit.ProfileName);
    // Connected after the text is set, so the start value fires nothing; ApplyTexts calls
    // ProfileNameChanged itself.
    connect(edProfile, &QLineEdit::textChanged, this, &TfmCSVMapper::ProfileNameChanged);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyTexts(BuiltInText);
    resize(960, 352);
    spMapper->setSizes({360, 600});
    // Fits the height here and again on first show, once the frame size is known.
    FitHeight();
    FTranslatable = std::make_unique<TLookupTranslatable>(
        Translator(), QStringLiteral("TfmCSVMapper"),
        [this](const TTextLookup& lookup) { ApplyTexts(lookup); });
}

TfmCSVMapper::~TfmCSVMapper() {
    // The translation hook goes first so no ApplyTexts runs on a half-destroyed dialog, then the
    // view is detached from the preview model before the child objects are deleted.
    FTranslatable.reset();
    CSVView->setModel(nullptr);
}

void TfmCSVMapper::BuildRows() {
    // Repaints are held back while the rows are added and placed.
    FRowsPanel->setUpdatesEnabled(false);
    const QStringList choices = FEdit.Choices(QString());
    const auto fields = CSVMapperFields();
    const int dropDownRows =
        CSVMapperDropDownRows(WorkArea(this).height(), QComboBox().sizeHint().height());
    // Labels and boxes are parented to FRowsPanel with no layout; PlaceRows positions them and
    // finds each box through its label's buddy, in FLabels order.
    const auto addRow = [this, dropDownRows](QWidget* box, const QString& name) {
        auto* label = Named(new QLabel(FRowsPanel), QStringLiteral("la") + name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setParent(FRowsPanel);
        if (auto* list = qobject_cast<QComboBox*>(box))
            list->setMaxVisibleItems(dropDownRows);
        FLabels.push_back(label);
    };
    for (size_t row = 0; row < fields.size(); ++row) {
        const QString name = QLatin1String(fields[row].Name);
        auto* box = Named(new QComboBox, QStringLiteral("cb") + name);
        box->addItems(choices);
        box->setCurrentIndex(FEdit.FieldChoice(row));
        addRow(box, name);
        FFieldBoxes.push_back(box);
        // Connected after setCurrentIndex, so the stored choice does not start a preview refresh;
        // each later change updates FEdit and then the preview.
        connect(box, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            FEdit.SetFieldChoice(row, index);
            MappingChanged();
        });
    }

    cbOutputAccountType = Named(new QComboBox, QStringLiteral("cbOutputAccountType"));
    cbOutputAccountType->addItems(CSVMapperAccountTypes());
    cbOutputAccountType->setCurrentIndex(FEdit.AccountTypeChoice());
    addRow(cbOutputAccountType, QStringLiteral("OutputAccountType"));
    // activated fires only on a user choice; account type and currency update FEdit but not the
    // preview.
    connect(cbOutputAccountType, &QComboBox::activated, this,
            [this](int index) { FEdit.ChooseAccountType(index); });

    edOutputAccountID = Named(new QLineEdit, QStringLiteral("edOutputAccountID"));
    edOutputAccountID->setText(FEdit.AccountID);
    addRow(edOutputAccountID, QStringLiteral("OutputAccountID"));
    connect(edOutputAccountID, &QLineEdit::textChanged, this,
            [this](const QString& text) { FEdit.AccountID = text; });

    cbOutputCurrency = Named(new QComboBox, QStringLiteral("cbOutputCurrency"));
    cbOutputCurrency->addItems(FEdit.Currencies());
    cbOutputCurrency->setCurrentIndex(FEdit.CurrencyChoice());
    addRow(cbOutputCurrency, QStringLiteral("OutputCurrency"));
    connect(cbOutputCurrency, &QComboBox::activated, this,
            [this](int index) { FEdit.ChooseCurrency(index); });

    PlaceRows();
    FRowsPanel->setUpdatesEnabled(true);
}

// The rows at the places the layout rules give them, for the scroll area's
// width of now.
void TfmCSVMapper::PlaceRows() {
    if (FFieldBoxes.empty())
        return; // a resize while the rows are still being built
    const int width = sbFields->viewport()->width();
    const int boxHeight = FFieldBoxes.front()->sizeHint().height();
    // The scroll-bar width is passed to the layout rules so the rows leave room for it.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (size_t row = 0; row < FLabels.size(); ++row) {
        const TCSVMapperRowPlace place = CSVMapperRowPlace(int(row), width, boxHeight, scrollBar);
        QLabel* label = FLabels[row];
        label->setGeometry(place.LabelLeft, place.Top, place.LabelWidth, boxHeight);
        label->buddy()->setGeometry(place.BoxLeft, place.Top, place.BoxWidth, boxHeight);
    }
    // The panel is as tall as the rows reach, which is what lets the area scroll.
    FRowsPanel->resize(width, CSVMapperRowsEnd(int(FLabels.size()), boxHeight));
}

void TfmCSVMapper::FitHeight() {
    // front() needs at least one field box, which BuildRows has made by now.
    const int boxHeight = FFieldBoxes.front()->sizeHint().height();
    const int rowsEnd = CSVMapperRowsEnd(int(FLabels.size()), boxHeight);
    // The frame (title bar) counts against the work area too.
    const int frame = isVisible() ? frameGeometry().height() - height() : 0;
    const int workArea = WorkArea(this).height();
    // A zero work area is passed on when no screen height is known.
    resize(width(), CSVMapperDialogHeight(rowsEnd, workArea > 0 ? workArea - frame : 0));
}

void TfmCSVMapper::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs only on the first show: fits the height once the frame is real, centres the dialog and,
    // if it is taller than the work area, keeps the top on screen, e.g. a frame starting at -40
    // moves to the area's top.
    if (!FHeightFitted) {
        FHeightFitted = true;
        FitHeight();
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft().x(), qMax(area.top(), frame.top()));
        }
    }
}

bool TfmCSVMapper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sbFields->viewport() && event->type() == QEvent::Resize)
        PlaceRows(); // the boxes follow the width of the area
    return QDialog::eventFilter(watched, event);
}

void TfmCSVMapper::ApplyTexts(const TTextLookup& lookup) {
    FLookup = lookup;
    setWindowTitle(CSVMapperText(TCSVMapperText::Caption, lookup));
    const QString doNotUse = CSVMapperText(TCSVMapperText::DoNotUse, lookup);
    const auto fields = CSVMapperFields();
    const auto caption = [](QLabel* label, QWidget* box, const QString& text) {
        label->setText(text);
        box->setAccessibleName(text);
    };
    for (size_t row = 0; row < fields.size(); ++row) {
        caption(FLabels[row], FFieldBoxes[row], CSVMapperFieldCaption(fields[row], lookup));
        // Item 0 of each field box is the "do not use" choice, recaptioned in the new language.
        FFieldBoxes[row]->setItemText(0, doNotUse);
    }
    // The three output rows follow the field rows in FLabels, in the order BuildRows added them.
    const size_t output = fields.size();
    caption(FLabels[output], cbOutputAccountType,
            CSVMapperText(TCSVMapperText::OutputAccountType, lookup));
    caption(FLabels[output + 1], edOutputAccountID,
            CSVMapperText(TCSVMapperText::OutputAccountID, lookup));
    caption(FLabels[output + 2], cbOutputCurrency,
            CSVMapperText(TCSVMapperText::OutputCurrency, lookup));
    const QString placeholder = CSVMapperText(TCSVMapperText::ProfilePlaceholder, lookup);
    edProfile->setPlaceholderText(placeholder);
    edProfile->setAccessibleName(placeholder);
    btOk->setText(CSVMapperText(TCSVMapperText::Save, lookup));
    btOk->setAccessibleName(btOk->text());
    btCancel->setText(CSVMapperText(TCSVMapperText::Cancel, lookup));
    btCancel->setAccessibleName(btCancel->text());
    CSVView->setAccessibleName(windowTitle());
    sbFields->setAccessibleName(windowTitle());
    // Saving is checked again, since the placeholder it is compared with may have changed
    // language.
    ProfileNameChanged();
}

void TfmCSVMapper::ProfileNameChanged() {
    const QString text = edProfile->text();
    FEdit.ProfileName = text;
    // The placeholder in grey italics, a typed name in the normal font.
    QFont font = edProfile->font();
    // The font is italic only while the box is empty, i.e. while the placeholder shows.
    font.setItalic(text.isEmpty());
    edProfile->setFont(font);
    btOk->setEnabled(
        CSVMapperCanSave(text, CSVMapperText(TCSVMapperText::ProfilePlaceholder, FLookup)));
}

void TfmCSVMapper::MappingChanged() {
    // Sends the whole edited config to the preview, which shows the rows again with it.
    FPreview->SetMapping(FEdit.Edited());
}

bool TfmCSVMapper::DoCSVMapping(IUserDialogs& dialogs, QWidget* parent, const TSourceLines& lines,
                                TCSVConfig& config, QString& profileName,
                                const TListOptions& listOptions, const TMappingRules& rules,
                                const TParsedTransactionView& view,
                                const TReadingContext& reading) {
    TfmCSVMapper dialog(lines, config, profileName, listOptions, rules, view, reading, parent);
    // Returns false on cancel, leaving the caller's config and profileName untouched.
    if (!dialogs.RunDialog(dialog))
        return false;
    config = dialog.Edit().Edited();
    // The saved name is the typed name passed through CSVMapperProfileName, not taken as typed.
    profileName = CSVMapperProfileName(dialog.Edit().ProfileName);
    return true;
}

} // namespace ledgrin
