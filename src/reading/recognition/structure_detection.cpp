// The whole of column recognition: DetectCSVStructure and the "Parse as is" switch.
#include "reading/recognition/column_recognition.h"

#include "reading/recognition/account_columns.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/column_refinement.h"
#include "reading/text/field_separator.h"

namespace ledgrin {

namespace {
bool parseAsIs = false;
} // namespace

void SetParseAsIs(bool value) {
    parseAsIs = value;
}

bool ParseAsIs() {
    return parseAsIs;
}

void DetectCSVStructure(const TSourceLines& lines, const QString& dateFormat, TCSVConfig& config) {
    DetectCSVStructure(lines, dateFormat, config, QChar());
}

void DetectCSVStructure(const TSourceLines& lines, const QString& dateFormat, TCSVConfig& config,
                        QChar separator) {
    ClearCSVConfig(config);
    config.CDateFormat = dateFormat;
    config.CFieldSeparator =
        separator.isNull()
            ? DetectFieldSeparator(lines.Head(kSeparatorLinesLooked), kSystemListSeparator)
            : separator;
    config.StartLine = parseAsIs ? 0 : FindHeaderLine(lines, config.CFieldSeparator) + 1;
    config.CHasHeader = config.StartLine > 0 &&
                        LooksLikeHeaderLine(lines, config.CFieldSeparator, config.StartLine);
    if (config.CHasHeader) {
        MatchHeaderColumns(lines, config);
        const TCSVConfig literal = config;
        RefineHeaderColumns(lines, config);
        GuessColumnsFromData(lines, config);
        KeepLiteralWhereNothingReplaced(literal, config);
        RefineMemoAndPayee(lines, config);
        RecogniseAccountColumns(lines, config);
        config.ReadyWithoutReview = true;
    } else {
        config.ReadyWithoutReview = GuessColumnsFromData(lines, config);
        GuessPayeeWithoutHeader(lines, config);
    }
}

} // namespace ledgrin
