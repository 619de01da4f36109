#pragma once

#include "model/parsed_transaction.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ledgrin {

// The columns of the transaction list and the list's display settings: the
// column titles in order, which of them are right-aligned, and the text of each
// cell of a transaction's row. One object per list (the session holds it).
//
// The column set and the right-aligned set are built on first request, with
// titles through the translator of that moment, and kept until RebuildTitles.
// The view formats start as 'MM"/"DD"/"YYYY' and ",0.00;-,0.00" (see
// app/view_format.h); numbers use the separators of the view's locale.
class TParsedTransactionView {
public:
    // The 32 column titles, in order.
    const QStringList& Header() const;
    // Titles of the columns shown right-aligned.
    const QStringList& RightColumns() const;

    // Clears `existingRow` and fills it with the cell text of every column,
    // in order. Both kinds of row (`output` true or false) use the view formats.
    void Row(const TParsedTransaction& T, bool output, QStringList& existingRow) const;
    QStringList Row(const TParsedTransaction& T, bool output = false) const;
    // The cell text of column N (from 0); empty outside the columns.
    QString ColumnValue(const TParsedTransaction& T, int N) const;

    void SetViewDateFormat(const QString& pattern) { FDateFormat = pattern; }
    void SetViewAmountFormat(const QString& pattern) { FAmountFormat = pattern; }
    const QString& ViewDateFormat() const { return FDateFormat; }
    const QString& ViewAmountFormat() const { return FAmountFormat; }

    // How a title is translated: the window's translation key (0 for none) and
    // the built-in title give the text shown. Install before the first Header.
    using TTitleTranslator = std::function<QString(int key, const QString& builtIn)>;
    void SetTitleTranslator(TTitleTranslator translator);
    // Drops the titles built so far: the next Header and RightColumns build
    // them again through the translator (the window's change of language).
    void RebuildTitles();
    // The locale whose separators and names the cells use (the system's unless set).
    void SetLocale(const QLocale& locale) { FLocale = locale; }

private:
    QString CellOf(const TParsedTransaction& T, int column) const;
    QString Translated(int key, const char* title) const;
    QString Amount(double value) const;

    QString FDateFormat = QStringLiteral("MM\"/\"DD\"/\"YYYY");
    QString FAmountFormat = QStringLiteral(",0.00;-,0.00");
    TTitleTranslator FTranslator;
    QLocale FLocale = QLocale::system();
    // Built on first request.
    mutable std::optional<QStringList> FHeader;
    mutable std::optional<QStringList> FRightColumns;
};

} // namespace ledgrin
