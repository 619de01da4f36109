// Reads arbitrary bytes as a .xls file the whole way a dropped workbook goes:
// compound document, workbook globals, the active sheet as delimited text, the
// text's lines prepared, then column recognition and row conversion.
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "reading/text/text_decoding.h"
#include "reading/workbooks/workbook_source.h"
#include "reading/workbooks/xls_reader.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledgrin;
    // Sheets of some thousand cells reach every path; larger ones only
    // take longer.
    XlsLimits limits;
    limits.maxSheetCells = 20'000;
    XlsReader reader(limits);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList records;
    if (!reader.OpenBytes(bytes) || !reader.WriteActiveSheet(QLatin1Char(','), records)) {
        fuzz::check(!reader.ErrorText().isEmpty() && records.isEmpty());
        return 0;
    }
    // Read back as text lines, as a CSV export of the sheet would be.
    QStringList lines = SplitTextLines(records.join(QLatin1Char('\n')));
    TReadingContext context;
    DetectFieldSeparator(context, lines, QLatin1Char(','));
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    RemoveEmptySheetLines(lines);

    TCSVConfig config;
    DetectCSVStructure(context, lines, config);
    QList<TParsedTransaction*> transactions;
    QStringList names;
    ParseCSVLines(context, lines, config, &names, QStringLiteral("fuzz.xls"), nullptr, nullptr,
                  &transactions);
    for (const TParsedTransaction* t : transactions)
        fuzz::check(t->Account() != nullptr);

    // Leave no state behind for the next input.
    DestroyAllAccounts();
    ClearSecurityRegistry();
    return 0;
}
