/*
 * Checks a converted statement, as ofxparse reads it back, against the hand-written corpus tables.
 * LoadCorpusTables fills one TCorpusTables from the three tab-separated files; each line it cannot
 * use goes into Problems and is dropped, and loading carries on. StatementFaults then compares one
 * statement's row count, distinct accounts, transaction dates, DTSTART/DTEND bounds and facts with
 * the read-back accounts, and returns one message per difference. Amounts on both sides pass
 * through NormalisedAmount, so "-1234.50" and "-1234.5" compare equal.
 */
#include "corpus_facts.h"

#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>

namespace ledgrin::test {

namespace {

// The word a facts table uses for the run's own day; it loads as an invalid QDate and FactText
// writes it back the same way.
const QString kToday = QStringLiteral("today");

// The data lines of a tab-separated table: '#' lines and blank lines left out.
QList<QStringList> TableRows(const QString& name, QStringList& problems) {
    // A file that cannot be opened gives one problem and no rows, so the loaders that call this
    // add nothing for it.
    QList<QStringList> rows;
    QFile file(sourceDir() + QStringLiteral("/tests/cli/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << name + QStringLiteral(": cannot be opened");
        return rows;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only a line whose first character is '#' counts as a comment; a line that starts with
        // blanks before its '#' is still split into cells.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

QDate IsoDate(const QString& text) {
    return QDate::fromString(text, Qt::ISODate);
}

// "9" -> 9..9, "27-30" -> 27..30.
bool ReadRowCount(const QString& text, int& min, int& max) {
    // The second number is optional, and no sign or blank is accepted, so "-3" and "3 - 5" are
    // rejected.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    min = m.captured(1).toInt();
    max = m.captured(2).isEmpty() ? min : m.captured(2).toInt();
    // A reversed range such as "30-27" is rejected, even though min and max have already been
    // written.
    return min <= max;
}

void LoadStatements(TCorpusTables& tables) {
    for (const QStringList& cells :
         TableRows(QStringLiteral("corpus_files.tsv"), tables.Problems)) {
        if (cells.size() != 7) {
            tables.Problems << QStringLiteral("corpus_files.tsv: 7 cells expected: ") +
                                   cells.join(QLatin1Char('|'));
            continue;
        }
        TCorpusStatement s;
        s.Path = cells[0];
        s.Note = cells[6];
        // An unreadable file keeps only its path and note; its other cells are not checked.
        if (cells[1] == QLatin1String("unreadable")) {
            s.Readable = false;
            tables.Statements.append(s);
            continue;
        }
        s.From = IsoDate(cells[2]);
        s.To = IsoDate(cells[3]);
        bool undatedOk = false, accountsOk = false;
        s.Undated = cells[4].toInt(&undatedOk);
        s.Accounts = cells[5].toInt(&accountsOk);
        // Every cell must parse, the period must not run backwards and at least one account is
        // required. Otherwise the whole line is reported and dropped.
        if (!ReadRowCount(cells[1], s.MinRows, s.MaxRows) || !s.From.isValid() || !s.To.isValid() ||
            s.To < s.From || !undatedOk || !accountsOk || s.Accounts < 1) {
            tables.Problems << QStringLiteral("corpus_files.tsv: unreadable line: ") +
                                   cells.join(QLatin1Char('|'));
            continue;
        }
        tables.Statements.append(s);
    }
}

void LoadFacts(TCorpusTables& tables) {
    for (const QStringList& cells :
         TableRows(QStringLiteral("corpus_facts.tsv"), tables.Problems)) {
        TCorpusFact f;
        bool ok = cells.size() == 5;
        if (ok) {
            f.Path = cells[0];
            f.Row = cells[1];
            // The dates cell may hold several dates joined by '|', for example
            // "2024-01-02|2024-02-01"; a match on any one of them is enough.
            for (const QString& d : cells[2].split(QLatin1Char('|'))) {
                // "today" becomes an invalid QDate, which Matches reads as the day of the run.
                const QDate date = d == kToday ? QDate() : IsoDate(d);
                ok = ok && (d == kToday || date.isValid());
                f.Dates.append(date);
            }
            f.Amount = NormalisedAmount(cells[3]);
            f.Text = cells[4].simplified();
            // An amount that NormalisedAmount rejects makes the whole line unreadable, even when
            // its dates are valid.
            ok = ok && !f.Amount.isEmpty();
        }
        if (!ok) {
            tables.Problems << QStringLiteral("corpus_facts.tsv: unreadable line: ") +
                                   cells.join(QLatin1Char('|'));
            continue;
        }
        tables.Facts.append(f);
    }
}

void LoadKnownFaults(TCorpusTables& tables) {
    for (const QStringList& cells :
         TableRows(QStringLiteral("corpus_known_faults.tsv"), tables.Problems)) {
        if (cells.size() != 2 || cells[1].trimmed().isEmpty()) {
            tables.Problems << QStringLiteral("corpus_known_faults.tsv: a file and a reason "
                                              "expected: ") +
                                   cells.join(QLatin1Char('|'));
            continue;
        }
        // A path listed twice is reported, but it is still inserted, so the later reason replaces
        // the earlier one.
        if (tables.KnownFaults.contains(cells[0]))
            tables.Problems << QStringLiteral("corpus_known_faults.tsv: twice: ") + cells[0];
        tables.KnownFaults.insert(cells[0], cells[1]);
    }
}

// The calendar day ofxparse read ("2024-01-02 13:00:00").
QDate DayOf(const OfxTransaction& t) {
    // The first ten characters are taken, so "2024-01-02 13:00:00" gives 2024-01-02 and the time
    // of day is ignored.
    return IsoDate(t.Date.left(10));
}

// Accents dropped ('DÉPÔT' -> 'DEPOT'): the default output writes plain ASCII.
QString Folded(const QString& text) {
    QString folded;
    // NFKD splits 'É' into 'E' and a combining accent; the loop then drops the accent.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD))
        if (!c.isMark())
            folded += c;
    return folded.simplified();
}

QString Words(const OfxTransaction& t) {
    // simplified() collapses the runs of spaces, so "cafe  noir" with an empty memo becomes "cafe
    // noir".
    return (t.Payee + QLatin1Char(' ') + t.Memo).simplified();
}

bool Matches(const TCorpusFact& fact, const OfxTransaction& t, const QDate& runDate) {
    // Both sides are normalised, so a written "-1234.50" matches the fact "-1234.5". A reversed
    // sign does not match.
    if (NormalisedAmount(t.Amount) != fact.Amount)
        return false;
    const QDate day = DayOf(t);
    bool dateFits = false;
    for (const QDate& d : fact.Dates)
        dateFits = dateFits || (d.isValid() ? day == d : day == runDate);
    // An empty fact text is contained in any string, so the words are not checked for that fact.
    return dateFits && Folded(Words(t)).contains(Folded(fact.Text), Qt::CaseInsensitive);
}

QString FactText(const TCorpusFact& f) {
    QStringList dates;
    for (const QDate& d : f.Dates)
        dates << (d.isValid() ? d.toString(Qt::ISODate) : kToday);
    // For example: debit (2024-01-02|2024-02-01 -1234.5 "CAFÉ Noir").
    return QStringLiteral("%1 (%2 %3 \"%4\")")
        .arg(f.Row, dates.join(QLatin1Char('|')), f.Amount, f.Text);
}

} // namespace

TCorpusTables LoadCorpusTables() {
    TCorpusTables tables;
    LoadStatements(tables);
    LoadFacts(tables);
    LoadKnownFaults(tables);
    return tables;
}

// Accepts an optional sign, digits, and an optional point with digits; a comma, a letter or a bare
// sign yields an empty string.
QString NormalisedAmount(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return QString();
    QString whole = m.captured(2);
    // Leading zeros are stripped but one digit is always kept, so "007" becomes "7" and "000"
    // becomes "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // A number with no whole part, such as ".46", gets a leading "0" and becomes "0.46".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString fraction = m.captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString result = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // The minus is kept only when the result is not zero, so "-0.0" becomes "0".
    if (m.captured(1) == QLatin1String("-") && result != QLatin1String("0"))
        result.prepend(QLatin1Char('-'));
    return result;
}

QStringList StatementFaults(const TCorpusStatement& statement, const QList<TCorpusFact>& facts,
                            const OfxReadBack& read, const QDate& runDate) {
    QStringList faults;
    const int count = CountTransactions(read);
    // The message gives one count when the range is a single number, otherwise "27 to 30".
    if (count < statement.MinRows || count > statement.MaxRows)
        faults << QStringLiteral("%1 transactions written, the statement holds %2")
                      .arg(count)
                      .arg(statement.MinRows == statement.MaxRows
                               ? QString::number(statement.MinRows)
                               : QStringLiteral("%1 to %2")
                                     .arg(statement.MinRows)
                                     .arg(statement.MaxRows));
    // Each own account an account of its own: statements of one account (several
    // runs of its rows) count once.
    QStringList accounts;
    for (const OfxAccount& account : read.Accounts) {
        // Accounts are counted by type and id together, so several runs of rows for one account
        // count once.
        const QString key = account.Type + QLatin1Char(' ') + account.AccountId;
        if (!accounts.contains(key))
            accounts << key;
    }
    if (accounts.size() != statement.Accounts)
        faults << QStringLiteral("%1 account(s) written (%2), the statement holds %3")
                      .arg(accounts.size())
                      .arg(accounts.join(QStringLiteral(", ")))
                      .arg(statement.Accounts);
    int datedToday = 0;
    QStringList outside;
    for (const OfxAccount& account : read.Accounts) {
        for (const OfxTransaction& t : account.Transactions) {
            const QDate day = DayOf(t);
            // A day inside the period never uses up the allowance for undated rows.
            if (day >= statement.From && day <= statement.To)
                continue;
            // The counter goes up only for rows dated on runDate. With Undated 1, the first such
            // row passes and the second is reported.
            if (day == runDate && ++datedToday <= statement.Undated)
                continue;
            outside << QStringLiteral("%1 %2 \"%3\"").arg(t.Date.left(10), t.Amount, Words(t));
        }
    }
    // DTSTART and DTEND: the period of the transactions the statement holds.
    for (const OfxAccount& account : read.Accounts) {
        bool inside = true;
        for (const QString& bound : {account.StartDate, account.EndDate}) {
            // An empty bound is accepted. The run day is accepted only when the statement has
            // undated rows.
            const QDate day = IsoDate(bound.left(10));
            inside = inside && (bound.isEmpty() || (day >= statement.From && day <= statement.To) ||
                                (statement.Undated > 0 && day == runDate));
        }
        if (!inside)
            faults << QStringLiteral("statement of %1 runs from %2 to %3, outside %4 to %5")
                          .arg(account.AccountId, account.StartDate.left(10),
                               account.EndDate.left(10), statement.From.toString(Qt::ISODate),
                               statement.To.toString(Qt::ISODate));
    }
    // Every row outside the period is counted, but at most five are quoted in the message.
    if (!outside.isEmpty())
        faults << QStringLiteral("%1 transaction(s) dated outside %2 to %3: %4")
                      .arg(outside.size())
                      .arg(statement.From.toString(Qt::ISODate), statement.To.toString(Qt::ISODate),
                           outside.mid(0, 5).join("; "));
    for (const TCorpusFact& fact : facts) {
        // Only the facts of this statement's path are checked; a fact may be found in any of its
        // accounts.
        if (fact.Path != statement.Path)
            continue;
        bool found = false;
        for (const OfxAccount& account : read.Accounts)
            for (const OfxTransaction& t : account.Transactions)
                found = found || Matches(fact, t, runDate);
        if (!found)
            faults << QStringLiteral("not found: ") + FactText(fact);
    }
    return faults;
}

QString DescribeTransactions(const OfxReadBack& read) {
    QStringList lines;
    for (const OfxAccount& account : read.Accounts)
        for (const OfxTransaction& t : account.Transactions)
            lines << QStringLiteral("  %1 %2 %3 | %4 | %5")
                         .arg(account.AccountId, t.Date.left(10), t.Amount, t.Payee, t.Memo);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ledgrin::test
