/*
 * Finds the amount column and the running balance column of sampled rows. Every ordered pair of
 * amount-like columns is tested against four step rules: balance taken after or before the row,
 * with rows oldest or newest first. Candidates are the first kBalanceCandidateColumns non-skipped
 * columns whose cells are mostly amounts. A pair and rule win when enough row steps are checked,
 * at least nine in ten of them hold, enough held steps move the balance, and more steps hold than
 * for any earlier winner. Ties keep the first pair found.
 */
#include "reading/recognition/balance_arithmetic.h"

#include "reading/amounts/amount_helper.h"

#include <cmath>
#include <optional>
#include <vector>

namespace ledgrin {

namespace {

using TColumnValues = std::vector<std::optional<double>>;

// The column's cells as amounts; nothing when fewer than half of its filled
// cells are amounts or when no cell holds one.
std::optional<TColumnValues> amountsOf(const QList<QStringList>& rows, qsizetype column) {
    TColumnValues values;
    values.reserve(size_t(rows.size()));
    int filled = 0, amounts = 0;
    for (const QStringList& row : rows) {
        // A row too short for the column reads as an empty cell.
        const QString cell = column < row.size() ? row.at(column).trimmed() : QString();
        double value = 0;
        if (!cell.isEmpty()) {
            ++filled;
            if (TryStrToAmount(NormalizeAmountText(cell), value, true)) {
                ++amounts;
                values.emplace_back(value);
                continue;
            }
        }
        values.emplace_back(std::nullopt);
    }
    // For example, with 10 filled cells, 4 amounts give 8 < 10 and the column is rejected, while 5
    // amounts give 10 and it is kept.
    if (amounts == 0 || amounts * 2 < filled)
        return std::nullopt;
    return values;
}

bool sameCent(double a, double b) {
    // A half-cent tolerance absorbs the rounding of doubles, as when 100.10 + 0.20 is compared
    // with 100.30.
    return std::abs(a - b) < 0.005;
}

// The four ways a balance column B follows an amount column A from row i-1 to i.
enum class TStep { AfterOldestFirst, AfterNewestFirst, BeforeOldestFirst, BeforeNewestFirst };

// For example, under AfterOldestFirst a balance of 100 followed by 80, with A[i] = -20, holds
// because 100 + (-20) = 80.
bool stepHolds(TStep step, double a0, double a1, double b0, double b1) {
    switch (step) {
    case TStep::AfterOldestFirst: // B[i] = B[i-1] + A[i]
        return sameCent(b1, b0 + a1);
    case TStep::AfterNewestFirst: // B[i-1] = B[i] + A[i-1]
        return sameCent(b0, b1 + a0);
    case TStep::BeforeOldestFirst: // B[i] = B[i-1] + A[i-1]
        return sameCent(b1, b0 + a0);
    case TStep::BeforeNewestFirst: // B[i-1] = B[i] + A[i]
        return sameCent(b0, b1 + a1);
    }
    return false;
}

} // namespace

TBalanceProof ProveAmountByBalance(const QList<QStringList>& rows,
                                   const QList<qsizetype>& skipped) {
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    // Entries are indexed by column; a column stays empty when it is skipped, not amount-like, or
    // past the candidate limit.
    std::vector<std::optional<TColumnValues>> columns(static_cast<size_t>(width));
    int candidates = 0;
    for (qsizetype c = 0; c < width && candidates < kBalanceCandidateColumns; ++c) {
        if (skipped.contains(c))
            continue;
        columns[size_t(c)] = amountsOf(rows, c);
        if (columns[size_t(c)])
            ++candidates;
    }

    constexpr TStep kSteps[] = {TStep::AfterOldestFirst, TStep::AfterNewestFirst,
                                TStep::BeforeOldestFirst, TStep::BeforeNewestFirst};
    // If no pair passes, proof is returned as it was default-constructed.
    TBalanceProof proof;
    int bestSteps = 0;
    for (qsizetype a = 0; a < width; ++a) {
        if (!columns[size_t(a)])
            continue;
        const TColumnValues& amount = *columns[size_t(a)];
        for (qsizetype b = 0; b < width; ++b) {
            if (b == a || !columns[size_t(b)])
                continue;
            const TColumnValues& balance = *columns[size_t(b)];
            for (const TStep step : kSteps) {
                int steps = 0, held = 0, moving = 0;
                // A step where any of the four cells is not an amount is neither counted nor held
                // against the pair.
                for (size_t i = 1; i < amount.size(); ++i) {
                    if (!amount[i - 1] || !amount[i] || !balance[i - 1] || !balance[i])
                        continue;
                    ++steps;
                    if (stepHolds(step, *amount[i - 1], *amount[i], *balance[i - 1], *balance[i])) {
                        ++held;
                        // A balance that never moves and amounts of 0 prove nothing.
                        if (!sameCent(*balance[i - 1], *balance[i]))
                            ++moving;
                    }
                }
                // For example, 18 held out of 20 steps gives 180 >= 180 and passes, while 17 gives
                // 170 and fails. The strict > keeps the earlier winner on a tie.
                if (steps >= kBalanceStepsNeeded && held * 10 >= steps * 9 &&
                    moving >= kBalanceStepsNeeded && held > bestSteps) {
                    bestSteps = held;
                    proof.Amount = a;
                    proof.Balance = b;
                    // Both After rules mean the balance already includes the row's own amount.
                    proof.BalanceAfter =
                        step == TStep::AfterOldestFirst || step == TStep::AfterNewestFirst;
                }
            }
        }
    }
    return proof;
}

} // namespace ledgrin
