#include "reading/text/field_separator.h"

#include "reading/text/csv_split.h"
#include "reading/text/reading_limits.h"

#include <algorithm>

namespace ledgrin {

namespace {

// Filler some exports put between empty cells; it must not count for the semicolon.
constexpr QStringView kSemicolonFiller = u"; ; ; ; ,";

QList<QChar> initialCandidates() {
    return {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'|')};
}

QList<QChar>& candidates() {
    static QList<QChar> list = initialCandidates();
    return list;
}

void moveToFront(QList<QChar>& list, QChar separator) {
    const qsizetype at = list.indexOf(separator);
    if (at < 0)
        list.prepend(separator);
    else
        list.move(at, 0);
}

} // namespace

QChar DetectFieldSeparator(const QStringList& lines, QChar preferredSeparator) {
    QList<QChar>& list = candidates();
    moveToFront(list, preferredSeparator);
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
                SplitCSVLine(cleaned, fields, candidate, kMaxRecognitionCells);
            } else {
                SplitCSVLine(line, fields, candidate, kMaxRecognitionCells);
            }
            total += fields.size();
        }
        if (total > bestTotal) {
            best = candidate;
            bestTotal = total;
        }
    }
    return best;
}

QList<QChar> FieldSeparatorCandidates() {
    return candidates();
}

void ResetFieldSeparatorCandidates() {
    candidates() = initialCandidates();
}

} // namespace ledgrin
