#include "app/transaction_view_text.h"

#include "model/parsed_transaction.h"
#include "reading/date_helper.h"
#include "writing/transaction_view.h"

namespace ledgrin {

namespace {

QString CellText(QString cell) {
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return cell;
}

void AppendLine(QString& out, const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += u'\t';
        out += CellText(cells.at(i));
    }
    out += u'\n';
}

} // namespace

TSortKey SortKeyOfColumn(int column) {
    switch (column) {
    case 0:
        return TSortKey::RowNumber;
    case 1:
        return TSortKey::Date;
    case 2:
        return TSortKey::Amount;
    case 3:
        return TSortKey::Deposit;
    case 4:
        return TSortKey::Withdrawal;
    default:
        return TSortKey::Text;
    }
}

void SetShowDates(const QString& entry) {
    TParsedTransactionView::SetViewDateFormat(TDateHelper::NormalizeDateFormat(entry));
}

QString TransactionListText(const TTransactionList& list) {
    QString out;
    AppendLine(out, TParsedTransactionView::Header());
    QStringList cells;
    for (const TListRow& row : list.Rows()) {
        if (!row.Transaction)
            continue;
        TParsedTransactionView::Row(*row.Transaction, false, cells);
        AppendLine(out, cells);
    }
    return out;
}

} // namespace ledgrin
