/*
 * Chooses a statement's field separator by splitting the first lines with each candidate held in
 * the reading context, keeping the candidate that yields the most cells in total. The preferred
 * separator is moved to the front of that shared list, so it is tried first. Lines holding the
 * filler are counted with the filler removed.
 */
#include "reading/text/field_separator.h"

#include "reading/reading_context.h"
#include "reading/text/reading_limits.h"

#include <algorithm>

namespace ledgrin {

namespace {

// Filler some exports put between empty cells; it must not count for the semicolon.
constexpr QStringView kSemicolonFiller = u"; ; ; ; ,";

// Adds the separator if absent. The list lives in the context, so this reordering outlasts the
// call.
void moveToFront(QList<QChar>& list, QChar separator) {
    const qsizetype at = list.indexOf(separator);
    if (at < 0)
        list.prepend(separator);
    else
        list.move(at, 0);
}

} // namespace

QChar DetectFieldSeparator(TReadingContext& context, const QStringList& lines,
                           QChar preferredSeparator) {
    QList<QChar>& list = context.SeparatorCandidates;
    moveToFront(list, preferredSeparator);
    // The candidate list is reordered even when there are no lines.
    if (lines.isEmpty())
        return preferredSeparator;

    const qsizetype looked = std::min(lines.size(), kSeparatorLinesLooked);
    QStringList fields;
    QString cleaned;
    QChar best = list.front();
    qsizetype bestTotal = -1;
    for (QChar candidate : list) {
        qsizetype total = 0;
        for (qsizetype i = 0; i < looked; ++i) {
            const QString& line = lines[i];
            if (line.contains(kSemicolonFiller)) {
                cleaned = line;
                cleaned.remove(kSemicolonFiller.toString());
                context.SplitLine(cleaned, fields, candidate, kMaxRecognitionCells);
            } else {
                context.SplitLine(line, fields, candidate, kMaxRecognitionCells);
            }
            total += fields.size();
        }
        // A strictly greater total is needed, so an earlier candidate wins ties. Starting
        // bestTotal at -1 ensures a total of zero still selects the first candidate.
        if (total > bestTotal) {
            best = candidate;
            bestTotal = total;
        }
    }
    return best;
}

} // namespace ledgrin
