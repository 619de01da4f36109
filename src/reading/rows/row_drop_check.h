#pragma once

#include "model/packed_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace ledgrin {

class TParsedTransaction;

// Balance and status rows that the literal conversion keeps as transactions:
// 'SALDO INIZIALE' with a date and the balance as its amount, a card payment
// that a status column marks 'DECLINED'. Found by word lists (row_rule_words.h).
class TRowDropCheck {
public:
    // Finds the status column ('State', 'Status', 'Estado', 'Stav') among the
    // file's column names, if there is one.
    explicit TRowDropCheck(const QStringList& columnNames);

    // Why the converted row `t` (with its cells `fields`) is no transaction, in a
    // few words ('a balance row', 'a total row', 'marked DECLINED'); empty when
    // it is one. A row
    // with a quantity is a holding, never a balance row.
    QString Why(const TParsedTransaction& t, std::span<const QStringView> fields) const;

    // Whether a description (a memo, a payee, a lone cell) begins with a balance
    // or total phrase: "a balance row", "a total row", or empty. Looks at the
    // start of the text only, and refuses most texts from their first letters.
    static QString PhraseKind(QStringView text);
    // The same of a text seen in place (a memo), without making a string of it
    // unless it may begin a phrase.
    static QString PhraseKind(TTextView text);
    // The same, plainly: the whole text normalised and tried on every phrase.
    // Slower, and never used by the converter; tests compare the two.
    static QString PhraseKindReference(QStringView text);

    // The text that names the row to the user: its memo, else its payee, else
    // its longest cell.
    static QString Description(const TParsedTransaction& t, std::span<const QStringView> fields);

private:
    qsizetype FStatusColumn = -1;
};

} // namespace ledgrin
