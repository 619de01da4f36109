// Assigning columns from header texts: MatchHeaderColumns.
#include "reading/recognition/column_recognition.h"

#include "reading/profiles/column_roles.h"
#include "reading/recognition/column_keywords.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/recognition/header_rules.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <array>
#include <optional>

namespace ledgrin {

namespace {

// A role's column is kept under the role's keyword table; the date column, whose
// table changes with the pass, under DateExact.
constexpr TColumnKeywords kDate = TColumnKeywords::DateExact;

// Roles matched with one table in every pass, after date, in this order; amount
// and check have extra conditions.
constexpr TColumnKeywords kCreditDebit[] = {TColumnKeywords::Credit, TColumnKeywords::Debit};
constexpr TColumnKeywords kAfterCheck[] = {
    TColumnKeywords::Payee,       TColumnKeywords::Memo,
    TColumnKeywords::Balance,     TColumnKeywords::Currency,
    TColumnKeywords::AccountType, TColumnKeywords::Address,
    TColumnKeywords::BankID,      TColumnKeywords::Gross,
    TColumnKeywords::Fee,         TColumnKeywords::Indicator,
    TColumnKeywords::Cleared,     TColumnKeywords::Reference,
    TColumnKeywords::Reimbursed,  TColumnKeywords::InvestmentAction,
    TColumnKeywords::Price,       TColumnKeywords::SecurityName,
    TColumnKeywords::Quantity,    TColumnKeywords::Commission,
    TColumnKeywords::Transferred, TColumnKeywords::InventoryItem,
    TColumnKeywords::Ticker,
};

// The role each keyword table's column takes in the mapping. The money columns
// and the Gross/Fee split are stored apart: their roles depend on each other.
struct THeaderRole {
    TColumnKeywords keywords;
    TColumnRole role;
};
constexpr THeaderRole kHeaderRoles[] = {
    {kDate, TColumnRole::Date},
    {TColumnKeywords::Memo, TColumnRole::Memo},
    {TColumnKeywords::Check, TColumnRole::Check},
    {TColumnKeywords::Reference, TColumnRole::Reference},
    {TColumnKeywords::AccountType, TColumnRole::AccountType},
    {TColumnKeywords::Address, TColumnRole::Address},
    {TColumnKeywords::Cleared, TColumnRole::Cleared},
    {TColumnKeywords::Reimbursed, TColumnRole::Reimbursed},
    {TColumnKeywords::InvestmentAction, TColumnRole::InvestmentAction},
    {TColumnKeywords::SecurityName, TColumnRole::SecurityName},
    {TColumnKeywords::Price, TColumnRole::Price},
    {TColumnKeywords::Quantity, TColumnRole::Quantity},
    {TColumnKeywords::Commission, TColumnRole::Commission},
    {TColumnKeywords::Transferred, TColumnRole::AmountTransferred},
    {TColumnKeywords::Currency, TColumnRole::Currency},
    {TColumnKeywords::BankID, TColumnRole::BankID},
    {TColumnKeywords::Indicator, TColumnRole::ColumnType},
    {TColumnKeywords::Balance, TColumnRole::Balance},
    {TColumnKeywords::Payee, TColumnRole::Name},
    {TColumnKeywords::InventoryItem, TColumnRole::InvItem},
    {TColumnKeywords::Ticker, TColumnRole::Ticker},
};

enum class TPass { Exact, StartsWith, Contains };

// One run of header matching: the column found for each role, and the columns
// already taken (upper case), which are never offered again.
class THeaderMatcher {
public:
    THeaderMatcher(const QStringList& names, const THeaderRules* options)
        : names_(names), options_(options) {
        if (!options_)
            return;
        // An indicator column decided from its header and cells is nobody else's.
        if (!options_->indicators.isEmpty())
            found(TColumnKeywords::Indicator) = options_->indicators.first();
        for (const QString& name : options_->indicators)
            taken_.append(name.toUpper());
        for (const QString& name : options_->noRole)
            taken_.append(name.toUpper());
    }

    void runPass(TPass pass) {
        pass_ = pass;
        // Columns such as 'Debit Card No.' only leave the race.
        TMatchHelper::MatchList(names_, ColumnKeywords(TColumnKeywords::HeaderExclusions), exact(),
                                startsWith(), {}, &taken_);

        const TColumnKeywords dateTable = pass == TPass::Exact ? TColumnKeywords::DateExact
                                          : pass == TPass::StartsWith
                                              ? TColumnKeywords::DateStartsWith
                                              : TColumnKeywords::DateContains;
        // 'Transaction Date Amount' is no date column.
        find(kDate, dateTable, ColumnKeywords(TColumnKeywords::DateExclusions));
        for (TColumnKeywords role : kCreditDebit)
            find(role, role);
        if (found(TColumnKeywords::Credit).isEmpty() && found(TColumnKeywords::Debit).isEmpty())
            find(TColumnKeywords::Amount, TColumnKeywords::Amount);
        // 'Account Number' is never the check column.
        find(TColumnKeywords::Check, TColumnKeywords::Check,
             ColumnKeywords(TColumnKeywords::CheckExclusions));
        for (TColumnKeywords role : kAfterCheck)
            find(role, role);
    }

