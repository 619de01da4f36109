// The whole of column recognition: DetectCSVStructure.
#include "reading/recognition/column_recognition.h"

#include "reading/reading_context.h"
#include "reading/recognition/account_columns.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/column_refinement.h"
#include "reading/text/field_separator.h"

namespace ledgrin {

// Fills a CSV configuration from the file's lines: it clears it, sets the date format and field
// separator, finds the header line, then assigns columns. The one-argument form passes a null
// separator, which makes the other detect it from the first lines. With a header, names are
// matched and then refined; without one, columns are guessed from the data alone.
void DetectCSVStructure(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config) {
    DetectCSVStructure(context, lines, config, QChar());
}

void DetectCSVStructure(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config,
                        QChar separator) {
    ClearCSVConfig(config);
    config.CDateFormat = context.Dates.GetCurrentDateFormat();
    config.CFieldSeparator =
        separator.isNull()
            ? DetectFieldSeparator(context, lines.Head(kSeparatorLinesLooked), kSystemListSeparator)
            : separator;
    // FindHeaderLine gives a zero-based index, so adding one makes StartLine one-based; 0
    // (ParseAsIs) means no header.
    config.StartLine =
        context.ParseAsIs ? 0 : FindHeaderLine(context, lines, config.CFieldSeparator) + 1;
    config.CHasHeader =
        config.StartLine > 0 &&
        LooksLikeHeaderLine(context, lines, config.CFieldSeparator, config.StartLine);
    if (config.CHasHeader) {
        MatchHeaderColumns(context, lines, config);
        // The literal matching is kept so that KeepLiteralWhereNothingReplaced can compare the
        // refined columns against it.
        const TCSVConfig literal = config;
        RefineHeaderColumns(context, lines, config);
        GuessColumnsFromData(context, lines, config);
        KeepLiteralWhereNothingReplaced(literal, config);
        RefineMemoAndPayee(context, lines, config);
        RecogniseAccountColumns(context, lines, config);
        config.ReadyWithoutReview = true;
    } else {
        // Without a header, whether the result needs no review is whatever the data guess returns.
        config.ReadyWithoutReview = GuessColumnsFromData(context, lines, config);
        GuessPayeeWithoutHeader(context, lines, config);
    }
}

} // namespace ledgrin
