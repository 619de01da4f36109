#include "reading/recognition/account_columns.h"

#include "reading/reading_context.h"

#include "reading/recognition/column_checks.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/text/reading_limits.h"

#include <QSet>

namespace ledgrin {

namespace {

bool sameColumn(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the column has a role other than the payee or the memo, which a column
// headed by an account word gives up: 'Account Name' matched 'name', and a memo
// guessed from the longest text.
bool hasOtherRole(const TCSVConfig& config, const QString& name) {
    QStringList mapped;
    GetMappedColumnNames(config, mapped);
    if (!mapped.contains(name, Qt::CaseInsensitive))
        return false;
    return !sameColumn(config.NameField, name) && !sameColumn(config.MemoField, name);
}

// Accounts a header that names the own account may list without each coming back:
// a statement of two rows from two accounts.
constexpr qsizetype kFewAccounts = 3;

// Whether the given columns name several own accounts: every row names one, and
// each account comes back on other rows, or, under a header that names the own
// account, there are only a few. A column of the other party's account numbers
// ('Kontonummer' beside 'BLZ' after the payee) is empty on some rows or differs
// on nearly every row.
bool nameSeveralAccounts(const TColumnSample& sample, const QList<qsizetype>& columns,
                         const QList<qsizetype>& money, bool ownAccountHeader) {
    QSet<QString> accounts;
    qsizetype rows = 0;
    for (qsizetype r = 0; r < sample.rowCount(); ++r) {
        // 'Date downloaded 12/03/2025 3:00 pm' below the rows moves no money.
        bool moves = false;
        for (qsizetype c : money)
            moves = moves || !sample.cell(r, c).isEmpty();
        if (!moves)
            continue;
        ++rows;
        QString key;
        for (qsizetype c : columns) {
            const QString cell = sample.cell(r, c);
            if (cell.isEmpty())
                return false;
            key += cell.toUpper() + QLatin1Char('\n');
        }
        accounts.insert(key);
    }
    if (accounts.size() < 2)
        return false;
    return accounts.size() * 2 <= rows || (ownAccountHeader && accounts.size() <= kFewAccounts);
}

} // namespace

void RecogniseAccountColumns(TReadingContext& context, const TSourceLines& lines,
                             TCSVConfig& config) {
    if (lines.isEmpty() || !config.CHasHeader || !config.AccountField.isEmpty() ||
        !config.AccountIDField.isEmpty())
        return;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    QString number, name;
    bool ownNumber = false;
    for (const QString& column : names) {
        if (column.isEmpty() || hasOtherRole(config, column))
            continue;
        const QString folded = FoldHeaderText(column);
        const bool own = MatchesFoldedKeywords(folded, TFoldedKeywords::OwnAccount, true);
        if (number.isEmpty() &&
            (own || MatchesFoldedKeywords(folded, TFoldedKeywords::AccountNumber, true))) {
            number = column;
            ownNumber = own;
        } else if (name.isEmpty() &&
                   MatchesFoldedKeywords(folded, TFoldedKeywords::AccountName, true)) {
            name = column;
        }
    }
    if (number.isEmpty() && name.isEmpty())
        return;
    const TColumnSample sample(context.Dates, lines, config, names);
    QList<qsizetype> columns;
    for (const QString& column : {number, name})
        if (!column.isEmpty())
            columns.append(sample.column(column));
    QList<qsizetype> money;
    for (const QString* field :
         {&config.AmountField, &config.AmountInField, &config.AmountOutField})
        if (!field->isEmpty())
            money.append(sample.column(*field));
    // An account name is the own account's; a bare number may be the other party's.
    if (!nameSeveralAccounts(sample, columns, money, ownNumber || !name.isEmpty()))
        return;
    config.AccountIDField = number.isEmpty() ? name : number;
    config.AccountField = name;
    for (QString* field : {&config.NameField, &config.MemoField})
        if (sameColumn(*field, number) || sameColumn(*field, name))
            field->clear();
}

} // namespace ledgrin
