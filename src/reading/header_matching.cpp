// Assigning columns from header texts: MatchHeaderColumns.
#include "reading/column_recognition.h"

#include "reading/column_keywords.h"
#include "reading/column_names.h"
#include "reading/match_helper.h"

#include <array>

namespace ledgrin {

namespace {

// The roles header texts can give, in the order each pass looks for them.
enum class TRole {
    Date,
    Credit,
    Debit,
    Amount,
    Check,
    Payee,
    Memo,
    Balance,
    Currency,
    AccountType,
    Address,
    BankID,
    Gross,
    Fee,
    Indicator,
    Cleared,
    Reference,
    Reimbursed,
    InvestmentAction,
    Price,
    SecurityName,
    Quantity,
    Commission,
    Transferred,
    InventoryItem,
    Ticker,
    // Count is not a role: its value is the number of roles before it, which sizes found_.
    Count
};

// Pairs a role with the keyword table that finds its column.
struct TRoleKeywords {
    TRole role;
    TColumnKeywords keywords;
};

// Roles matched with one table in every pass, after date (whose table changes
// with the pass), in this order; amount and check have extra conditions.
constexpr TRoleKeywords kCreditDebit[] = {
    {TRole::Credit, TColumnKeywords::Credit},
    {TRole::Debit, TColumnKeywords::Debit},
};
// Each role here is tried in array order, after check. Because taken columns drop out of later
// searches, an earlier role gets the first pick of a header that several keyword tables could
// match.
constexpr TRoleKeywords kAfterCheck[] = {
    {TRole::Payee, TColumnKeywords::Payee},
    {TRole::Memo, TColumnKeywords::Memo},
    {TRole::Balance, TColumnKeywords::Balance},
    {TRole::Currency, TColumnKeywords::Currency},
    {TRole::AccountType, TColumnKeywords::AccountType},
    {TRole::Address, TColumnKeywords::Address},
    {TRole::BankID, TColumnKeywords::BankID},
    {TRole::Gross, TColumnKeywords::Gross},
    {TRole::Fee, TColumnKeywords::Fee},
    {TRole::Indicator, TColumnKeywords::Indicator},
    {TRole::Cleared, TColumnKeywords::Cleared},
    {TRole::Reference, TColumnKeywords::Reference},
    {TRole::Reimbursed, TColumnKeywords::Reimbursed},
    {TRole::InvestmentAction, TColumnKeywords::InvestmentAction},
    {TRole::Price, TColumnKeywords::Price},
    {TRole::SecurityName, TColumnKeywords::SecurityName},
    {TRole::Quantity, TColumnKeywords::Quantity},
    {TRole::Commission, TColumnKeywords::Commission},
    {TRole::Transferred, TColumnKeywords::Transferred},
    {TRole::InventoryItem, TColumnKeywords::InventoryItem},
    {TRole::Ticker, TColumnKeywords::Ticker},
};

// Sets how strict a pass is: the whole header equals a keyword, starts with one, or contains one.
// exact() and startsWith() turn the pass into the two flags MatchList takes, and both flags false
// mean Contains.
enum class TPass { Exact, StartsWith, Contains };

// One run of header matching: the column found for each role, and the columns
// already taken (upper case), which are never offered again.
class THeaderMatcher {
public:
    explicit THeaderMatcher(const QStringList& names) : names_(names) {}

    // Called once per pass, Exact first. found_ and taken_ carry over between calls, so a role
    // settled in a stricter pass keeps its column and a looser pass only fills roles that are
    // still empty.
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
        find(TRole::Date, dateTable, ColumnKeywords(TColumnKeywords::DateExclusions));
        for (const TRoleKeywords& entry : kCreditDebit)
            find(entry.role, entry.keywords);
        // Counts credit and debit columns from earlier passes too. Once any pass has found either
        // one, later passes no longer look for an amount column.
        if (found(TRole::Credit).isEmpty() && found(TRole::Debit).isEmpty())
            find(TRole::Amount, TColumnKeywords::Amount);
        // 'Account Number' is never the check column.
        find(TRole::Check, TColumnKeywords::Check,
             ColumnKeywords(TColumnKeywords::CheckExclusions));
        for (const TRoleKeywords& entry : kAfterCheck)
            find(entry.role, entry.keywords);
    }

