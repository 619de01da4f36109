#pragma once

#include "reading/text/field_separator.h"
#include "reading/text/source_lines.h"
#include "reading/text/text_decoding.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

// Preparing statement lines before they are split: the one step from what a
// loader read (a file's bytes, a sheet's lines) to the source lines that
// recognition and row conversion read.
//
//   bytes -> lines in the input encoding (text_decoding.h)
//   -> whole-quoted lines unwrapped, quoted line breaks joined (JoinQuotedLines)
//   -> leading blank lines dropped (RemoveLeadingBlankLines)
//   -> a sheet's empty rows dropped (RemoveEmptySheetLines, workbooks)
//   -> columns aligned with blanks made tab-separated (AlignTextColumns, ".txt")
//   -> TSourceLines.
//
// The steps run line by line: a line of a UTF-8 or ASCII file goes from the
// file's bytes into the source lines without being decoded, and no list of all
// lines exists beside them. The list forms of the steps below are the plain
// reference the line-by-line run must equal. None of these throws.

// What the step does besides decoding, joining and dropping leading blank lines.
struct TLinePreparation {
    // ".txt": columns aligned with blanks become tab-separated (AlignTextColumns).
    bool AlignColumns = false;
    // Workbooks: the lines of empty rows are dropped (RemoveEmptySheetLines).
    bool DropEmptySheetRows = false;
};

// The prepared lines of a statement file's bytes read in encoding (see
// DecodeStatementBytes); NotUtf8 and NotText as ReadStatementTextFile says.
// `lines` is empty unless the result is None.
TTextReadError PrepareStatementBytes(const QByteArray& bytes, TInputEncoding encoding,
                                     const TLinePreparation& how, TSourceLines& lines);

// The same for the file at path (CannotOpen, TooLarge as ReadStatementTextFile).
TTextReadError PrepareStatementFile(const QString& path, TInputEncoding encoding,
                                    const TLinePreparation& how, TSourceLines& lines);

// The prepared lines of lines that are already decoded (a workbook's sheet).
TSourceLines PrepareDecodedLines(const QStringList& lines, const TLinePreparation& how);

// ---- the steps, one line or a list at a time

// Undoes exports that wrap a whole CSV line in quotes and double the quotes inside:
// '"a,""b"",c"""' → 'a,"b",c"'. Applies only to a line of at least 4 characters that
// starts with one quote and ends with three; any other line comes back unchanged.
QString UnwrapQuotedLine(const QString& line);

// True when the line holds an odd number of double quotes (false when it holds none).
bool HasOddQuoteCount(QStringView line);
// The same, counted plainly; tests compare the two.
bool HasOddQuoteCountReference(QStringView line);

// Unwraps whole-quoted lines and joins a line whose quotes are unbalanced with the
// lines after it, one space in place of each line break, until the quotes balance or
// the list ends: a quoted cell that spans lines ends up on one line. Linear in the
// total text, however many lines are joined.
void JoinQuotedLines(QStringList& lines);

// Deletes lines from the top while the first line is empty after trimming.
void RemoveLeadingBlankLines(QStringList& lines);
void RemoveLeadingBlankLines(TSourceLines& lines);

// Drops the lines a sheet's empty rows leave: lines that are empty after trimming,
// and lines of 1 to 92 commas and nothing else (",,,," from a comma-separated
// export). A row of empty cells exported with another separator (";;;;") stays.
void RemoveEmptySheetLines(QStringList& lines);

// Text columns aligned with blanks become tab-separated, for ".txt" statements.
// Lines that already hold a tab stay as they are. In the others, every run of
// two blanks behind a character that is not blank gets its first blank turned
// into a tab, and so does a blank in front of "$" behind such a character:
//   "01/02/2020  COFFEE SHOP  $4.50" -> "01/02/2020\t COFFEE SHOP\t $4.50"
// (the blank in front of "$" now follows a tab and stays).
void AlignTextColumns(QStringList& lines);

// One line of AlignTextColumns.
QString AlignTextColumnsLine(const QString& line);

} // namespace ledgrin
