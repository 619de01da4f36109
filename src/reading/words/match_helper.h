#pragma once

#include "reading/text/edit_buffer.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

// The one keyword matcher of statement reading: header keywords, balance and total
// rows, month names, description clean-up and hints all go through it.
//
// Values and keywords are compared after a normalisation that ignores letter case,
// spaces, dots and most punctuation: 'Transaction Date' is tested as TRANSACTIONDATE.
// Keyword lists are comma texts, usually one double-quoted keyword per entry:
// "DATE","POST". Each keyword list is parsed once per thread and kept (the lists
// are constant tables); never throws; values of cell size need no heap.
class TMatchHelper {
public:
    TMatchHelper() = delete;

    // True when the normalised `value` matches one of the keywords: equals it when
    // `hasToBeExact`, else contains it (at the very start when `hasToStartWith`).
    // A non-empty `extraValue`, upper-cased, is tried as one more keyword. Keywords
    // lose only spaces and dots, so a keyword holding other removed punctuation
    // ("CHEQUE/DEBIT") never matches; an empty keyword never matches.
    static bool Match(QStringView value, QStringView matchesAsString, bool hasToBeExact,
                      bool hasToStartWith, QStringView extraValue = {});
    static bool Match(const QString& value, const QString& matchesAsString, bool hasToBeExact,
                      bool hasToStartWith, const QString& extraValue = QString()) {
        return Match(QStringView(value), QStringView(matchesAsString), hasToBeExact, hasToStartWith,
                     QStringView(extraValue));
    }

    // The index of the first entry of `list` that matches, or -1.
    // An entry is skipped when `excludeList` holds it (ignoring case) or when it
    // contains (starts with, if `negativeMatchStart`) a keyword of `negativeMatch`.
    // 'Amount #2' is tested as AMOUNT. Unless `dry`, the matched entry, upper-cased,
    // is added to `excludeList`, so repeated calls hand out each entry once.
    static int MatchList(const QStringList& list, QStringView matchesAsString, bool hasToBeExact,
                         bool hasToStartWith, QStringView extraValue = {},
                         QStringList* excludeList = nullptr, QStringView negativeMatch = {},
                         bool negativeMatchStart = false, bool dry = false);

    // Match for a value already passed through NormalizeValue, so a value tried
    // against several lists is normalised once.
    static bool MatchNormalized(QStringView normalized, QStringView matchesAsString,
                                bool hasToBeExact, bool hasToStartWith);

    // The entries of a keyword list as Match compares them (without spaces and dots,
    // upper-cased), for callers that try one list on every row.
    static QStringList KeywordEntries(QStringView matchesAsString);

    // The value as Match compares it: 'Date of transaction' gives DATEOFTRANSACTION.
    static QString NormalizeValue(QStringView value);
    static void NormalizeValue(QStringView value, EditBuffer& out);

    // The first `count` characters of NormalizeValue(value) (fewer when it is
    // shorter) written to `head`, without normalising the rest: 'Opening balance'
    // gives OPEN for 4. Answers how many were written, or -1 when a character
    // from U+0080 up stands before they are complete (its upper case needs the
    // full conversion). `count` is at most kMaxNormalizedHead: up to there no
    // 'payment s' mark can reach into the head (it follows PAYMENT). Never
    // allocates.
    static constexpr qsizetype kMaxNormalizedHead = 7;
    static qsizetype NormalizedHead(QStringView value, char16_t* head, qsizetype count);
};

} // namespace ledgrin
