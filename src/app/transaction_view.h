#pragma once

#include "model/parsed_transaction.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledgrin {

// The columns of the transaction list: their titles in order, which of them
// are right-aligned, and the text of each cell of a transaction's row.
//
// The column set and the right-aligned set are built on first request, with
// titles in the language of that moment, and kept for the process. The view
// formats start as 'MM"/"DD"/"YYYY' and ",0.00;-,0.00" (see
// app/view_format.h); numbers use the separators of the locale.
class TParsedTransactionView {
public:
    // The 32 column titles, in order.
    static const QStringList& Header();
    // Titles of the columns shown right-aligned.
    static const QStringList& RightColumns();

    // Clears `existingRow` and fills it with the cell text of every column,
    // in order. Both kinds of row (`output` true or false) use the view formats.
    static void Row(const TParsedTransaction& T, bool output, QStringList& existingRow);
    static QStringList Row(const TParsedTransaction& T, bool output = false);
    // The cell text of column N (from 0); empty outside the columns.
    static QString ColumnValue(const TParsedTransaction& T, int N);

    static void SetViewDateFormat(const QString& pattern);
    static void SetViewAmountFormat(const QString& pattern);
    static QString ViewDateFormat();
    static QString ViewAmountFormat();

    // How a title is translated: the window's translation key (0 for none) and
    // the built-in title give the text shown. Install before the first Header.
    using TTitleTranslator = std::function<QString(int key, const QString& builtIn)>;
    static void SetTitleTranslator(TTitleTranslator translator);
    // Drops the titles built so far: the next Header and RightColumns build
    // them again through the translator (the window's change of language).
    static void RebuildTitles();
    // The locale whose separators and names the cells use (the system's unless set).
    static void SetLocale(const QLocale& locale);

    // Drops the built sets and returns formats, translator and locale to their
    // start (tests).
    static void Reset();
};

} // namespace ledgrin
