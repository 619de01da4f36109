#pragma once

#include "app/csv_mapper_edit.h"
#include "app/window_texts.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;

namespace ledgrin {

class IUserDialogs;
class TCSVMapperPreview;
class TLookupTranslatable;
class TParsedTransactionView;
struct TReadingContext;
struct TListOptions;
struct TMappingRules;

// The column-mapping dialog ("CSV Mapper"): one row per field of the mapping
// with a drop-down of the source's columns, the three output rows, a preview
// of the source rows with what the edited mapping makes of each, and the
// profile name. It edits a TCSVMapperEdit; it reads, converts and writes
// nothing itself.
class TfmCSVMapper : public QDialog {
public:
    TfmCSVMapper(const TSourceLines& lines, const TCSVConfig& config, const QString& profileName,
                 const TListOptions& listOptions, const TMappingRules& rules,
                 const TParsedTransactionView& view, const TReadingContext& reading,
                 QWidget* parent = nullptr);
    ~TfmCSVMapper() override;

    // Runs the dialog through dialogs on lines (read only) with config and the
    // proposed profileName. On Save, config takes the edited rows and
    // profileName the trimmed name typed, and the result is true; on Cancel
    // both are unchanged and the result is false.
    static bool DoCSVMapping(IUserDialogs& dialogs, QWidget* parent, const TSourceLines& lines,
                             TCSVConfig& config, QString& profileName,
                             const TListOptions& listOptions, const TMappingRules& rules,
                             const TParsedTransactionView& view, const TReadingContext& reading);

    const TCSVMapperEdit& Edit() const { return FEdit; }
    // The dialog's texts through a lookup (key, English) -> text.
    void ApplyTexts(const TTextLookup& lookup);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRows();
    void PlaceRows();
    void FitHeight();
    void ProfileNameChanged();
    void MappingChanged();

    TCSVMapperEdit FEdit;
    TTextLookup FLookup = BuiltInText;
    TCSVMapperPreview* FPreview = nullptr;

    QSplitter* spMapper = nullptr;
    QScrollArea* sbFields = nullptr;
    QWidget* FRowsPanel = nullptr;
    std::vector<QLabel*> FLabels;
    std::vector<QComboBox*> FFieldBoxes;
    QComboBox* cbOutputAccountType = nullptr;
    QLineEdit* edOutputAccountID = nullptr;
    QComboBox* cbOutputCurrency = nullptr;
    QTableView* CSVView = nullptr;
    QLineEdit* edProfile = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    bool FHeightFitted = false;

    // Last: its first pass applies the current language to the built dialog.
    std::unique_ptr<TLookupTranslatable> FTranslatable;
};

} // namespace ledgrin
