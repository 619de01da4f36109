#include "app/transaction_view_text.h"

#include "app/transaction_view.h"
#include "model/parsed_transaction.h"
#include "reading/dates/date_helper.h"

#include <vector>

namespace ledgrin {

namespace {

QString CellText(QString cell) {
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return cell;
}

// The cells of the columns to show, tab-separated, and a line end.
void AppendLine(QString& out, const QStringList& cells, const std::vector<bool>& shown) {
    bool first = true;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (size_t(i) < shown.size() && !shown[size_t(i)])
            continue;
        if (!first)
            out += u'\t';
        first = false;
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
    case 15:
        return TSortKey::Balance;
    default:
        break;
    }
    // "Split 1", "Split Category 1", "Split 2", ...: the amounts by value.
    if (column >= 16 && column < 32 && (column - 16) % 2 == 0)
        return TSortKey(int(TSortKey::Split1) + (column - 16) / 2);
    return TSortKey::Text;
}

void SetShowDates(TShowDates display, TParsedTransactionView& view) {
    view.SetViewDateFormat(TDateHelper::NormalizeDateFormat(ShowDatesEntry(display)));
}

QString TransactionListText(const TTransactionList& list, const TParsedTransactionView& view) {
    const QStringList header = view.Header();
    // What a row without data shows: nothing, or a zero where a number stands
    // (the balance and split amounts of a file without such columns).
    const QStringList blank = view.Row(TParsedTransaction());
    QStringList cells;
    // A column empty in every row (no check numbers, no splits) is left out;
    // without rows every column stays, so the titles still say what is there.
    std::vector<bool> shown(size_t(header.size()), list.Rows().empty());
    for (const TListRow& row : list.Rows()) {
        if (!row.Transaction)
            continue;
        view.Row(*row.Transaction, false, cells);
        for (qsizetype i = 0; i < cells.size() && size_t(i) < shown.size(); ++i)
            if (!cells.at(i).isEmpty() && (i >= blank.size() || cells.at(i) != blank.at(i)))
                shown[size_t(i)] = true;
    }
    QString out;
    AppendLine(out, header, shown);
    for (const TListRow& row : list.Rows()) {
        if (!row.Transaction)
            continue;
        view.Row(*row.Transaction, false, cells);
        AppendLine(out, cells, shown);
    }
    return out;
}

} // namespace ledgrin
