#pragma once

#include <QString>

namespace ledgrin {

// Word lists of the row rules that go beyond the literal row conversion, each a
// comma text of quoted keywords for TMatchHelper::Match (which ignores case,
// spaces and punctuation, so "SALDO" also finds 'S A L D O' and '|SALDO FINALE').

// Descriptions of balance rows ('SALDO INIZIALE', 'Saldo końcowe', 'Ending balance'),
// matched at the start of a row's memo or payee.
const QString& BalanceRowPhrases();

// Descriptions of the turnover rows that sum a statement's debits or credits
// ('Apyvarta', 'Turnover'), matched at the start of a row's memo or payee.
const QString& TotalRowPhrases();

// First words of a statement's footer that sums its rows ('Totale movimenti',
// 'Total:', 'Summe', 'Razem', 'Celkem'), matched exactly against the first word of
// a row that has no date.
const QString& FooterTotalWords();

// Headers of a column that tells a row's state ('State', 'Status', 'Estado', 'Stav'),
// matched exactly.
const QString& StatusColumnHeaders();

// States of a row that never moved money ('REVERTED', 'DECLINED'), matched exactly.
const QString& FailedStatusValues();

// Words of a card statement's payment or refund rows ('PAYMENT - THANK YOU',
// 'AUTOPAY', 'ESTORNO'), matched anywhere in the description.
const QString& CardPaymentWords();

// Headers of a column of fees taken with the amount ('Fee', 'Fees', 'Gebühr'),
// matched exactly.
const QString& LoneFeeHeaders();

} // namespace ledgrin
