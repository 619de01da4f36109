/*
 * Reads the globals substream of a BIFF5 or BIFF8 workbook stream into an XlsWorkbook in one
 * forward pass. The leading BOF record must name a supported version and the globals substream.
 * Each record after it, up to EOF, fills one field of the book. FORMAT and XF records are gathered
 * on the side, and after the loop each XF's format index becomes a CellNumberKind in
 * book.formatKinds. Records are handled in stream order, so BIFF5 byte strings are decoded with
 * the charset of a CODEPAGE record only if that record came before them.
 */
#include "reading/workbooks/xls_workbook.h"

#include "model/codepage.h"
#include "reading/workbooks/biff_records.h"

#include <algorithm>
#include <unordered_map>

namespace ledgrin {

namespace {

constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint8 kWorksheetType = 0;
// These are the bytes of WINDOW1 that come before its current-tab field; a record too short to
// hold the field leaves activeTab unchanged.
constexpr qint64 kWindow1TabAt = 10;
constexpr qint64 kMinSstEntryBytes = 3; // a count and flags

// Windows code page numbers as CODEPAGE gives them, and their ICU names.
struct CodePageName {
    quint16 codePage;
    const char* charset;
};
constexpr CodePageName kCodePages[] = {
    {367, "US-ASCII"},      {437, "ibm-437"},        {850, "ibm-850"},       {852, "ibm-852"},
    {866, "ibm-866"},       {874, "windows-874"},    {932, "windows-932"},   {936, "windows-936"},
    {949, "windows-949"},   {950, "windows-950"},    {1250, "windows-1250"}, {1251, "windows-1251"},
    {1252, "windows-1252"}, {1253, "windows-1253"},  {1254, "windows-1254"}, {1255, "windows-1255"},
    {1256, "windows-1256"}, {1257, "windows-1257"},  {1258, "windows-1258"}, {10000, "macintosh"},
    {32768, "macintosh"},   {32769, "windows-1252"},
};

// Takes the first table entry with this code page whose charset IsKnownCharset accepts. An
// unlisted code page, or a listed one whose name is not known, falls back to kAnsiCharset.
QByteArray CharsetOf(quint16 codePage) {
    for (const CodePageName& entry : kCodePages)
        if (entry.codePage == codePage && IsKnownCharset(entry.charset))
            return entry.charset;
    return kAnsiCharset;
}

// It always returns false, so a caller can fail and set the message in one statement: return
// Damaged(error, "...").
bool Damaged(QString& error, const char* why) {
    error = QStringLiteral("The workbook is damaged: %1").arg(QLatin1String(why));
    return false;
}

// `bytes` is the total size of the SST record and its continuations, and is used only to bound the
// memory reserved up front.
bool ReadSharedStrings(BiffCursor cursor, const XlsLimits& limits, qint64 bytes,
                       std::vector<QString>& strings, QString& error) {
    quint32 total = 0, unique = 0;
    if (!cursor.U32(total) || !cursor.U32(unique))
        return Damaged(error, "its shared-string table is cut short");
    // This check runs before the reserve, so a count above the limit never allocates.
    if (unique > limits.maxSharedStrings) {
        error = QStringLiteral("The workbook is too large to read: it has more than %1 shared "
                               "strings")
                    .arg(limits.maxSharedStrings);
        return false;
    }
    // A false count cannot reserve more than the data could hold. With unique = 1,000,000 but only
    // 3,000 bytes, at most 1,000 entries of three bytes fit, so 1,000 are reserved.
    strings.reserve(std::min<qint64>(unique, bytes / kMinSstEntryBytes));
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
        if (!cursor.UnicodeString(2, text))
            break; // fewer strings than counted: a cell that uses a missing one fails
        strings.push_back(text);
    }
    return true;
}

} // namespace

// The saved tab is used only when it indexes a sheet that is a worksheet. For example, with sheets
// [chart, worksheet] and activeTab 0, the search below returns 1.
int XlsWorkbook::ActiveWorksheet() const {
    if (activeTab >= 0 && static_cast<size_t>(activeTab) < sheets.size() &&
        sheets[static_cast<size_t>(activeTab)].worksheet)
        return activeTab;
    const auto first = std::find_if(sheets.begin(), sheets.end(),
                                    [](const Sheet& sheet) { return sheet.worksheet; });
    return first == sheets.end() ? -1 : static_cast<int>(first - sheets.begin());
}

