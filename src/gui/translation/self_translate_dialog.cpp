/*
 * Builds and runs a dialog that creates or edits a language file for the program's texts. Its
 * captions start as built-in English texts keyed by number; each value passed to Translate
 * replaces one, and a key with a setter updates its control at once. The chosen base and target
 * languages fill a two-column grid from BuildTranslationRows. Typing into it marks the dialog
 * dirty, which stops list changes from reloading over the edits. Save writes the rows, asking for
 * another path on failure, then offers to send the file; while sending, input is disabled and
 * Cancel is ignored until the callback accepts the dialog.
 */
#include "gui/translation/self_translate_dialog.h"

#include "gui/translation/translation_prompts.h"
#include "gui/translation/translation_sending.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledgrin {

namespace {

// The dialog's built-in English texts, by key.
struct TEnglishText {
    // The same number keys FTexts and FSetters and arrives in Translate.
    quint16 key;
    const char* text;
};
// Copied into FTexts by the constructor; Translate ignores any key not listed here.
constexpr TEnglishText kEnglishTexts[] = {
    {32001, "Translate yourself! (Thank you in advance!)"},
    {32002, "Create New Translation"},
    {32003, "Edit Existing Translation"},
    {32004, "Based on:"},
    {32005, "Translation:"},
    {32006, "Save the language file"},
    {32007, "Load"},
    {32008, "Original"},
    {32009, "Translation"},
    {32010, "Save"},
    {32011, "Could not save the language file. Please select another location"},
    {32012, "Would you like to send the language file to us to be included on the official "
            "release?"},
    {32013, "Received response:"},
    {32014, "Unable to send the file."},
    {32015, "Please send the file %s by e-mail to %s."},
};

// Each list item keeps its language code in this data role.
constexpr int kCodeRole = Qt::UserRole;

void FillList(QComboBox& list, const QList<TLanguageItem>& items) {
    list.clear();
    for (const TLanguageItem& item : items)
        list.addItem(item.Caption, item.Language);
}

// The code matches ignoring case. With no match, the current item stays as it was.
void SelectLanguage(QComboBox& list, const QString& code) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemData(i, kCodeRole).toString().compare(code, Qt::CaseInsensitive) == 0) {
            list.setCurrentIndex(i);
            return;
        }
    }
}

// Returns the widget so creating and naming fit in one expression.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfmSelfTranslate::TfmSelfTranslate(TCorvaneTranslator& translator, TTranslationPrompts& prompts,
                                   TSelfTranslateOptions options, QWidget* parent)
    : QDialog(parent), FTranslator(translator), FPrompts(prompts), FOptions(std::move(options)) {
    setObjectName(QStringLiteral("fmSelfTranslate"));
    // Parented to the dialog, so it lives as long as the dialog and carries the upload.
    FNetwork = new QNetworkAccessManager(this);
    // The English texts are stored and applied before the translator is asked, so any key it gives
    // no value for keeps its English text.
    for (const TEnglishText& entry : kEnglishTexts)
        FTexts.insert(entry.key, QString::fromUtf8(entry.text));
    BuildControls();
    for (auto it = FTexts.cbegin(); it != FTexts.cend(); ++it) {
        if (const auto setter = FSetters.value(it.key()))
            setter(it.value());
    }
    FTranslator.Translate(*this);

    FillLists();
    // Edit mode when the options' language equals the translator's default language, ignoring
    // case; otherwise create mode.
    const bool edit =
        FOptions.Language.compare(FTranslator.GetDefaultLanguage(), Qt::CaseInsensitive) == 0;
    (edit ? rbEditExisting : rbCreateNew)->setChecked(true);
    // The mode and the first load come before the signals are connected, so they trigger no
    // OnListChanged.
    ApplyMode();
    LoadTranslation();

    connect(rbCreateNew, &QRadioButton::toggled, this, [this] {
        ApplyMode();
        OnListChanged();
    });
    connect(cbNewLanguage, &QComboBox::currentIndexChanged, this, [this] { OnListChanged(); });
    connect(cbExistingLanguage, &QComboBox::currentIndexChanged, this, [this] { OnListChanged(); });
    connect(btLoad, &QPushButton::clicked, this, [this] { LoadTranslation(); });
    connect(btSave, &QPushButton::clicked, this, [this] { SaveTranslation(); });
    // Only the translation column of an existing row is taken, and never while LoadTranslation
    // fills the grid. Each change taken marks the dialog dirty.
    connect(sgTranslation, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFilling || item->column() != 1 || item->row() >= FRows.size())
            return;
        FRows[item->row()].Value = item->text();
        FDirty = true;
    });
}

TfmSelfTranslate::~TfmSelfTranslate() {
    FTranslator.RemoveForm(*this);
}

