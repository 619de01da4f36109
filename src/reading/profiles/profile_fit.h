#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

struct TReadingContext;

// Whether a saved profile still fits a file: the bank may have renamed a
// column or added lines above the header since the profile was saved.
enum class TProfileMisfit {
    None,
    HeaderNotFound,      // the header line holds none of the profile's columns
    DateColumnMissing,   // the profile's date column is not among the file's
    AmountColumnMissing, // nor its amount column (or either of money in and out)
};

struct TProfileFit {
    TProfileMisfit Misfit = TProfileMisfit::None;
    QString Column;     // the missing column's name, for the two "missing" answers
    int HeaderLine = 0; // the line (from 1) read as the header
};

// Checks config (a loaded profile) against the prepared lines of a file by the
// column names its header line gives. Columns the profile leaves empty are not
// asked for. The lines are split as the load splits them (TReadingContext::SplitLine).
// Never throws.
TProfileFit CheckProfileFit(TReadingContext& context, const TSourceLines& lines,
                            const TCSVConfig& config);

} // namespace ledgrin
