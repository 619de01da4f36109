/*
 * Builds minimal .xlsx packages for tests in a ZipBuilder. Fixed default parts give the content
 * types, the root relations, a one-sheet workbook and its relations, and the caller supplies the
 * sheet. AddXlsxParts puts the parts into a builder, so a test can still add or change entries.
 * BuildXlsx sets the level first and adds the parts, because Add compresses at once. WriteFile
 * stores the result.
 */
#include "support/xlsx_builder.h"

#include <QFile>

namespace ledgrin::test {

namespace {

// Content types are mapped only by extension, so every part, the sheet included, is typed as plain
// XML.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>)";

const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>
</workbook>)";

// The default relations always name shared strings and styles, even when AddXlsxParts leaves those
// parts out. The styles target is an absolute path.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/>
</Relationships>)";

} // namespace

// rows is inserted as given, without any escaping.
QByteArray SheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

void AddXlsxParts(ZipBuilder& zip, const XlsxParts& parts) {
    zip.Add("[Content_Types].xml", kContentTypes);
    zip.Add("_rels/.rels", kRootRels);
    // An empty workbook or relations part falls back to the default. The sheet is always added,
    // even when it is empty.
    zip.Add("xl/workbook.xml", parts.workbook.isEmpty() ? kWorkbook : parts.workbook);
    zip.Add("xl/_rels/workbook.xml.rels",
            parts.workbookRels.isEmpty() ? kWorkbookRels : parts.workbookRels);
    zip.Add("xl/worksheets/sheet1.xml", parts.sheet);
    if (!parts.sharedStrings.isEmpty())
        zip.Add("xl/sharedStrings.xml", parts.sharedStrings);
    if (!parts.styles.isEmpty())
        zip.Add("xl/styles.xml", parts.styles);
}

// The level must be set before the parts are added, because Add deflates each one right away.
QByteArray BuildXlsx(const XlsxParts& parts, int level) {
    ZipBuilder zip;
    zip.SetLevel(level);
    AddXlsxParts(zip, parts);
    return zip.Build();
}

// Returns false when the file cannot be opened or fewer bytes are written than given.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ledgrin::test
