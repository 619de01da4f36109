// Prepares and splits arbitrary statement text: quoted-line joining, blank-line removal,
// separator detection, splitting and column naming, checking what must always hold.
#include "fuzz_support.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_names.h"
#include "reading/text/csv_split.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ledgrin::fuzz::check;

namespace {

// The first byte picks the separator; the rest is raw UTF-16, so lone surrogates,
// control characters and no-break spaces all turn up.
QChar separatorFor(uint8_t choice) {
    static const char16_t separators[] = {u',', u';', u'\t', u'|', u' ', u'"', u'\0', 0xA0};
    return QChar(separators[choice % std::size(separators)]);
}

bool isPlain(QStringView line, QChar separator) {
    for (QChar c : line) {
        if (c == u'"' || c.unicode() == 0xA0 || c.unicode() == 0xC2A0)
            return false;
    }
    return separator.unicode() > 32 && !line.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QChar separator = separatorFor(data[0]);
    const QString text(reinterpret_cast<const QChar*>(data + 1),
                       static_cast<qsizetype>((size - 1) / 2));
    QStringList lines = text.split(u'\n');

    QStringList fields;
    for (const QString& line : lines) {
        ledgrin::SplitCSVLine(line, fields, separator);
        for (const QString& field : fields) {
            check(field.isEmpty() || (field.front().unicode() > 32 && field.back().unicode() > 32));
        }
        // Without quotes every separator ends a cell.
        if (isPlain(line, separator))
            check(fields.size() == line.count(separator) + 1);
        check(line.isEmpty() == fields.isEmpty());
    }

    const qsizetype before = lines.size();
    ledgrin::JoinQuotedLines(lines);
    check(lines.size() <= before);
    // Only the last line may be left with an open quote.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        check(!ledgrin::HasOddQuoteCount(lines[i]));
    ledgrin::RemoveLeadingBlankLines(lines);

    ledgrin::TReadingContext context;
    const QChar detected = ledgrin::DetectFieldSeparator(context, lines, separator);
    check(context.SeparatorCandidates.contains(detected));

    ledgrin::TCSVConfig config;
    config.CFieldSeparator = detected;
    config.CHasHeader = (data[0] & 0x80) != 0;
    config.StartLine = (data[0] >> 4) & 0x7;
    QStringList names;
    if (ledgrin::GetColumnNames(context, lines, names, config)) {
        for (const QString& line : lines) {
            ledgrin::SplitCSVLine(line, fields, detected);
            while (fields.size() < names.size())
                fields.append(QString());
            for (qsizetype i = 0; i < names.size() && i < 32; ++i)
                check(ledgrin::IndexOfColumn(names[i], names) >= 0);
            if (!names.isEmpty())
                (void)ledgrin::GetCellValue(names.back(), names, fields);
        }
    } else {
        check(names.isEmpty());
    }
    return 0;
}
