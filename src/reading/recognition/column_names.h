#pragma once

#include "reading/text/source_lines.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

struct TCSVConfig;
struct TReadingContext;

// Names the columns from the header line of the profile (its StartLine, CHasHeader and
// CFieldSeparator): the header cells, "Field" + column number for empty ones or for
// every column without a header, more FieldN names when the line after the header has
// more cells, and duplicates (ignoring ASCII case and blanks) made unique by their
// 0-based index ("Amount" in the fourth column → "Amount3"). Returns false, with no
// names, when there is no such line. The lines are split as the load splits them
// (TReadingContext::SplitLine). Never throws.
bool GetColumnNames(TReadingContext& context, const TSourceLines& lines, QStringList& columnNames,
                    const TCSVConfig& config);

// The same names for the first maxColumns columns only (the names of the first
// columns never depend on the later ones); the rest of the lines is not split.
bool GetColumnNames(TReadingContext& context, const TSourceLines& lines, QStringList& columnNames,
                    const TCSVConfig& config, qsizetype maxColumns);

// Position of the column with that name, ignoring letter case, or -1.
qsizetype IndexOfColumn(QStringView columnName, const QStringList& columnNames);

// The trimmed cell of the named column; false (and an empty value) when no column has
// that name. A row shorter than the names gives empty cells for the missing ones.
bool TryGetCellValue(QStringView columnName, const QStringList& columnNames,
                     const QStringList& fields, QString& value);
QString GetCellValue(QStringView columnName, const QStringList& columnNames,
                     const QStringList& fields);

} // namespace ledgrin
