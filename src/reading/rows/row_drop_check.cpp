#include "reading/rows/row_drop_check.h"

#include "model/parsed_transaction.h"
#include "model/text.h"
#include "reading/rows/row_rule_words.h"
#include "reading/text/edit_buffer.h"
#include "reading/words/match_helper.h"

#include <algorithm>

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

// A phrase list as normalised values are compared with it, with the first
// characters of its phrases for a quick refusal.
class TPhraseList {
public:
    explicit TPhraseList(const QString& phrases) : FPhrases(TMatchHelper::KeywordEntries(phrases)) {
        for (const QString& phrase : FPhrases) {
            FLongest = std::max(FLongest, phrase.size());
            if (!FFirstChars.contains(phrase.front()))
                FFirstChars.append(phrase.front());
        }
    }
    qsizetype Longest() const { return FLongest; }
    bool StartsOne(QStringView value) const {
        if (value.isEmpty() || !FFirstChars.contains(value.front()))
            return false;
        return std::any_of(FPhrases.begin(), FPhrases.end(), [value](const QString& phrase) {
            return phrase.front() == value.front() && value.startsWith(phrase);
        });
    }

private:
    QStringList FPhrases;
    QString FFirstChars;
    qsizetype FLongest = 0;
};

// Why a description names no transaction: "a balance row", "a total row", or empty.
QString phraseKind(const QString& text) {
    if (!startsWithLetter(text))
        return QString();
    // Parsed once: these lists are tried on every row.
    static const TPhraseList balancePhrases(BalanceRowPhrases());
    static const TPhraseList totalPhrases(TotalRowPhrases());
    static const qsizetype longest = std::max(balancePhrases.Longest(), totalPhrases.Longest());
    // Only the start of a description can hold a phrase: a long memo is normalised
    // as far as the longest phrase reaches, unless that part shrinks too much.
    constexpr qsizetype kPrefix = 128;
    EditBuffer normalized;
    TMatchHelper::NormalizeValue(QStringView(text).first(std::min(text.size(), kPrefix)),
                                 normalized);
    if (text.size() > kPrefix && normalized.size() <= longest + 1)
        TMatchHelper::NormalizeValue(text, normalized);
    if (balancePhrases.StartsOne(normalized.view()))
        return QStringLiteral("a balance row");
    if (totalPhrases.StartsOne(normalized.view()))
        return QStringLiteral("a total row");
    return QString();
}

// The first word of a text: 'Totale movimenti' gives 'Totale', 'TOTAL:' 'TOTAL'.
QStringView firstWord(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && !text.at(start).isLetter())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    return text.mid(start, end - start);
}

bool hasDigit(QStringView text) {
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// A footer that sums the statement: no date (its date cell is empty or holds the
// word itself, 'Total:,,123.45'), and a description that begins with a total word.
// A row whose date cell holds digits is a transaction with a date in a strange
// form, whatever its text.
bool isFooterTotal(const TParsedTransaction& t, const QStringList& fields) {
    if (t.Date() != 0 || hasDigit(t.RawDate()))
        return false;
    bool described = false;
    for (const QString& text : {t.RawDate(), t.RawMemo(), t.RawName()}) {
        const QStringView word = firstWord(text);
        if (word.isEmpty())
            continue;
        described = true;
        if (TMatchHelper::Match(word, FooterTotalWords(), true, false))
            return true;
    }
    if (!described) {
        for (const QString& cell : fields)
            if (TMatchHelper::Match(firstWord(cell), FooterTotalWords(), true, false))
                return true;
    }
    return false;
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
    if (isFooterTotal(t, fields))
        return QStringLiteral("a total row");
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
