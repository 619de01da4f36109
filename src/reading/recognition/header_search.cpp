// Finding the header line: FindHeaderLine, LooksLikeHeaderLine, GetRowSignature.
#include "reading/recognition/column_recognition.h"

#include "model/tdate.h"
#include "model/text.h"
#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_keywords.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <cmath>

namespace ledgrin {

namespace {

// Lines scored after this index end the search.
constexpr int kLastScoredLine = 1000;

bool looksLikeData(TDateHelper& dates, const QString& cell) {
    if (dates.IsDate(cell, false) || IsAmount(cell))
        return true;
    // 'Opened: 01/05/2020', 'Balance: 1,234.56'
    const qsizetype colon = cell.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString after = TrimText(cell.mid(colon + 1));
    return dates.IsDate(after, false) || IsAmount(after);
}

// 'OPENING BALANCE ...' and 'TOTAL: ...' / 'TOTAL 123' never head a statement;
// 'TOTALS' can.
bool isBalanceOrTotalLine(const QString& line) {
    // Only how the line starts counts: a huge line is not normalised as a whole.
    constexpr qsizetype kLooked = 256;
    const QStringView start = QStringView(line).left(kLooked);
    if (TMatchHelper::Match(start, u"\"OPENING BALANCE\"", false, true))
        return true;
    return TMatchHelper::Match(start, u"\"TOTAL\"", false, true) && line.size() > 5 &&
           (line.at(5) == u' ' || line.at(5) == u':');
}

// Whether the line holds anything but blanks and separators.
bool hasText(QStringView line, QChar separator) {
    for (QChar c : line)
        if (c != separator && c.unicode() > 32)
            return true;
    return false;
}

// A header word of another language or spelling ('Közlemény', 'Könyvelés dátuma',
// 'Összeg'): the folded tables that column matching asks beyond the literal ones.
bool isFoldedHeaderWord(const QString& cell) {
    static constexpr TFoldedKeywords kTables[] = {
        TFoldedKeywords::Amount,          TFoldedKeywords::Credit, TFoldedKeywords::Debit,
        TFoldedKeywords::Payee,           TFoldedKeywords::Memo,   TFoldedKeywords::BookingDate,
        TFoldedKeywords::IndicatorHeader,
    };
    const QString folded = FoldHeaderText(cell);
    if (MatchesFoldedKeywords(folded, TColumnKeywords::HeaderLineVocabulary, false))
        return true;
    for (const TFoldedKeywords table : kTables)
        if (MatchesFoldedKeywords(folded, table, false))
            return true;
    return false;
}

struct TLineScore {
    int literal = 0; // cells holding a word of the literal vocabulary
    int folded = 0;  // cells holding a literal or a folded header word
};

// The header words in a line, or -1000 for both when a cell looks like data.
TLineScore scoreLine(TDateHelper& dates, const QStringList& fields) {
    const QString& vocabulary = ColumnKeywords(TColumnKeywords::HeaderLineVocabulary);
    TLineScore score;
    for (const QString& cell : fields) {
        if (cell.isEmpty())
            continue;
        if (looksLikeData(dates, cell))
            return {-1000, -1000};
        if (TMatchHelper::Match(cell, vocabulary, false, false)) {
            ++score.literal;
            ++score.folded;
        } else if (isFoldedHeaderWord(cell)) {
            ++score.folded;
        }
    }
    return score;
}

bool allEmpty(const QStringList& fields) {
    for (const QString& field : fields)
        if (!field.isEmpty())
            return false;
    return true;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString GetRowSignature(TReadingContext& context, const QStringList& fields, QChar emptyLetter) {
    const QChar decimalSeparator = LocaleDecimalSeparator();
    QString signature;
    signature.reserve(fields.size());
    for (const QString& field : fields) {
        const QString cell = TrimText(field);
        double value = 0;
        TDate date = 0;
        if (cell.isEmpty()) {
            signature += emptyLetter;
        } else if (context.Dates.ConvertDate(cell, date, 0)) {
            signature += u'D';
        } else if (TryStrToAmount(cell, value, true)) {
            const bool fraction = value != std::trunc(value) || cell.contains(u'.') ||
                                  (decimalSeparator != u'.' && cell.contains(decimalSeparator));
            signature += fraction ? u'F' : u'N';
        } else {
            signature += u'S';
        }
    }
    return signature;
}

int FindHeaderLine(TReadingContext& context, const TSourceLines& lines, QChar separator) {
    int bestIndex = 0;
    int bestScore = 0;
    // Counted with the folded words too; used only when no line holds three
    // literal header words, so a header the literal words find stays.
    int bestFoldedIndex = 0;
    int bestFoldedScore = 0;
    bool preambleFound = false;
    bool preambleChecked = false;
    QStringList fields;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (isBalanceOrTotalLine(line))
            continue;
        context.SplitLine(line, fields, separator, kMaxRecognitionCells);

        // 'Statement for 12345,01/06/2020' then '01/05/2020,...': the data start
        // right after a preamble line. Looked at once, on the first line with cells.
        if (!preambleChecked && i >= 1 && !fields.isEmpty()) {
            preambleChecked = true;
            const QString current = GetRowSignature(context, fields, u'E');
            QStringList previousFields;
            context.SplitLine(lines.at(i - 1), previousFields, separator, kMaxRecognitionCells);
            const QString previous = GetRowSignature(context, previousFields, u'E');
            if ((previous.startsWith(QLatin1String("ND")) ||
                 previous.startsWith(QLatin1String("SD"))) &&
                current.startsWith(u'D')) {
                bestIndex = int(i);
                preambleFound = true;
                continue;
            }
        }
        if (allEmpty(fields))
            continue;

        const TLineScore score = scoreLine(context.Dates, fields);
        if (score.literal > bestScore && score.literal > 2) {
            bestScore = score.literal;
            bestIndex = int(i);
        }
        if (score.folded > bestFoldedScore && score.folded > 2) {
            bestFoldedScore = score.folded;
            bestFoldedIndex = int(i);
        }
        if (i > kLastScoredLine)
            break;
    }
    // 'Számlaszám;...' above 'Közlemény;...;Összeg': a preamble over a header whose
    // words are only in the folded tables.
    if (bestScore == 0 && !preambleFound)
        return bestFoldedIndex;
    return bestIndex;
}

bool LooksLikeHeaderLine(TReadingContext& context, const TSourceLines& lines, QChar separator,
                         int lineNumber) {
    if (lineNumber < 1 || lines.size() < lineNumber)
        return false;
    const QString& line = lines.at(lineNumber - 1);
    if (!hasText(line, separator))
        return false;
    // '12', '(5)', '-3-', '2020': a number, never a column title.
    QStringList cells;
    context.SplitLine(line, cells, separator, kMaxRecognitionCells);
    for (const QString& cell : cells) {
        if (cell.isEmpty())
            continue;
        const QChar first = cell.front();
        const QChar last = cell.back();
        const bool numberStart = first == u'(' || first == u'-' || isDigit(first);
        const bool numberEnd = last == u'(' || last == u')' || last == u'-' || isDigit(last);
        if (numberStart && numberEnd)
            return false;
    }
    return true;
}

} // namespace ledgrin
