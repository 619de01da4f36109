// Real bank exports through line preparation, separator detection, column names and
// splitting.
#include "model/codepage.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_names.h"
#include "reading/text/csv_split.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using namespace ledgrin;

namespace {

// Byte-order mark, else UTF-8 when the bytes are UTF-8, else Windows-1252.
QStringList readLines(const QString& path) {
    // An unreadable file yields no lines, which the test's ASSERT on empty lines catches.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    // A byte-order mark decides the charset first; without one, bytes that are valid UTF-8 are
    // read as UTF-8 and any others as kAnsiCharset.
    const char* charset = mark != ByteOrderMark::None ? ByteOrderMarkCharset(mark)
                          : IsValidUtf8(bytes)        ? "UTF-8"
                                                      : kAnsiCharset;
    // The mark's bytes are cut off before decoding, and \r\n is tried before \r so a CRLF ending
    // gives one break while CR-only files still split.
    QStringList lines = DecodeText(QByteArrayView(bytes).sliced(ByteOrderMarkLength(mark)), charset)
                            .split(QRegularExpression("\r\n|\r|\n"));
    // A final line break leaves an empty last item, which is dropped so it does not count as a
    // row.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Skips instead of failing when no shared directory or corpus folder exists.
TEST(SourceTextCorpus, ReadsTheSharedCorpusExports) {
    const QString corpus = test::sharedDir() + "/corpus/";
    if (test::sharedDir().isEmpty() || !QFile::exists(corpus))
        GTEST_SKIP() << "no shared corpus";

    // A `columns` or `rows` of -1 skips that count, and `renamedColumn` names a duplicate column
    // whose name gets its index appended.
    struct Case {
        const char* file;
        char16_t separator;
        bool hasHeader;
        QStringList firstNames; // the leading column names
        qsizetype columns;      // names
        qsizetype rows;         // data rows after joining quoted line breaks
        QStringList firstRow;   // its leading cells
        qsizetype renamedColumn = -1;
        QString renamedName = {};
    };
    const Case cases[] = {
        // No header; empty cells at the ends of tab-separated rows keep their place.
        {"hledger/sample.tsv",
         u'\t',
         false,
         {"Field1", "Field2", "Field3", "Field4"},
         4,
         2,
         {"10/2009/09", QString::fromUtf8("Flubber Co🎅"), "50", ""}},
        {"hledger/sample.ssv", u';', false, {"Field1"}, 4, 2, {"10/2009/09"}},
        // 'branch_code' twice: the second gets its index.
        {"hledger/csb43.csv",
         u',',
         true,
         {"bank_code", "branch_code", "account_key"},
         28,
         2,
         {"1234", "5678"},
         15,
         "branch_code15"},
        {"hledger/monefy.csv",
         u',',
         true,
         {"date", "account", "category", "amount", "currency", "converted amount", "currency6"},
         8,
         -1,
         {"06/12/2021", "Cash", "Bills", "-55"}},
        // CR line ends; a trailing comma gives an empty last cell.
        {"reubano/creditunion.csv",
         u',',
         true,
         {"Check Number", "Date", "Description", "Amount"},
         6,
         -1,
         {"INV-1", "2/8/15", QString::fromUtf8("Ằdøłƥh Noƴa"), "50000", "Expenses", ""}},
        {"reubano/ubs-ch-fr_trimmed.csv",
         u';',
         true,
         {"Produit", "Monn.", "Description", "Date de valeur"},
         11,
         -1,
         {"0123 45678901.23A", "CHF", "Compte personnel UBS", "31.03.2019"}},
        // Byte-order mark and quoted header cells.
        {"actualbudget/utf-8-bom.csv",
         u',',
         true,
         {QString::fromUtf8("Felhasználónév"), QString::fromUtf8("Számlaszám")},
         -1,
         -1,
         {}},
        // Windows-1252, semicolons, commas inside cells, no header.
        {"ofxstatement-austrian/easybank-giro.csv",
         u';',
         false,
         {"Field1", "Field2"},
         6,
         -1,
         {"AT123456789012345678", "Einbehaltene KESt                            BG/000000001",
          "01.01.2014"}},
        // Every cell quoted, empty header cells, a comma closing each line.
        {"ofxstatement-lithuanian/swedbank.csv",
         u',',
         true,
         {QString::fromUtf8("Sąskaitos Nr."), "Field2", "Data"},
         17,
         -1,
         {"LT797300010XXXXXXXXX", "10", "2012-01-01", "", QString::fromUtf8("Likutis pradžiai")}},
        {"hledger/ynab4-rtl.csv",
         u',',
         true,
         {"Account", "Flag", "Check Number", "Date", "Payee"},
         13,
         -1,
         {"checking1", "", "", "2022/11/07", "shop1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QStringList lines = readLines(corpus + c.file);
        ASSERT_FALSE(lines.isEmpty());
        TReadingContext context;
        // The separator is detected on the lines as read, before quoted line breaks are joined and
        // leading blank lines are removed.
        const QChar separator = DetectFieldSeparator(context, lines, kSystemListSeparator);
        JoinQuotedLines(lines);
        RemoveLeadingBlankLines(lines);
        EXPECT_EQ(separator, QChar(c.separator));

        TCSVConfig config;
        ClearCSVConfig(config);
        config.CFieldSeparator = separator;
        config.CHasHeader = c.hasHeader;
        QStringList names;
        // Without a header the names come out as Field1, Field2 and so on; with one, empty header
        // cells also get a FieldN name, as in the swedbank case.
        ASSERT_TRUE(GetColumnNames(context, lines, names, config));
        EXPECT_EQ(names.mid(0, c.firstNames.size()), c.firstNames);
        if (c.columns >= 0) {
            EXPECT_EQ(names.size(), c.columns) << names.join('|').toStdString();
        }
        // The range test keeps a short name list from indexing past its end.
        if (c.renamedColumn >= 0 && c.renamedColumn < names.size()) {
            EXPECT_EQ(names[c.renamedColumn], c.renamedName);
        }

        // With a header, data starts at index 1.
        const qsizetype firstData = c.hasHeader ? 1 : 0;
        if (c.rows >= 0) {
            // Counted after JoinQuotedLines, so a quoted cell spanning lines is one row.
            EXPECT_EQ(lines.size() - firstData, c.rows);
        }
        QStringList fields;
        for (qsizetype i = firstData; i < lines.size(); ++i) {
            // `fields` is reused for every line; the first data row's leading cells are compared
            // with `firstRow`.
            SplitCSVLine(lines[i], fields, separator);
            if (i == firstData) {
                EXPECT_EQ(fields.mid(0, c.firstRow.size()), c.firstRow);
            }
            // Rows may stop short of the header (swedbank), never run past it.
            EXPECT_LE(fields.size(), names.size())
                << "line " << i << ": " << lines[i].toStdString();
        }
    }
}