void TfmSelfTranslate::BuildControls() {
    rbCreateNew = Named(new QRadioButton(this), "rbCreateNew");
    rbEditExisting = Named(new QRadioButton(this), "rbEditExisting");
    cbNewLanguage = Named(new QComboBox(this), "cbNewLanguage");
    laBasedOn = Named(new QLabel(this), "laBasedOn");
    cbExistingLanguage = Named(new QComboBox(this), "cbExistingLanguage");
    btLoad = Named(new QPushButton(this), "btLoad");
    laTranslation = Named(new QLabel(this), "laTranslation");
    sgTranslation = Named(new QTableWidget(0, 2, this), "sgTranslation");
    btSave = Named(new QPushButton(this), "btSave");

    for (QComboBox* list : {cbNewLanguage, cbExistingLanguage}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setMaxVisibleItems(20);
    }
    // The labels' mnemonics move focus to the base-language list and the grid.
    laBasedOn->setBuddy(cbExistingLanguage);
    laTranslation->setBuddy(sgTranslation);
    sgTranslation->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgTranslation->verticalHeader()->setVisible(false);
    sgTranslation->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    sgTranslation->setWordWrap(false);
    btSave->setDefault(true);
    btLoad->setAutoDefault(false);

    auto* modes = new QHBoxLayout;
    modes->addWidget(rbCreateNew);
    modes->addWidget(rbEditExisting);
    modes->addStretch();
    auto* languages = new QHBoxLayout;
    languages->addWidget(cbNewLanguage);
    languages->addWidget(laBasedOn);
    languages->addWidget(cbExistingLanguage);
    languages->addWidget(btLoad);
    languages->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btSave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addLayout(languages);
    layout->addWidget(laTranslation);
    layout->addWidget(sgTranslation, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    // A caption is also what a screen reader says for the control.
    const auto caption = [](auto* control) {
        return [control](const QString& text) {
            control->setText(text);
            control->setAccessibleName(QString(text).remove(u'&'));
        };
    };
    // Keys without an entry here, such as the message and prompt texts, only change FTexts and are
    // read through Text when shown.
    FSetters = {
        {32001, [this](const QString& text) { setWindowTitle(text); }},
        {32002,
         [this, setRadio = caption(rbCreateNew)](const QString& text) {
             // The new-language list has no label of its own, so it is named by the create-mode
             // caption.
             setRadio(text);
             cbNewLanguage->setAccessibleName(QString(text).remove(u'&'));
         }},
        {32003, caption(rbEditExisting)},
        {32004,
         [this, setLabel = caption(laBasedOn)](const QString& text) {
             setLabel(text);
             cbExistingLanguage->setAccessibleName(QString(text).remove(u'&'));
         }},
        {32005,
         [this, setLabel = caption(laTranslation)](const QString& text) {
             setLabel(text);
             sgTranslation->setAccessibleName(QString(text).remove(u'&'));
         }},
        {32007, caption(btLoad)},
        {32008,
         [this](const QString& text) {
             // A fresh header item on each call; the table owns it.
             sgTranslation->setHorizontalHeaderItem(0, new QTableWidgetItem(text));
         }},
        {32009,
         [this](const QString& text) {
             sgTranslation->setHorizontalHeaderItem(1, new QTableWidgetItem(text));
         }},
        {32010, caption(btSave)},
    };
}

void TfmSelfTranslate::Translate(quint16 iKey, const QString& value) {
    // An empty value (a row left blank in a user's file) keeps the text shown.
    if (!FTexts.contains(iKey) || value.isEmpty())
        return;
    FTexts[iKey] = value;
    if (const auto setter = FSetters.value(iKey))
        setter(value);
}

QString TfmSelfTranslate::Text(quint16 key) const {
    return FTexts.value(key);
}

void TfmSelfTranslate::FillLists() {
    // Signals are blocked so that refilling and selecting do not trigger OnListChanged and a
    // reload.
    const QSignalBlocker blockNew(cbNewLanguage);
    const QSignalBlocker blockExisting(cbExistingLanguage);
    FillList(*cbNewLanguage, NewLanguageList(FOptions.Locales));
    SelectLanguage(*cbNewLanguage, FTranslator.GetDefaultLanguage());
    FillList(*cbExistingLanguage, ExistingLanguageList(FTranslator, FOptions.Locales));
    // "default" is in no list: English is the natural base then.
    cbExistingLanguage->setCurrentIndex(0);
    SelectLanguage(*cbExistingLanguage, QStringLiteral("en"));
    SelectLanguage(*cbExistingLanguage, FOptions.Language);
}

void TfmSelfTranslate::ApplyMode() {
    // In edit mode the target is the base, so the new-language list and its "Based on" label are
    // hidden.
    cbNewLanguage->setVisible(CreateMode());
    laBasedOn->setVisible(CreateMode());
}

void TfmSelfTranslate::OnListChanged() {
    // FDirty is cleared only by a successful save, so once a cell has been edited, switching lists
    // no longer discards the edits.
    if (!FDirty)
        LoadTranslation();
}

bool TfmSelfTranslate::CreateMode() const {
    return rbCreateNew->isChecked();
}

QString TfmSelfTranslate::BaseLanguage() const {
    return GetSelectedLanguage(*cbExistingLanguage);
}

QString TfmSelfTranslate::TargetLanguage() const {
    return CreateMode() ? GetSelectedLanguage(*cbNewLanguage) : BaseLanguage();
}

QString TfmSelfTranslate::GetSelectedLanguage(const QComboBox& list) {
    // Nothing selected gives an empty code, which LoadTranslation and SaveTranslation treat as no
    // language.
    return list.currentIndex() < 0 ? QString() : list.currentData(kCodeRole).toString();
}

void TfmSelfTranslate::LoadTranslation() {
    const QString base = BaseLanguage();
    const QString target = TargetLanguage();
    QStringList baseLines, lines;
    // An unavailable language yields no lines. A target without its own file takes the base file's
    // lines, so a new translation starts as a copy of the base.
    if (!base.isEmpty() && FTranslator.IsTranslationAvailable(base))
        FTranslator.GetLanguageFile(base, baseLines);
    if (!target.isEmpty() && FTranslator.IsTranslationAvailable(target))
        FTranslator.GetLanguageFile(target, lines);
    if (lines.isEmpty())
        lines = baseLines;
    FRows = BuildTranslationRows(lines, baseLines);

    // Keeps the itemChanged handler from counting the fill as edits.
    FFilling = true;
    // Spans from the previous load are dropped before the rows are laid out again.
    sgTranslation->clearSpans();
    sgTranslation->setRowCount(int(FRows.size()));
    for (int row = 0; row < FRows.size(); ++row) {
        const TTranslationRow& line = FRows[row];
        // Editable rows show the base text on the left and the translation on the right. Other
        // rows show their value in bold across both columns, read-only.
        auto* original = new QTableWidgetItem(line.Editable ? line.Original : line.Value);
        original->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        original->setToolTip(original->text()); // long texts are cut in the cell
        auto* value = new QTableWidgetItem(line.Editable ? line.Value : QString());
        value->setFlags(line.Editable
                            ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled);
        if (!line.Editable) {
            QFont bold = original->font();
            bold.setBold(true);
            original->setFont(bold);
        }
        sgTranslation->setItem(row, 0, original);
        sgTranslation->setItem(row, 1, value);
        if (!line.Editable)
            sgTranslation->setSpan(row, 0, 1, 2);
    }
    FFilling = false;
}

// Loops until a write succeeds or the user cancels the file prompt. On return, path holds the path
// tried last; false means nothing was saved.
bool TfmSelfTranslate::WriteFile(QString& path) {
    for (;;) {
        if (SaveLanguageFile(path, TranslationRowLines(FRows)))
            return true;
        FPrompts.ShowMessage(this, Text(32011));
        path = FPrompts.AskSaveFileName(this, Text(32006), path);
        if (path.isEmpty())
            return false;
    }
}

void TfmSelfTranslate::SaveTranslation() {
    const QString language = TargetLanguage();
    // Nothing to write without rows or without a language to name the file.
    if (FRows.isEmpty() || language.isEmpty() || FSending)
        return;
    // A save is ignored while a file is being sent. The first path tried is the translator's write
    // folder plus the code and ".lng"; for example, code "fr" gives fr.lng in that folder.
    QString path = FTranslator.GetPathToWrite() + language + QStringLiteral(".lng");
    if (!WriteFile(path))
        return;
    // Reached only after a successful write: the rows count as saved and the language becomes the
    // dialog's result.
    FDirty = false;
    FSavedLanguage = language;
    AskToSend(path, language);
}

void TfmSelfTranslate::AskToSend(const QString& path, const QString& language) {
    // Declining to send closes the dialog as accepted straight away.
    if (!FPrompts.AskYesNo(this, Text(32012))) {
        accept();
        return;
    }
    FSending = true;
    SetInputsEnabled(false);
    // The sending texts come from FTexts by key; the English argument is not used.
    const TTextLookup texts = [this](int key, const QString&) { return Text(quint16(key)); };
    SendLanguageFileTellingUser(*FNetwork, FPrompts, this, FOptions.Upload, FOptions.InternalName,
                                FOptions.Version, language, path, texts, [this](bool) {
                                    FSending = false;
                                    SetInputsEnabled(true);
                                    accept();
                                });
}

void TfmSelfTranslate::SetInputsEnabled(bool enabled) {
    // The controls only: the messages about the sending belong to this dialog.
    for (QWidget* control :
         std::initializer_list<QWidget*>{rbCreateNew, rbEditExisting, cbNewLanguage,
                                         cbExistingLanguage, btLoad, sgTranslation, btSave})
        control->setEnabled(enabled);
}

void TfmSelfTranslate::reject() {
    // While sending, Escape and the close button do nothing, so the dialog stays open until the
    // sending callback accepts it.
    if (!FSending)
        QDialog::reject();
}

QString ShowSelfTranslate(TCorvaneTranslator& translator, TTranslationPrompts& prompts,
                          const TSelfTranslateOptions& options, QWidget* parent) {
    TfmSelfTranslate dialog(translator, prompts, options, parent);
    // The saved language is returned only for an accepted dialog after a successful save;
    // otherwise the options' language comes back unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.SavedLanguage().isEmpty())
        return dialog.SavedLanguage();
    return options.Language;
}

} // namespace ledgrin
