#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ledgrin {

// What the column-mapping dialog edits, without any widget: one choice per
// field row (0 "Do not use", n the n-th column name), the three output rows,
// and the profile name. Never touches the disk.
class TCSVMapperEdit {
public:
    // Presets from config: a field row shows the column its reference names
    // (found without regard to case), else "Do not use", also when the name is
    // not among the columns of lines.
    TCSVMapperEdit(const TSourceLines& lines, const TCSVConfig& config, const QString& profileName);

    // The source's columns: header cells, or "Field1", "Field2", ...
    const QStringList& ColumnNames() const { return FColumnNames; }
    // The entries of every field row: doNotUse, then the column names.
    QStringList Choices(const QString& doNotUse) const;

    int FieldChoice(size_t row) const { return FFieldChoices.at(row); }
    // Out-of-range choices mean "Do not use".
    void SetFieldChoice(size_t row, int choice);

    // "Output account Type:" (an index into CSVMapperAccountTypes) and
    // "Output currency:" (an index into Currencies). A list whose profile value
    // was empty shows its first entry, but the value stays empty until the
    // user picks an entry: a profile saved without touching them must not turn
    // every account into a USD checking account.
    int AccountTypeChoice() const { return FAccountType; }
    void ChooseAccountType(int index);
    int CurrencyChoice() const { return FCurrency; }
    void ChooseCurrency(int index);
    const QStringList& Currencies() const { return FCurrencies; }
    QString AccountID;

    // The profile name box's text.
    QString ProfileName;

    // The mapping with the edits: every field row's reference and the output
    // values replaced; everything the dialog has no row for kept.
    TCSVConfig Edited() const;

private:
    TCSVConfig FConfig;
    QStringList FColumnNames;
    QStringList FCurrencies;
    std::vector<int> FFieldChoices;
    int FAccountType = 0;
    bool FAccountTypeSet = false;
    int FCurrency = 0;
    bool FCurrencySet = false;
};

// The name a profile is saved under: the box's text trimmed (codes <= 32).
QString CSVMapperProfileName(const QString& boxText);

// "Save" can be pressed: the trimmed text is neither empty nor the
// placeholder, and it can name a profile file (no "/", "\", "..", control
// characters), so a press never loses the edits to a refused name.
bool CSVMapperCanSave(const QString& boxText, const QString& placeholder);

// Layout of the rows in a scroll area of inner width W: a label column from 0
// to W/2 - 4, a box column from W/2 to 1.1 scroll-bar widths before the right
// edge; the first row 10 pixels from the top, each next row 4/3 of a box's
// height lower.
struct TCSVMapperRowPlace {
    int LabelLeft = 0;
    int LabelWidth = 0;
    int BoxLeft = 0;
    int BoxWidth = 0;
    int Top = 0;
};
TCSVMapperRowPlace CSVMapperRowPlace(int row, int innerWidth, int boxHeight, int scrollBarWidth);
// Where the last of rowCount rows ends.
int CSVMapperRowsEnd(int rowCount, int boxHeight);
// The dialog's client height: the rows' end + 41 pixels, at most the work
// area's height (the rows then scroll).
int CSVMapperDialogHeight(int rowsEnd, int workAreaHeight);
// How many entries an opened drop-down shows: half the work area's height in
// boxes, at least 8.
int CSVMapperDropDownRows(int workAreaHeight, int boxHeight);

} // namespace ledgrin
