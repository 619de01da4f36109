#include "reading/row_drop_check.h"

#include "model/parsed_transaction.h"
#include "model/text.h"
#include "reading/edit_buffer.h"
#include "reading/match_helper.h"
#include "reading/row_rule_words.h"

namespace ledgrin {

namespace {

// Every phrase begins with a letter once marks are gone ('|SALDO FINALE'): a
// number or a date never starts one, and a wide row of numbers is passed over
// without matching each cell.
bool startsWithLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
        if (c.isDigit())
            return false;
    }
    return false;
}

// Why a description names no transaction: "a balance row", "a total row", or empty.
QString phraseKind(const QString& text) {
    if (!startsWithLetter(text))
        return QString();
    EditBuffer normalized;
    TMatchHelper::NormalizeValue(text, normalized);
    if (TMatchHelper::MatchNormalized(normalized.view(), BalanceRowPhrases(), false, true))
        return QStringLiteral("a balance row");
    if (TMatchHelper::MatchNormalized(normalized.view(), TotalRowPhrases(), false, true))
        return QStringLiteral("a total row");
    return QString();
}

} // namespace

TRowDropCheck::TRowDropCheck(const QStringList& columnNames) {
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        if (TMatchHelper::Match(columnNames.at(i), StatusColumnHeaders(), true, false)) {
            FStatusColumn = i;
            break;
        }
    }
}

QString TRowDropCheck::Why(const TParsedTransaction& t, const QStringList& fields) const {
    if (FStatusColumn >= 0 && FStatusColumn < fields.size()) {
        const QString state = TrimText(fields.at(FStatusColumn));
        if (TMatchHelper::Match(state, FailedStatusValues(), true, false))
            return QStringLiteral("marked %1").arg(state);
    }
    if (t.Quantity() != 0)
        return QString();
    bool described = false;
    for (const QString& text : {t.RawMemo(), t.RawName()}) {
        if (text.isEmpty())
            continue;
        described = true;
        const QString kind = phraseKind(TrimText(text));
        if (!kind.isEmpty())
            return kind;
    }
    // ',07/02/2020,Opening balance,,,,"59 258,71"': the phrase stands in a column
    // of its own, and the row has no memo or payee.
    if (!described) {
        for (const QString& cell : fields) {
            const QString kind = phraseKind(TrimText(cell));
            if (!kind.isEmpty())
                return kind;
        }
    }
    return QString();
}

QString TRowDropCheck::Description(const TParsedTransaction& t, const QStringList& fields) {
    if (!t.RawMemo().isEmpty())
        return t.RawMemo();
    if (!t.RawName().isEmpty())
        return t.RawName();
    QString longest;
    for (const QString& cell : fields) {
        const QString text = TrimText(cell);
        if (text.size() > longest.size())
            longest = text;
    }
    return longest;
}

} // namespace ledgrin
