#include "reading/recognition/column_checks.h"

#include "model/tdate.h"
#include "model/text.h"
#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/recognition/column_keywords.h"
#include "reading/text/csv_split.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <QSet>

namespace ledgrin {

namespace {

// Asking whether a cell is a date may confirm a day/month order, and splitting a
// line may switch dots off as date separators; a check must change neither.
class TKeepDateReading {
public:
    explicit TKeepDateReading(TDateHelper& dates)
        : dates_(dates), kept_(dates.ConfirmedDateFormat()),
          dots_(dates.IsDotConsideredAsSeparator()) {}
    ~TKeepDateReading() {
        dates_.SetConfirmedDateFormat(kept_);
        dates_.ConsiderDotAsSeparator(dots_);
    }
    TKeepDateReading(const TKeepDateReading&) = delete;
    TKeepDateReading& operator=(const TKeepDateReading&) = delete;

private:
    TDateHelper& dates_;
    QString kept_;
    bool dots_;
};

bool hasSlashOrHyphen(const QString& s) {
    return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('-'));
}

bool isDate(TDateHelper& dates, const QString& cell) {
    TDate date = 0;
    return dates.ConvertDate(cell, date, 0);
}

bool readAmount(const QString& cell, double& value) {
    value = 0;
    return TryStrToAmount(NormalizeAmountText(cell), value, true) || IsExponentNumber(cell);
}

bool isAmount(const QString& cell) {
    double value = 0;
    return readAmount(cell, value);
}

bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

bool hasLetter(const QString& s) {
    for (QChar c : s)
        if (c.isLetter())
            return true;
    return false;
}

// 'DEBIT', 'Ontvangen betaling': one to three words, no digits.
bool isShortWords(const QString& cell) {
    return !hasDigit(cell) && cell.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() <= 3;
}

} // namespace

bool IsIdToken(const QString& cell) {
    if (cell.contains(QLatin1Char(' ')))
        return false;
    return hasDigit(cell) && hasLetter(cell);
}

bool IsPlainText(TDateHelper& dates, const QString& cell) {
    if (!hasLetter(cell) || IsIdToken(cell) || cell.contains(QLatin1Char('@')))
        return false;
    TKeepDateReading keep(dates);
    return !isDate(dates, cell) && !isAmount(cell);
}

TColumnSample::TColumnSample(TDateHelper& dates, const TSourceLines& lines,
                             const TCSVConfig& config, const QStringList& names)
    : dates_(&dates), names_(names) {
    // Plain splitting: what the cells say of the file's dates is for the
    // facts to find, and the dates are to be left as they were anyway.
    qsizetype first = config.CHasHeader ? 1 : 0;
    if (config.StartLine > 1)
        first += config.StartLine - 1;
    QStringList cells;
    for (qsizetype i = first; i < lines.size() && rows_.size() < kRows; ++i) {
        const QString& line = lines.at(i);
        // 'Opening balance ...' rows carry no transaction.
        if (TMatchHelper::Match(QStringView(line).left(256), u"\"OPENING BALANCE\"", false, false))
            continue;
        SplitCSVLine(line, cells, config.CFieldSeparator, kMaxRecognitionCells);
        bool empty = true;
        for (QString& c : cells) {
            c = TrimText(c);
            empty = empty && c.isEmpty();
        }
        // A header repeated below the data ('Date,Description,...' as the last
        // line) is no data row.
        if (!empty && cells != names_)
            rows_.append(cells);
    }
}

QString TColumnSample::cell(qsizetype row, qsizetype column) const {
    const QStringList& cells = rows_.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

qsizetype TColumnSample::column(const QString& name) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TColumnFacts TColumnSample::facts(const QString& name) const {
    TColumnFacts f;
    const qsizetype c = column(name);
    if (c < 0)
        return f;
    // Cells are read as the row reader reads a date column: dots separate date
    // parts until a date written with '/' or '-' shows they do not.
    TKeepDateReading keep(*dates_);
    dates_->ConsiderDotAsSeparator(true);
    QSet<QString> values;
    for (qsizetype r = 0; r < rows_.size(); ++r) {
        const QString v = cell(r, c);
        if (v.isEmpty())
            continue;
        ++f.filled;
        values.insert(v.toUpper());
        const QString upper = UpperASCII(v);
        if (IndicatorCellValues().contains(upper + QLatin1Char(',')))
            ++f.indicators;
        f.shortWordsOnly = f.shortWordsOnly && isShortWords(v);
        // '3.14' reads as an amount and, while dots separate dates, as a date too:
        // it counts for both.
        const bool date = isDate(*dates_, v);
        double value = 0;
        const bool amount = readAmount(v, value);
        if (date) {
            ++f.dates;
            if (hasSlashOrHyphen(v))
                dates_->ConsiderDotAsSeparator(false);
        }
        if (amount) {
            ++f.amounts;
            f.negatives += value < 0;
            f.positives += value > 0;
        }
        if (date || amount) {
            ++f.numeric;
            continue;
        }
        if (hasLetter(v) && !IsIdToken(v) && !v.contains(QLatin1Char('@'))) {
            ++f.plainText;
            f.textLength += v.size();
            f.longestPlainText = qMax(f.longestPlainText, v.size());
        }
    }
    f.distinct = values.size();
    return f;
}

} // namespace ledgrin
