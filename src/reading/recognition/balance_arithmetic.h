#pragma once

#include <QList>
#include <QStringList>

namespace ledgrin {

// Which column of a file without a header is the amount, proved by a running
// balance beside it: from row to row the balance moves by the amount, whether
// the balance is written after the row or before it and whether the file runs
// oldest or newest first (ASN: 'balance before' 130.44, amount 223.77, the next
// row's 'balance before' 354.21).
struct TBalanceProof {
    qsizetype Amount = -1;     // the column proved to hold the amount, or -1
    qsizetype Balance = -1;    // the balance column that proves it
    bool BalanceAfter = false; // the balance is the one after the row's amount
};

// `rows` are the data rows' cells; `skipped` columns (the date) are never
// candidates, nor columns of amounts beyond the first kBalanceCandidateColumns. A proof needs at
// least kBalanceStepsNeeded steps between rows with both cells filled, nine in ten of which add up
// to the cent. Pure.
TBalanceProof ProveAmountByBalance(const QList<QStringList>& rows, const QList<qsizetype>& skipped);

inline constexpr int kBalanceStepsNeeded = 2;
// Columns of amounts looked at, from the left: every pair of them is tried, so a
// file of a thousand numeric columns costs no more than a statement.
inline constexpr int kBalanceCandidateColumns = 32;

} // namespace ledgrin