    // found_ is indexed by enum value, so each role has exactly one slot; an empty string means no
    // column yet.
    const QString& found(TRole role) const { return found_[size_t(role)]; }
    QString& found(TRole role) { return found_[size_t(role)]; }

private:
    bool exact() const { return pass_ == TPass::Exact; }
    bool startsWith() const { return pass_ == TPass::StartsWith; }

    // Returns at once when the role already has a column, which is what limits later passes to
    // filling gaps. negative carries the exclusion keywords for date and check; it stays empty for
    // every other role.
    void find(TRole role, TColumnKeywords keywords, const QString& negative = QString()) {
        QString& slot = found(role);
        if (!slot.isEmpty())
            return;
        const int at = TMatchHelper::MatchList(names_, ColumnKeywords(keywords), exact(),
                                               startsWith(), {}, &taken_, negative, false);
        // MatchList answers an index into names_, or a negative value when nothing matched, in
        // which case the slot stays empty for the next pass.
        if (at >= 0)
            slot = names_.at(at);
    }

    // Held by reference: the list given to the constructor must outlive the matcher.
    // MatchHeaderColumns keeps it as a local for the matcher's whole life.
    const QStringList& names_;
    QStringList taken_;
    TPass pass_ = TPass::Exact;
    // One slot per role, all empty until a pass fills them.
    std::array<QString, size_t(TRole::Count)> found_;
};

} // namespace

// Resets config to its unmapped state, which keeps the start line, separator, header flag and date
// format. It then fills the column fields from the roles that the three passes found. With no
// lines, config stays reset.
void MatchHeaderColumns(const QStringList& lines, TCSVConfig& config) {
    // Passing config as both source and target is allowed, because the reset builds a fresh record
    // before assigning it.
    ResetCSVConfigColumns(config, config);
    if (lines.isEmpty())
        return;
    QStringList names;
    GetColumnNames(lines, names, config);

    THeaderMatcher matcher(names);
    for (TPass pass : {TPass::Exact, TPass::StartsWith, TPass::Contains})
        matcher.runPass(pass);

    // A lone 'Withdrawals' column holds signed amounts.
    QString& credit = matcher.found(TRole::Credit);
    QString& debit = matcher.found(TRole::Debit);
    QString& amount = matcher.found(TRole::Amount);
    // Applies only when no amount column was found and exactly one of credit and debit was.
    // Example: only 'Withdrawals' matched debit, so amount becomes 'Withdrawals' and debit is
    // cleared. With both found, or neither, the three stay as they are.
    if (amount.isEmpty() && (credit.isEmpty() != debit.isEmpty())) {
        amount = credit.isEmpty() ? debit : credit;
        credit.clear();
        debit.clear();
    }

    // Roles that found no column copy an empty string here, so each field assigned below is
    // overwritten by this mapping.
    config.DateField = matcher.found(TRole::Date);
    config.MemoField = matcher.found(TRole::Memo);
    config.CheckField = matcher.found(TRole::Check);
    config.AmountField = amount;
    config.AmountInField = credit;
    config.AmountOutField = debit;
    config.ReferenceField = matcher.found(TRole::Reference);
    config.AccountTypeField = matcher.found(TRole::AccountType);
    config.AddressField = matcher.found(TRole::Address);
    config.ClearedField = matcher.found(TRole::Cleared);
    config.ReimbursedField = matcher.found(TRole::Reimbursed);
    config.InvestmentActionField = matcher.found(TRole::InvestmentAction);
    config.SecurityNameField = matcher.found(TRole::SecurityName);
    config.PriceField = matcher.found(TRole::Price);
    config.QuantityField = matcher.found(TRole::Quantity);
    config.CommissionField = matcher.found(TRole::Commission);
    config.AmountTransferredField = matcher.found(TRole::Transferred);
    config.CurrencyField = matcher.found(TRole::Currency);
    config.BankIDField = matcher.found(TRole::BankID);
    config.ColumnTypeField = matcher.found(TRole::Indicator);
    // 'Gross' and 'Fee' together split a payment into its two parts.
    if (!matcher.found(TRole::Gross).isEmpty() && !matcher.found(TRole::Fee).isEmpty()) {
        config.Split1Field = matcher.found(TRole::Gross);
        config.Split2Field = matcher.found(TRole::Fee);
    }
    config.BalanceField = matcher.found(TRole::Balance);
    config.NameField = matcher.found(TRole::Payee);
    config.InvItemFIeld = matcher.found(TRole::InventoryItem);
    config.TickerField = matcher.found(TRole::Ticker);
}

} // namespace ledgrin
