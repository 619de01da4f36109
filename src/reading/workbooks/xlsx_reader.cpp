/*
 * Reads the active worksheet of an .xlsx package into delimited text through SheetTextBuilder.
 * Open or OpenBytes opens the archive, and ReadPackage follows the package relationships to the
 * workbook part. The workbook part gives the date system, the shared-string and style parts, and
 * the sheet part to read; styles become one CellNumberKind per cell format. WriteActiveSheet needs
 * a successful open first: it streams the shared strings, then the sheet's rows, as batches of
 * parsed XML fragments through StreamChildren. CellText turns each cell into text by its type and
 * style. Shared strings are held only during that call.
 */
#include "reading/workbooks/xlsx_reader.h"

#include "reading/workbooks/sheet_text.h"
#include "reading/workbooks/xlsx_package.h"
#include "reading/workbooks/xml_child_splitter.h"

#include <QDateTime>

#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

namespace ledgrin {

using xlsx::Attribute;
using xlsx::Child;
using xlsx::IsNamed;
using xlsx::Text;

// The attributes of a <c> element that reading needs.
struct CellAttributes {
    // This points into the storage of the parsed batch, so it is valid only while that batch
    // lives. It is null when the cell has no r attribute.
    const char* reference = nullptr;
    // "n" (a number) is the type a cell has when it carries no t attribute.
    const char* type = "n";
    unsigned style = 0;
};

namespace {

// parse_fragment lets a batch hold several sibling elements with no single root.
// parse_ws_pcdata_single keeps a text made only of spaces when it is an element's only child,
// instead of dropping it.
constexpr unsigned kFragmentOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

int HexDigit(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of the escape "_xHHHH_" at `at`, or -1 when none starts there.
int EscapeAt(QStringView text, qsizetype at) {
    // An escape is exactly seven characters: "_x", four hex digits and "_". Anything shorter, or
    // with other delimiters, is plain text.
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return -1;
    int code = 0;
    // For "_x000D_", the digits 0, 0, 0 and D give code 13.
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexDigit(text[i].unicode());
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

} // namespace

// "_x000D_" stands for a character XML cannot carry; "_x005F_" escapes an underscore.
// One pass, copying: replacing in place would move the rest of the text per escape.
QString DecodeXlsxEscapes(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    // For "a_x000D_b", the escape at position 1 appends "a" and a carriage return. `at` then jumps
    // to the escape's last '_' so the loop resumes after it, and the tail "b" is appended at the
    // end. Skipping past the escape also stops "_x005F_x000D_" from decoding twice: it gives
    // "_x000D_".
    for (qsizetype at = 0; at + 7 <= text.size(); ++at) {
        const int code = EscapeAt(text, at);
        if (code < 0)
            continue;
        out.append(text.mid(copied, at - copied));
        // Four hex digits give at most 0xFFFF, so the code always fits one UTF-16 unit.
        out.append(QChar(char16_t(code)));
        at += 6;
        copied = at + 1;
    }
    out.append(text.mid(copied));
    return out;
}

namespace {

QString XString(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Every escape starts with "_x", so text without that pair skips the decoding pass.
    return utf8.find("_x") == std::string_view::npos ? text : DecodeXlsxEscapes(text);
}

// The character data of a <v> element: nearly always one piece, used in place.
std::string_view ValueText(const pugi::xml_node& value, std::string& joined) {
    // A missing <v> gives a null first child, which falls through to Text and an empty view. The
    // returned view points into the document or into `joined`, so both must outlive its use.
    const pugi::xml_node first = value.first_child();
    if (!first.next_sibling() &&
        (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    joined = Text(value);
    return joined;
}

// The name without its namespace prefix: "x:c" -> "c".
const char* Unprefixed(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// The r, t and s attributes of a cell in one pass over its attributes.
CellAttributes ReadCellAttributes(const pugi::xml_node& cell) {
    CellAttributes attributes;
    for (pugi::xml_attribute a = cell.first_attribute(); a; a = a.next_attribute()) {
        const char* name = Unprefixed(a.name());
        // Only the one-letter names r, t and s matter, so longer names are skipped with a single
        // check.
        if (name[0] == 0 || name[1] != 0)
            continue;
        // A non-numeric s reads as 0, the first cell format.
        if (name[0] == 'r')
            attributes.reference = a.value();
        else if (name[0] == 't')
            attributes.type = a.value();
        else if (name[0] == 's')
            attributes.style = a.as_uint(0);
    }
    return attributes;
}

// The text of a shared or inline string: plain <t> or rich-text runs <r><t>,
// without the phonetic guides (<rPh>) of East Asian text.
QString RichText(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Text inside other children, such as <rPh>, is not collected.
        if (IsNamed(child, "t"))
            text += Text(child);
        else if (IsNamed(child, "r"))
            text += Text(Child(child, "t"));
    }
    // The runs are joined as UTF-8 before decoding, so an escape split across two runs still
    // decodes.
    return XString(text);
}

bool ParseUnsigned(std::string_view text, long long& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be digits: "12 " and "" both fail, and so does a negative number.
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

// "AB12" → column 27 (0-based); rows need not be named. False when it is no reference.
bool ParseColumn(const char* reference, int& column) {
    long long number = 0;
    const char* p = reference;
    // The letter loop stops once `number` passes kMaxColumns, so a long run of letters cannot
    // overflow; such a reference is then rejected.
    for (; *p >= 'A' && *p <= 'Z' && number <= SheetTextBuilder::kMaxColumns; ++p)
        number = number * 26 + (*p - 'A' + 1);
    // Whatever follows the letters must be digits only. "C5" gives column 2, while "c5" and "C5x"
    // fail, and a bare "12" fails for having no letters.
    for (const char* digit = p; *digit; ++digit)
        if (*digit < '0' || *digit > '9')
            return false;
    if (p == reference || number > SheetTextBuilder::kMaxColumns)
        return false;
    column = static_cast<int>(number - 1);
    return true;
}

// These are UTF-16 byte-order marks in either byte order; a UTF-8 part carries neither.
bool IsBom16(const char* data, size_t size) {
    return size >= 2 &&
           ((data[0] == '\xff' && data[1] == '\xfe') || (data[0] == '\xfe' && data[1] == '\xff'));
}

} // namespace

bool XlsxReader::Fail(const QString& text) {
    error_ = text;
    return false;
}

// WriteActiveSheet fails until a ReadPackage here has set sheetPart_.
bool XlsxReader::Open(const QString& path) {
    error_.clear();
    return zip_.Open(path) ? ReadPackage() : Fail(zip_.ErrorText());
}

bool XlsxReader::OpenBytes(const QByteArray& bytes) {
    error_.clear();
    return zip_.OpenBytes(bytes) ? ReadPackage() : Fail(zip_.ErrorText());
}

bool XlsxReader::ReadPackage() {
    // The fields are cleared first, so a failed reopen cannot leave the parts of a previous
    // package in place.
    sheetPart_.clear();
    sharedStringsPart_.clear();
    stylesPart_.clear();
    // This default is used when the package relationships name no officeDocument.
    workbookPart_ = QStringLiteral("xl/workbook.xml");
    for (const xlsx::Relationship& r : xlsx::ReadRelationships(zip_, QString()))
        if (xlsx::TypeIs(r, "officeDocument")) {
            workbookPart_ = r.part;
            break;
        }
    if (workbookPart_.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return Fail(QStringLiteral("Binary workbooks (.xlsb) are not supported"));
    return ReadWorkbook() && ReadStyles();
}

bool XlsxReader::ReadWorkbook() {
    pugi::xml_document doc;
    if (!xlsx::ReadXmlPart(zip_, workbookPart_, doc, error_))
        return false;
    const pugi::xml_node workbook = Child(doc, "workbook");
    const char* date1904 = Attribute(Child(workbook, "workbookPr"), "date1904").as_string();
    // Either spelling turns on the 1904 date system; an absent attribute reads as "" and keeps the
    // 1900 system.
    date1904_ = std::strcmp(date1904, "1") == 0 || std::strcmp(date1904, "true") == 0;

    std::map<QString, xlsx::Relationship> relationships;
    for (xlsx::Relationship& r : xlsx::ReadRelationships(zip_, workbookPart_)) {
        if (xlsx::TypeIs(r, "sharedStrings"))
            sharedStringsPart_ = r.part;
        else if (xlsx::TypeIs(r, "styles"))
            stylesPart_ = r.part;
        // Relationships are keyed by id so each <sheet> can look up its r:id; a repeated id keeps
        // the last entry.
        relationships[r.id] = r;
    }
    // The worksheets in tab order (chart sheets count as tabs but hold no cells).
    std::vector<QString> tabs;
    for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
        if (!IsNamed(sheet, "sheet"))
            continue;
        // Attribute matches by local name, so the "r:id" attribute is found as "id".
        const auto found =
            relationships.find(QString::fromUtf8(Attribute(sheet, "id").as_string()));
        const bool worksheet =
            found != relationships.end() && xlsx::TypeIs(found->second, "worksheet");
        // An empty entry marks a tab that is not a worksheet, so indexes stay equal to tab
        // positions.
        tabs.push_back(worksheet ? found->second.part : QString());
    }
    const unsigned activeTab =
        Attribute(Child(Child(workbook, "bookViews"), "workbookView"), "activeTab").as_uint(0);
    sheetPart_.clear();
    // With tabs ["", "xl/worksheets/sheet2.xml"] and activeTab 0, the choice here is empty, so the
    // loop below takes index 1. An activeTab past the end also falls through to that loop.
    if (activeTab < tabs.size())
        sheetPart_ = tabs[activeTab];
    for (size_t i = 0; i < tabs.size() && sheetPart_.isEmpty(); ++i)
        sheetPart_ = tabs[i];
    if (sheetPart_.isEmpty())
        return Fail(QStringLiteral("The workbook has no worksheet"));
    return true;
}

bool XlsxReader::ReadStyles() {
    styleKinds_.clear();
    // Without a styles part, styleKinds_ stays empty and CellText shows every number as a plain
    // number.
    if (stylesPart_.isEmpty() || !zip_.Find(stylesPart_))
        return true; // every number is then shown as a number
    pugi::xml_document doc;
    if (!xlsx::ReadXmlPart(zip_, stylesPart_, doc, error_))
        return false;
    const pugi::xml_node styles = Child(doc, "styleSheet");
    std::map<unsigned, CellNumberKind> customKinds;
    for (pugi::xml_node format : Child(styles, "numFmts").children())
        if (IsNamed(format, "numFmt"))
            customKinds[Attribute(format, "numFmtId").as_uint()] =
                CustomFormatKind(QString::fromUtf8(Attribute(format, "formatCode").as_string()));
    for (pugi::xml_node xf : Child(styles, "cellXfs").children()) {
        if (!IsNamed(xf, "xf"))
            continue;
        // Each xf's position in cellXfs is the index a cell's s attribute gives; skipping non-xf
        // children keeps those positions intact.
        const unsigned id = Attribute(xf, "numFmtId").as_uint();
        const auto custom = customKinds.find(id);
        styleKinds_.push_back(
            custom != customKinds.end() ? custom->second : BuiltInFormatKind(static_cast<int>(id)));
    }
    return true;
}

// The handlers shown here set error_ through Fail before returning false, so a handler failure
// needs no message of its own. The part's bytes are held whole only when reading_.wholeParts asks
// for it.
template <typename Handle>
bool XlsxReader::StreamChildren(const QString& part, const char* container, Handle handle) {
    if (reading_.wholeParts)
        return ParseWholePart(part, container, handle);
    const ZipEntry* entry = zip_.Find(part);
    if (!entry)
        return Fail(QStringLiteral("The workbook has no part %1").arg(part));
    bool handled = true;
    XmlChildSplitter splitter(
        container,
        [&](const char* data, size_t size) {
            // Each batch is parsed as its own document and dropped once `handle` returns, so no
            // node or attribute pointer may be kept past the call.
            pugi::xml_document batch;
            const pugi::xml_parse_result result =
                batch.load_buffer(data, size, kFragmentOptions, pugi::encoding_utf8);
            if (!result) {
                handled = Fail(QStringLiteral("The workbook part %1 is damaged: %2")
                                   .arg(part, QString::fromUtf8(result.description())));
                return false;
            }
            handled = handle(static_cast<const pugi::xml_node&>(batch));
            return handled;
        },
        reading_.batchSize);
    bool first = true;
    bool utf16 = false;
    const bool streamed = zip_.StreamEntry(*entry, [&](const char* data, qsizetype size) {
        // Only the first chunk is checked. Returning false stops the stream, and `utf16` records
        // why it stopped.
        if (first && IsBom16(data, static_cast<size_t>(size))) {
            utf16 = true;
            return false;
        }
        first = false;
        return splitter.Feed(data, static_cast<size_t>(size));
    });
    if (utf16)
        return Fail(QStringLiteral("UTF-16 workbook parts are not supported"));
    // A handler failure has already set error_.
    if (!handled)
        return false;
    // A stream stopped with no zip error was stopped by the splitter, so its message is used
    // below.
    if (!streamed && !zip_.ErrorText().isEmpty())
        return Fail(zip_.ErrorText());
    // Finish is called only after a full stream. Its failure, like a stream the splitter stopped,
    // is reported with the splitter's text, either as a broken limit or as damage.
    if (!streamed || !splitter.Finish())
        return Fail((splitter.LimitExceeded()
                         ? QStringLiteral("The workbook part %1 is too large to read: %2")
                         : QStringLiteral("The workbook part %1 is damaged: %2"))
                        .arg(part, splitter.ErrorText()));
    return true;
}

namespace {

// The first element of that local name in document order (the splitter's choice).
pugi::xml_node FirstElement(const pugi::xml_node& root, const char* localName) {
    // Walks the tree depth-first: it descends into children first, otherwise moves to the next
    // sibling, climbing through parents that have none. It stops on getting back to `root`.
    pugi::xml_node node = root.first_child();
    while (node) {
        if (IsNamed(node, localName))
            return node;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root)
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return pugi::xml_node();
}

} // namespace

// This is used when reading_.wholeParts is set: the handler gets the whole container element at
// once instead of batches of its children. A part without the container reads as empty.
template <typename Handle>
bool XlsxReader::ParseWholePart(const QString& part, const char* container, Handle handle) {
    const ZipEntry* entry = zip_.Find(part);
    if (!entry)
        return Fail(QStringLiteral("The workbook has no part %1").arg(part));
    QByteArray bytes;
    if (!zip_.ReadEntry(*entry, bytes))
        return Fail(zip_.ErrorText());
    if (IsBom16(bytes.constData(), static_cast<size_t>(bytes.size())))
        return Fail(QStringLiteral("UTF-16 workbook parts are not supported"));
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype,
                        pugi::encoding_utf8);
    if (!result)
        return Fail(QStringLiteral("The workbook part %1 is damaged: %2")
                        .arg(part, QString::fromUtf8(result.description())));
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_doctype)
            return Fail(QStringLiteral("The workbook part %1 is damaged: Document type "
                                       "declarations are not allowed")
                            .arg(part));
    const pugi::xml_node found = FirstElement(doc, container);
    return !found || handle(found);
}

bool XlsxReader::AddSharedString(const pugi::xml_node& item) {
    // The limit is checked before the string is added, so up to kMaxSharedStrings strings are
    // allowed.
    if (static_cast<qsizetype>(sharedStrings_.size()) >= xlsx::kMaxSharedStrings)
        return Fail(QStringLiteral("The workbook is too large to read: it holds more than %1 "
                                   "shared strings")
                        .arg(xlsx::kMaxSharedStrings));
    sharedStrings_.push_back(RichText(item));
    return true;
}

bool XlsxReader::ReadSharedStrings() {
    sharedStrings_.clear();
    // Without a shared-string part, every "s" cell fails in CellText with a missing-string error.
    if (sharedStringsPart_.isEmpty() || !zip_.Find(sharedStringsPart_))
        return true; // a cell that needs one then fails
    return StreamChildren(sharedStringsPart_, "sst", [this](const pugi::xml_node& items) {
        // Children other than <si> are skipped, so a string's index is its position among the <si>
        // elements.
        for (pugi::xml_node item : items.children())
            if (IsNamed(item, "si") && !AddSharedString(item))
                return false;
        return true;
    });
}

bool XlsxReader::WriteActiveSheet(QChar separator, QStringList& records) {
    error_.clear();
    records.clear();
    if (sheetPart_.isEmpty())
        return Fail(QStringLiteral("The workbook is not open"));
    QStringList text;
    SheetTextBuilder sheet(separator, text);
    // Shared strings are read first because cells name them by index. Each step runs only if the
    // one before it succeeded.
    const bool ok =
        ReadSharedStrings() &&
        StreamChildren(sheetPart_, "sheetData",
                       [&](const pugi::xml_node& rows) { return AddRows(rows, sheet); }) &&
        (sheet.Finish() || Fail(sheet.ErrorText()));
    // The strings are dropped on success and failure alike; the views CellText handed out into
    // them are no longer used at this point.
    sharedStrings_ = {};
    // On failure `records` stays empty, as it was cleared above.
    if (ok)
        records = std::move(text);
    return ok;
}

bool XlsxReader::AddRows(const pugi::xml_node& rows, SheetTextBuilder& sheet) {
    QString scratch;
    for (pugi::xml_node row : rows.children()) {
        if (!IsNamed(row, "row"))
            continue;
        // A row without r follows the previous row, as the builder numbers it.
        int rowIndex = sheet.NextRow();
        if (const pugi::xml_attribute r = Attribute(row, "r")) {
            long long number = 0;
            if (!ParseUnsigned(r.value(), number) || number < 1 ||
                number > SheetTextBuilder::kMaxRows)
                return Fail(QStringLiteral("The sheet names a row that cannot be: %1")
                                .arg(QString::fromUtf8(r.value())));
            // Rows are 1-based in the markup, so r="1" is row index 0.
            rowIndex = static_cast<int>(number - 1);
        }
        if (!sheet.BeginRow(rowIndex))
            return Fail(sheet.ErrorText());
        for (pugi::xml_node cell : row.children()) {
            if (!IsNamed(cell, "c"))
                continue;
            const CellAttributes attributes = ReadCellAttributes(cell);
            // Likewise, a cell without r takes the column after the previous cell.
            int column = sheet.NextColumn();
            if (attributes.reference && !ParseColumn(attributes.reference, column))
                return Fail(QStringLiteral("The sheet names a cell that cannot be: %1")
                                .arg(QString::fromUtf8(attributes.reference)));
            QStringView text;
            // CellText fails with error_ already set, while AddCell fails with error_ still empty,
            // so the builder's message is used only in that second case.
            if (!CellText(cell, attributes, scratch, text) || !sheet.AddCell(column, text))
                return error_.isEmpty() ? Fail(sheet.ErrorText()) : false;
        }
        sheet.EndRow();
    }
    return true;
}

bool XlsxReader::CellText(const pugi::xml_node& cell, const CellAttributes& attributes,
                          QString& scratch, QStringView& text) {
    const char* type = attributes.type;
    std::string joined;
    // The value is read before the type is checked because most types use it; a cell without <v>
    // gives an empty value.
    const std::string_view value = ValueText(Child(cell, "v"), joined);
    if (std::strcmp(type, "s") == 0) {
        long long index = 0;
        if (!ParseUnsigned(value, index) || index >= static_cast<long long>(sharedStrings_.size()))
            return Fail(QStringLiteral("The sheet refers to a shared string that is missing: %1")
                            .arg(XString(value)));
        // The view points into sharedStrings_, which stays unchanged until WriteActiveSheet ends.
        text = sharedStrings_[static_cast<size_t>(index)];
        return true;
    }
    if (std::strcmp(type, "inlineStr") == 0) {
        // Inline strings keep their text in <is>, not in <v>.
        scratch = RichText(Child(cell, "is"));
    } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) {
        scratch = XString(value);
    } else if (std::strcmp(type, "b") == 0) {
        // An empty value stays an empty cell; "1" or "true" shows TRUE, and any other value shows
        // FALSE.
        scratch = value.empty()                     ? QString()
                  : value == "1" || value == "true" ? QStringLiteral("TRUE")
                                                    : QStringLiteral("FALSE");
    } else if (std::strcmp(type, "d") == 0) {
        const QDateTime at = QDateTime::fromString(XString(value), Qt::ISODate);
        // A timestamp at exactly midnight is shown as yyyy/MM/dd and any other as yyyy/MM/dd
        // HH:mm:ss. Text that Qt cannot parse as ISO is shown as written.
        scratch = !at.isValid()              ? XString(value)
                  : at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy/MM/dd"))
                                             : at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    } else {
        double number = 0;
        const char* begin = value.data();
        const char* end = begin + value.size();
        const auto parsed = std::from_chars(begin, end, number);
        // Any type not handled above is treated as a number. An empty value, or one that
        // from_chars cannot read in full, is shown as its text.
        if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end) {
            scratch = XString(value);
        } else {
            // The style index picks the format kind. An index past the end of cellXfs, or a
            // workbook with no styles, shows a plain number.
            const CellNumberKind kind = attributes.style < styleKinds_.size()
                                            ? styleKinds_[attributes.style]
                                            : CellNumberKind::Number;
            char buffer[kCellTextBuffer];
            const int length = kind == CellNumberKind::Number
                                   ? WriteCellNumber(number, buffer)
                                   : WriteCellSerial(number, date1904_, kind, buffer);
            // Written into the reused text: no allocation per number.
            scratch.resize(length);
            QChar* out = scratch.data();
            // The buffer holds single-byte characters, which are copied as Latin-1.
            for (int i = 0; i < length; ++i)
                out[i] = QLatin1Char(buffer[i]);
        }
    }
    // `text` is a view of `scratch`, so it is valid only until the next CellText call; AddRows
    // hands it to AddCell before that.
    text = scratch;
    return true;
}

} // namespace ledgrin
