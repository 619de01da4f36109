#pragma once

#include <QStringList>

namespace ledgrin {

// Word lists of the description clean-up, in the order they are applied.

// Keywords that introduce a check number ("CHECK 1234", "CHQ 0045").
const QStringList& CheckKeywords();

// Texts replaced by a space before a check number is looked for.
const QStringList& CheckNumberNoise();

// Bank phrases in front of the payee: each is cut together with the codes,
// numbers, dates and times that follow it ("POS PURCHASE 0412 12:31 ").
const QStringList& PayeePrefixes();

// Payment phrases removed (ignoring case) before the date ends are looked at.
const QStringList& DescriptionNoisePhrases();

// Transaction words removed (ignoring case) wherever they stand in a payee,
// before and after the conditional removal of "PURCHASE".
const QStringList& PayeeNoiseWords();
const QStringList& PayeeNoiseWordsAfterPurchase();

} // namespace ledgrin
