#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

namespace ledgrin {

// A spreadsheet workbook as a statement source: the two things loading needs of it.
class IWorkbookReader {
public:
    virtual ~IWorkbookReader() = default;

    // Opens the workbook file. False (see ErrorText) when it cannot be read or is
    // not a workbook of this reader's format.
    virtual bool Open(const QString& path) = 0;

    // Writes the active sheet as delimited text, one record per sheet row, with
    // `separator` between cells (see SheetTextBuilder for quoting and padding).
    // Texts and cached formula results as they are, numbers in the shortest form
    // with "." as decimal point, booleans as TRUE/FALSE, error cells as their text
    // (#N/A), date cells as "YYYY/MM/DD" with " HH:MM:SS" when they carry a time.
    // A record may hold line breaks inside a quoted field. False (see ErrorText)
    // when the sheet cannot be read; `records` is then empty.
    virtual bool WriteActiveSheet(QChar separator, QStringList& records) = 0;

    virtual QString ErrorText() const = 0;
};

// The reader for the workbook in `path`, chosen by the file's first bytes: a ZIP
// package (.xlsx, .xlsm) or a compound document (.xls, BIFF). Null, with `error`
// set, when the file cannot be read or is neither.
std::unique_ptr<IWorkbookReader> CreateWorkbookReader(const QString& path, QString& error);

// The active sheet of the workbook in `path` as lines of delimited text with
// `separator` between cells, the way a CSV export of it reads back: a quoted field
// that holds line breaks spans several lines. Empty and separator-only lines are
// kept. False, with `error` set and `lines` empty, when the workbook cannot be
// opened or exported.
bool ReadWorkbookLines(const QString& path, QChar separator, QStringList& lines, QString& error);

} // namespace ledgrin
