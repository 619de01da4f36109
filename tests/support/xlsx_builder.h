#pragma once

#include "support/zip_builder.h"

#include <QByteArray>
#include <QString>

namespace ledgrin::test {

// The parts of a minimal .xlsx package; empty parts get a plain default (one sheet,
// no shared strings, no styles).
struct XlsxParts {
    QByteArray sheet;         // xl/worksheets/sheet1.xml
    QByteArray sharedStrings; // xl/sharedStrings.xml, left out when empty
    QByteArray styles;        // xl/styles.xml, left out when empty
    QByteArray workbook;      // xl/workbook.xml
    QByteArray workbookRels;  // xl/_rels/workbook.xml.rels
};

// A worksheet part holding `rows` (<row> elements) in its sheetData.
QByteArray SheetXml(const QByteArray& rows);

// Adds the package's parts to `zip`; tests may add or alter entries before Build().
void AddXlsxParts(ZipBuilder& zip, const XlsxParts& parts);
// The package as bytes (deflated at `level`).
QByteArray BuildXlsx(const XlsxParts& parts, int level = 9);

// Writes `bytes` to `path`; false when that fails.
bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace ledgrin::test