    // For the roles the literal passes left empty: their own tables and the folded
    // word tables of more languages, compared after folding ('Tranzakció dátuma'
    // contains DATUM, 'Empfaenger' is 'Empfänger'); whole headers first, then
    // headers that contain a word.
    void runMoreWords() {
        if (!options_ || !options_->moreWords)
            return;
        for (bool whole : {true, false}) {
            // Booking dates only as contained words: 'Tranzakció dátuma' further
            // left still wins over 'Könyvelés dátuma'.
            findFolded(kDate, whole ? TColumnKeywords::DateExact : TColumnKeywords::DateContains,
                       whole ? std::nullopt : std::optional(TFoldedKeywords::BookingDate), whole);
            if (found(TColumnKeywords::Amount).isEmpty()) {
                findFolded(TColumnKeywords::Credit, TColumnKeywords::Credit,
                           TFoldedKeywords::Credit, whole);
                findFolded(TColumnKeywords::Debit, TColumnKeywords::Debit, TFoldedKeywords::Debit,
                           whole);
            }
            if (found(TColumnKeywords::Credit).isEmpty() && found(TColumnKeywords::Debit).isEmpty())
                findFolded(TColumnKeywords::Amount, TColumnKeywords::Amount,
                           TFoldedKeywords::Amount, whole);
            findFolded(TColumnKeywords::Payee, TColumnKeywords::Payee, TFoldedKeywords::Payee,
                       whole);
            findFolded(TColumnKeywords::Memo, TColumnKeywords::Memo, TFoldedKeywords::Memo, whole);
        }
    }

    const QString& found(TColumnKeywords role) const { return found_[size_t(role)]; }
    QString& found(TColumnKeywords role) { return found_[size_t(role)]; }

private:
    bool exact() const { return pass_ == TPass::Exact; }
    bool startsWith() const { return pass_ == TPass::StartsWith; }

    void find(TColumnKeywords role, TColumnKeywords keywords, const QString& negative = QString()) {
        QString& slot = found(role);
        if (!slot.isEmpty())
            return;
        const QStringList* banned = options_ ? options_->bannedFor(role) : nullptr;
        if (!banned) {
            const int at = TMatchHelper::MatchList(names_, ColumnKeywords(keywords), exact(),
                                                   startsWith(), {}, &taken_, negative, false);
            if (at >= 0)
                slot = names_.at(at);
            return;
        }
        // Banned columns are skipped for this role only; they stay free for others.
        QStringList excluded = taken_ + *banned;
        const int at = TMatchHelper::MatchList(names_, ColumnKeywords(keywords), exact(),
                                               startsWith(), {}, &excluded, negative, false, true);
        if (at >= 0) {
            slot = names_.at(at);
            taken_.append(slot.toUpper());
        }
    }

    bool isTaken(const QString& name) const { return taken_.contains(name, Qt::CaseInsensitive); }

    void findFolded(TColumnKeywords role, TColumnKeywords literal,
                    std::optional<TFoldedKeywords> more, bool wholeHeaderOnly) {
        QString& slot = found(role);
        if (!slot.isEmpty())
            return;
        const QStringList* banned = options_->bannedFor(role);
        for (const QString& name : names_) {
            if (isTaken(name) || (banned && banned->contains(name, Qt::CaseInsensitive)))
                continue;
            // 'Transaction Date Amount' is no date column here either.
            if (role == kDate &&
                TMatchHelper::Match(name, ColumnKeywords(TColumnKeywords::DateExclusions), false,
                                    false))
                continue;
            const QString folded = FoldHeaderText(name);
            if (MatchesFoldedKeywords(folded, literal, wholeHeaderOnly) ||
                (more && MatchesFoldedKeywords(folded, *more, wholeHeaderOnly))) {
                slot = name;
                taken_.append(name.toUpper());
                return;
            }
        }
    }

    const QStringList& names_;
    const THeaderRules* options_;
    QStringList taken_;
    TPass pass_ = TPass::Exact;
    std::array<QString, size_t(TColumnKeywords::HeaderLineVocabulary) + 1> found_;
};

} // namespace

namespace {

void storeRoles(THeaderMatcher& matcher, TCSVConfig& config, THeaderMoneySource* source) {
    // A lone 'Withdrawals' column holds signed amounts.
    QString& credit = matcher.found(TColumnKeywords::Credit);
    QString& debit = matcher.found(TColumnKeywords::Debit);
    QString& amount = matcher.found(TColumnKeywords::Amount);
    if (source)
        source->amount = TColumnKeywords::Amount;
    if (amount.isEmpty() && (credit.isEmpty() != debit.isEmpty())) {
        if (source)
            source->amount = credit.isEmpty() ? TColumnKeywords::Debit : TColumnKeywords::Credit;
        amount = credit.isEmpty() ? debit : credit;
        credit.clear();
        debit.clear();
    }

    for (const THeaderRole& header : kHeaderRoles)
        RoleField(config, header.role) = matcher.found(header.keywords);
    config.AmountField = amount;
    config.AmountInField = credit;
    config.AmountOutField = debit;
    // 'Gross' and 'Fee' together split a payment into its two parts.
    if (!matcher.found(TColumnKeywords::Gross).isEmpty() &&
        !matcher.found(TColumnKeywords::Fee).isEmpty()) {
        config.Split1Field = matcher.found(TColumnKeywords::Gross);
        config.Split2Field = matcher.found(TColumnKeywords::Fee);
    }
}

} // namespace

void MatchHeaderColumns(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config) {
    ResetCSVConfigColumns(config, config);
    if (lines.isEmpty())
        return;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);

    THeaderMatcher matcher(names, nullptr);
    for (TPass pass : {TPass::Exact, TPass::StartsWith, TPass::Contains})
        matcher.runPass(pass);
    storeRoles(matcher, config, nullptr);
}

void MatchHeaderColumns(const QStringList& names, TCSVConfig& config, const THeaderRules& rules,
                        THeaderMoneySource* source) {
    ResetCSVConfigColumns(config, config);
    THeaderMatcher matcher(names, &rules);
    for (TPass pass : {TPass::Exact, TPass::StartsWith, TPass::Contains})
        matcher.runPass(pass);
    matcher.runMoreWords();
    storeRoles(matcher, config, source);
}

} // namespace ledgrin
