#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/recognition/column_keywords.h"

#include <QString>
#include <QStringList>

#include <map>

namespace ledgrin {

// What header matching may do beyond the literal keyword rules. A default value
// asks for the literal rules alone (MatchHeaderColumns).
struct THeaderRules {
    // Columns a role may not take (a date column that holds no dates), by the
    // keyword table of the role; they stay free for every other role.
    std::map<TColumnKeywords, QStringList> bans;
    // Columns whose header and data make them the debit/credit indicator: the
    // leftmost one takes the role before any other role is matched.
    QStringList indicators;
    // Columns that receive no role at all (an indicator header over empty cells).
    QStringList noRole;
    // The folded word tables (reading/recognition/folded_keywords.h) fill the roles the literal
    // tables left empty: date, amount or credit/debit, payee, memo.
    bool moreWords = false;

    const QStringList* bannedFor(TColumnKeywords role) const {
        const auto it = bans.find(role);
        return it == bans.end() ? nullptr : &it->second;
    }
};

// Which keyword table gave each money role: a lone debit column becomes the amount
// column, and a ban must name the table that chose it.
struct THeaderMoneySource {
    TColumnKeywords amount = TColumnKeywords::Amount;
};

// Header matching of `names` under `rules` into `config` (roles reset first, as
// MatchHeaderColumns does). With default rules the result equals MatchHeaderColumns.
void MatchHeaderColumns(const QStringList& names, TCSVConfig& config, const THeaderRules& rules,
                        THeaderMoneySource* source = nullptr);

} // namespace ledgrin
