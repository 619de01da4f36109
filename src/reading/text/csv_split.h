#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <span>
#include <string>
#include <vector>

namespace ledgrin {

// Splits one statement line into its cells. Fields is cleared and filled with the
// cells, each trimmed (codes 32 and below) and with no-break spaces turned into spaces.
//
// Double quotes switch a quoted state in which separators are kept; "" inside quotes is
// one literal quote; an unbalanced quote swallows the rest of the line. A whole line
// quoted as one unit ("1,2,3") splits as if unquoted. A trailing separator gives a
// trailing empty cell; an empty line gives no cells at all.
//
// Touches no state: what the cells say of the file's dates is the reading
// context's business (TReadingContext::SplitLine).
//
// Runs in time linear in the line. The strings already held by Fields are reused, so
// splitting line after line into the same list allocates little. Never throws.
void SplitCSVLine(QStringView line, QStringList& fields, QChar separator);

// No limit on the cells of a line.
inline constexpr qsizetype kAllCells = std::numeric_limits<qsizetype>::max();

// The same, stopping after the first maxCells cells: the rest of the line is not
// looked at, so a line of millions of cells costs no more than its first ones.
void SplitCSVLine(QStringView line, QStringList& fields, QChar separator, qsizetype maxCells);

// Convenience form returning the cells.
QStringList SplitCSVLine(QStringView line, QChar separator);

// One line's cells as views, for readers that look at most cells without keeping
// them (dates, amounts, keywords). A cell views the line itself, or, when it held
// quotes or no-break spaces, the unquoted text kept in here. The views hold until
// the next split into the same object, or until the line itself changes.
class TLineCells {
public:
    qsizetype size() const { return qsizetype(FCells.size()); }
    bool isEmpty() const { return FCells.empty(); }
    QStringView at(qsizetype i) const { return FCells[std::size_t(i)]; }
    std::span<const QStringView> Views() const { return FCells; }
    const QStringView* begin() const { return FCells.data(); }
    const QStringView* end() const { return FCells.data() + FCells.size(); }
    // Appends empty cells until there are `count`.
    void PadTo(qsizetype count) {
        if (size() < count)
            FCells.resize(std::size_t(count));
    }
    // The cells as strings, as the list form of SplitCSVLine gives them.
    QStringList ToStringList() const;

private:
    friend void SplitCSVLine(QStringView line, TLineCells& cells, QChar separator,
                             qsizetype maxCells);
    std::vector<QStringView> FCells;
    std::u16string FText;
};

// SplitCSVLine into views: the same cells as the list form, with nothing copied
// unless a cell held quotes or no-break spaces. Splitting line after line into
// the same object allocates nothing once it has seen the longest line.
void SplitCSVLine(QStringView line, TLineCells& cells, QChar separator,
                  qsizetype maxCells = kAllCells);

// The block scans the splitter runs over every line, and beside each the plain
// loop it must equal (tests compare them; the plain ones are never used).
//
// Where the first separator, quote or no-break space (U+00A0, or U+C2A0 from
// UTF-8 read as one unit) stands at or after `from`; text.size() when none does.
qsizetype FindCellBreak(QStringView text, qsizetype from, QChar separator);
qsizetype FindCellBreakReference(QStringView text, qsizetype from, QChar separator);
// Whether the cell holds a '/' or a '-' (a date written with them may).
bool HasSlashOrHyphen(QStringView cell);
bool HasSlashOrHyphenReference(QStringView cell);

} // namespace ledgrin
