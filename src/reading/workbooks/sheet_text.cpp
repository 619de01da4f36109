/*
 * Turns cells, fed in sheet order, into delimited records. BeginRow opens a record and adds empty
 * ones for skipped rows, AddCell appends separators and a possibly quoted field, EndRow stores the
 * record with its field count, and Finish drops trailing empty records and pads the rest. The
 * character count is checked before each append, so a refusal comes before memory grows.
 */
#include "reading/workbooks/sheet_text.h"

#include <algorithm>

namespace ledgrin {

SheetTextBuilder::SheetTextBuilder(QChar separator, QStringList& records)
    : separator_(separator), records_(records) {
    // Any earlier content of the list is dropped.
    records_.clear();
}

bool SheetTextBuilder::TooLarge() {
    error_ = QStringLiteral("The sheet is too large to read");
    return false;
}

bool SheetTextBuilder::BeginRow(int row) {
    if (inRow_)
        EndRow();
    // Rows never go back: a number at or below one already written continues at nextRow_, so
    // records stay in order.
    row = std::max(row, nextRow_);
    if (row >= kMaxRows)
        return TooLarge();
    while (nextRow_ < row) {
        records_.append(QString());
        fieldCounts_.push_back(0);
        ++nextRow_;
    }
    current_.clear();
    lastColumn_ = -1;
    nextColumn_ = 0;
    inRow_ = true;
    return true;
}

bool SheetTextBuilder::AddCell(int column, QStringView text) {
    column = std::max(column, nextColumn_);
    if (column >= kMaxColumns)
        return TooLarge();
    nextColumn_ = column + 1;
    if (text.isEmpty())
        return true;
    bool quote = false;
    for (QChar c : text)
        if (c == separator_ || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    // Separators before this field, counted from the last written cell. At the row start the first
    // field needs none. With no cell written yet, a cell at column 2 gets 2-(-1)-1 = 2, giving
    // ",,x"; a following cell at column 3 gets 1.
    const int separators = column - lastColumn_ - (lastColumn_ < 0 ? 1 : 0);
    // Counted before appending. For quoted text, the extra size plus the two quotes bound the
    // doubled inner quotes.
    characters_ += separators + text.size() + (quote ? text.size() + 2 : 0);
    if (characters_ > kMaxCharacters)
        return TooLarge();
    for (int i = 0; i < separators; ++i)
        current_.append(separator_);
    if (quote) {
        current_.append(QLatin1Char('"'));
        for (QChar c : text) {
            if (c == QLatin1Char('"'))
                current_.append(c);
            current_.append(c);
        }
        current_.append(QLatin1Char('"'));
    } else {
        current_.append(text);
    }
    lastColumn_ = column;
    return true;
}

void SheetTextBuilder::EndRow() {
    if (!inRow_)
        return;
    records_.append(std::move(current_));
    current_ = QString();
    // Only cells with text set lastColumn_, so trailing empty cells do not widen the record.
    fieldCounts_.push_back(lastColumn_ + 1);
    ++nextRow_;
    inRow_ = false;
}

bool SheetTextBuilder::Finish() {
    EndRow();
    while (!fieldCounts_.empty() && fieldCounts_.back() == 0) {
        fieldCounts_.pop_back();
        records_.removeLast();
    }
    const int width =
        fieldCounts_.empty() ? 0 : *std::max_element(fieldCounts_.begin(), fieldCounts_.end());
    qsizetype padding = 0;
    for (int count : fieldCounts_)
        padding += std::max(width - count - (count == 0 ? 1 : 0), 0);
    if (characters_ + padding > kMaxCharacters)
        return TooLarge();
    for (qsizetype i = 0; i < records_.size(); ++i) {
        const int count = fieldCounts_[static_cast<size_t>(i)];
        // A record of count fields holds count-1 separators, and an empty one holds none. With
        // width 3, an empty record and a one-field record each get ",,".
        const int missing = width - count - (count == 0 ? 1 : 0);
        if (missing > 0)
            records_[i].append(QString(missing, separator_));
    }
    return true;
}

} // namespace ledgrin
