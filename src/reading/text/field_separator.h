#pragma once

#include <QChar>
#include <QList>
#include <QStringList>

namespace ledgrin {

// The list separator of the system's locale, the preferred field separator.
inline constexpr QChar kSystemListSeparator{u','};

struct TReadingContext;

// The separator that splits the first 20 lines into the most cells. The preferred
// separator moves to the front of the load's candidate list (comma, tab, semicolon,
// pipe at first; an unknown preferred separator joins it for good) and wins every tie
// it takes part in; ties between others go to the one nearer the front. Returns the
// preferred separator when there are no lines. Never throws.
QChar DetectFieldSeparator(TReadingContext& context, const QStringList& lines,
                           QChar preferredSeparator);

// The lines DetectFieldSeparator looks at: the first ones, no more than this.
inline constexpr qsizetype kSeparatorLinesLooked = 20;

} // namespace ledgrin
