#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

// Preparing decoded statement lines before they are split. None of these throws.

// Undoes exports that wrap a whole CSV line in quotes and double the quotes inside:
// '"a,""b"",c"""' → 'a,"b",c"'. Applies only to a line of at least 4 characters that
// starts with one quote and ends with three; any other line comes back unchanged.
QString UnwrapQuotedLine(const QString& line);

// True when the line holds an odd number of double quotes (false when it holds none).
bool HasOddQuoteCount(QStringView line);

// Unwraps whole-quoted lines and joins a line whose quotes are unbalanced with the
// lines after it, one space in place of each line break, until the quotes balance or
// the list ends: a quoted cell that spans lines ends up on one line. Linear in the
// total text, however many lines are joined.
void JoinQuotedLines(QStringList& lines);

// Deletes lines from the top while the first line is empty after trimming.
void RemoveLeadingBlankLines(QStringList& lines);

} // namespace ledgrin