bool ReadXlsWorkbook(QByteArrayView stream, const XlsLimits& limits, XlsWorkbook& book,
                     QString& error) {
    // Starts from defaults, so no field from an earlier read carries over into this one.
    book = XlsWorkbook();
    BiffRecordReader records(stream);
    quint16 version = 0, substream = 0;
    if (!records.Next() || records.Type() != kBiffBof)
        return Damaged(error, "its workbook stream does not start with a BOF record");
    // The first two fields of BOF are the BIFF version and the substream type.
    BiffCursor bof(records.Pieces());
    if (!bof.U16(version) || !bof.U16(substream))
        return Damaged(error, "its workbook stream does not start with a BOF record");
    if (version != kBiff5 && version != kBiff8) {
        error = QStringLiteral("Workbooks older than Excel 5.0 are not supported");
        return false;
    }
    if (substream != kGlobalsSubstream)
        return Damaged(error, "its workbook stream does not start with the workbook globals");
    // This is set before the loop because FORMAT and BOUNDSHEET read their strings as Unicode in
    // BIFF8 and as code-page bytes in BIFF5.
    book.biff8 = version == kBiff8;

    // Custom number formats by index; built-in ones are known by index alone.
    std::unordered_map<quint16, CellNumberKind> customKinds;
    std::vector<quint16> xfFormats;
    // The loop ends at EOF or when no further record can be read; Truncated() below tells a cut
    // record apart from a clean end.
    while (records.Next() && records.Type() != kBiffEof) {
        BiffCursor cursor(records.Pieces());
        switch (records.Type()) {
        case kBiffFilePass:
            error = QStringLiteral("Password-protected workbooks are not supported");
            return false;
        case kBiffCodePage: {
            quint16 codePage = 0;
            if (cursor.U16(codePage))
                book.charset = CharsetOf(codePage);
            break;
        }
        case kBiffDateMode: {
            quint16 mode = 0;
            // Any mode other than 1, or a record too short to read, keeps the 1900 date system.
            book.date1904 = cursor.U16(mode) && mode == 1;
            break;
        }
        case kBiffFormat: {
            quint16 index = 0;
            QString code;
            const bool read =
                cursor.U16(index) && (book.biff8 ? cursor.UnicodeString(2, code)
                                                 : cursor.ByteString(1, book.charset, code));
            // A later FORMAT with the same index replaces the earlier one.
            if (read)
                customKinds[index] = CustomFormatKind(code);
            break;
        }
        case kBiffXf: {
            quint16 font = 0, format = 0;
            // Only the format index is kept. XFs are numbered by their order of appearance, which
            // is the index that cells pass to KindOf.
            if (cursor.U16(font) && cursor.U16(format))
                xfFormats.push_back(format);
            break;
        }
        case kBiffBoundSheet: {
            XlsWorkbook::Sheet sheet;
            quint8 state = 0, type = 0;
            if (!cursor.U32(sheet.offset) || !cursor.U8(state) || !cursor.U8(type) ||
                !(book.biff8 ? cursor.UnicodeString(1, sheet.name)
                             : cursor.ByteString(1, book.charset, sheet.name)))
                return Damaged(error, "a sheet's entry is cut short");
            // Sheets that are not worksheets are still pushed, so indexes stay equal to WINDOW1's
            // tab numbers.
            sheet.worksheet = type == kWorksheetType;
            book.sheets.push_back(std::move(sheet));
            break;
        }
        case kBiffWindow1: {
            quint16 tab = 0;
            // The tab is not range-checked here; ActiveWorksheet does that when the sheet is
            // chosen.
            if (cursor.Skip(kWindow1TabAt) && cursor.U16(tab))
                book.activeTab = tab;
            break;
        }
        case kBiffSst: {
            qint64 bytes = 0;
            for (QByteArrayView piece : records.Pieces())
                bytes += piece.size();
            if (!ReadSharedStrings(cursor, limits, bytes, book.sharedStrings, error))
                return false;
            break;
        }
        default:
            break;
        }
    }
    // A stream that simply ends without EOF is accepted; only a record running past the end fails.
    if (records.Truncated())
        return Damaged(error, "a record runs past the end of the workbook stream");

    // The formats are resolved after the loop because a FORMAT record may come after the XFs that
    // use it. A custom format overrides the built-in one with the same index.
    book.formatKinds.reserve(xfFormats.size());
    for (quint16 format : xfFormats) {
        const auto custom = customKinds.find(format);
        book.formatKinds.push_back(custom != customKinds.end() ? custom->second
                                                               : BuiltInFormatKind(format));
    }
    return true;
}

} // namespace ledgrin
