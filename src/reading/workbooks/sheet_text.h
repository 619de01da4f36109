#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace ledgrin {

// Builds the delimited text of one sheet, one record per sheet row, as a
// spreadsheet's CSV export writes it:
// - rows and cells come in sheet order; skipped row and column numbers give empty
//   records and empty fields ("a,,c" when B1 is absent);
// - every record is padded with separators to the width of the widest row, the way
//   a CSV export writes the used range; trailing rows without text are left out;
// - a field holding the separator, a double quote, CR or LF is quoted, with inner
//   quotes doubled. A record may therefore hold line breaks inside a quoted field.
// A sheet whose text would pass kMaxCharacters is refused (it stops the export of
// a tiny workbook that names cell XFD1048576 from filling memory).
class SheetTextBuilder {
public:
    static constexpr qsizetype kMaxCharacters = 128 * 1024 * 1024;
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    SheetTextBuilder(QChar separator, QStringList& records);

    // Starts the row with this 0-based number; a number not above the previous
    // row's continues right after it. False when beyond kMaxRows.
    bool BeginRow(int row);
    // Adds a cell of the current row at this 0-based column (a column not right of
    // the previous cell's goes right after it). Empty text writes nothing but
    // takes its place.
    // False when the column is beyond kMaxColumns or the text grows too large.
    bool AddCell(int column, QStringView text);
    // Ends the current row.
    void EndRow();
    // Drops trailing empty records and pads the others. False when too large.
    bool Finish();

    int NextRow() const { return nextRow_; }
    int NextColumn() const { return nextColumn_; }
    const QString& ErrorText() const { return error_; }

private:
    bool TooLarge();

    QChar separator_;
    QStringList& records_;
    std::vector<int> fieldCounts_;
    QString current_;
    int nextRow_ = 0;
    int lastColumn_ = -1; // of the last cell written
    int nextColumn_ = 0;  // after the last cell added, written or empty
    bool inRow_ = false;
    qsizetype characters_ = 0;
    QString error_;
};

} // namespace ledgrin
