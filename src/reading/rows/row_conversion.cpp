#include "reading/rows/row_conversion.h"

#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/tdate.h"
#include "model/text.h"
#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_order_vote.h"
#include "reading/dates/date_reading.h"
#include "reading/dates/date_tables.h"
#include "reading/descriptions/description_cleanup.h"
#include "reading/profiles/column_roles.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_checks.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/fee_column.h"
#include "reading/rows/row_drop_check.h"
#include "reading/rows/row_keywords.h"
#include "reading/text/cell_text.h"
#include "reading/text/csv_split.h"
#include "reading/text/line_preparation.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace ledgrin {

namespace {

// A text read as a decimal integer; 0 when it is none.
int decimalOrZero(const QString& s) {
    bool ok = false;
    const int value = s.toInt(&ok, 10);
    return ok ? value : 0;
}

bool isDecimalInteger(QStringView s) {
    bool ok = false;
    static_cast<void>(s.toInt(&ok, 10));
    return ok;
}

bool sameColumn(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The position of a column by name (letter case ignored), or -1.
qsizetype columnIndex(const QString& name, const QStringList& columnNames) {
    return name.isEmpty() ? -1 : IndexOfColumn(name, columnNames);
}

// 'Field12' in the twelfth column: the name given to a column without a header.
bool isGeneratedName(const QString& name, qsizetype index) {
    return name.compare(QLatin1String("Field") + QString::number(index + 1), Qt::CaseInsensitive) ==
           0;
}

// One row's cells, each trimmed (as SplitCSVLine leaves them). Views: a cell
// becomes a string only when the transaction keeps its text.
struct TRowCells {
    std::span<const QStringView> cells;

    qsizetype size() const { return qsizetype(cells.size()); }
    // Cell `at`; empty when the row has no such cell.
    QStringView at(qsizetype at) const {
        return at < 0 || at >= size() ? QStringView() : cells[std::size_t(at)];
    }
};

// One configured column: whether the profile names it, and where it is in the file.
struct TColumn {
    bool configured = false;
    qsizetype index = -1;

    TColumn() = default;
    TColumn(const QString& name, const QStringList& columnNames)
        : configured(!name.isEmpty()), index(columnIndex(name, columnNames)) {}

    // The trimmed cell, for a text the transaction keeps; empty when the column is
    // not in the file.
    QString cell(const TRowCells& row) const { return view(row).toString(); }
    // The trimmed cell as a view, for readers that only look at it (dates, amounts).
    QStringView view(const TRowCells& row) const { return row.at(index); }
    static QString cellAt(const TRowCells& row, qsizetype at) { return row.at(at).toString(); }
};

using Role = TColumnRole;

// Text columns copied into the transaction as they are, in this order.
struct TTextRole {
    TColumnRole role;
    void (TParsedTransaction::*set)(const QString&);
};
constexpr TTextRole kTextRoles[] = {
    {Role::Category, &TParsedTransaction::SetRawCategory},
    {Role::Tags, &TParsedTransaction::SetRawTag},
    {Role::ParentClass, &TParsedTransaction::SetParentClass},
    {Role::Class, &TParsedTransaction::SetRawClass},
    {Role::IIFType, &TParsedTransaction::SetIIFType},
    {Role::InvItem, &TParsedTransaction::SetInvItem},
    {Role::Address, &TParsedTransaction::SetAddress},
    {Role::Cleared, &TParsedTransaction::SetCleared},
    {Role::Reimbursed, &TParsedTransaction::SetReimbursed},
    {Role::InvestmentAction, &TParsedTransaction::SetInvestmentAction},
};

// A profile resolved against the column names of one file, so that every row
// reads its cells by position.
struct TRowReader {
    const TCSVConfig& config;
    // The columns of the roles row conversion reads (TColumnRoleRow::ReadByRows),
    // by role; every other role's column stays unconfigured.
    std::array<TColumn, kColumnRoleCount> columns;
    // Memo2, Memo3, ... that follow a memo column named Memo1.
    QList<qsizetype> memoContinuation;
    bool memoContinues = false;
    // The memo column is the last named one and only unnamed columns follow it
    // (Field11, Field12, ...): its text spilled over into them, and every cell from
    // this position on continues the memo.
    qsizetype memoSpillFrom = -1;
    // Columns without a role: a row with neither payee nor memo, or with an empty
    // cell in the memo column, takes its memo from the longest plain text among them.
    QList<qsizetype> unassigned;
    // The profile's date format as the default format it names ('D/M/Y' is 'd/m/y'),
    // the very entry of the table, which the date reading knows without comparing;
    // empty when the profile names none (the preferred format then).
    QStringView dateFormat;
    // Whether the file has any of the columns naming an account (see readAccount), and
    // the label of an account no cell names.
    bool accountCells = false;
    QString defaultAccountLabel = TParsedAccount::GetAccountLabel(QString(), QString(), QString());
    // How the amount is read (see readAmount).
    // The locale's decimal separator, asked once for the load.
    QChar decimalSeparator = LocaleDecimalSeparator();
    bool separateInOut = false;
    TColumn signedInOut;
    // Whether any column of readTexts, readSplits or settleInvestment is configured:
    // a bank statement has none, and its rows skip them.
    bool textColumns = false;
    bool splitColumns = false;
    bool investmentColumns = false;
    // The memo cell as a string, its buffer reused row after row: the transaction
    // keeps its own copy of the text.
    mutable QString memoCell;
    // The account the row before found by its account cells (see readAccount).
    struct TLastAccount {
        TParsedAccount* account = nullptr;
        quint64 generation = 0;
        // Copies of their own: the row's cells are views into its line.
        QString bank, name, number, code, type;

        bool sameCells(QStringView b, QStringView n, QStringView id, QStringView c,
                       QStringView t) const {
            return b == bank && n == name && id == number && c == code && t == type;
        }
        void remember(TParsedAccount* found, QStringView b, QStringView n, QStringView id,
                      QStringView c, QStringView t) {
            const auto own = [](QString& kept, QStringView cell) {
                if (kept != cell)
                    kept = cell.toString();
            };
            own(bank, b);
            own(name, n);
            own(number, id);
            own(code, c);
            own(type, t);
            account = found;
            generation = AccountRegistryGeneration();
        }
    };
    mutable TLastAccount lastAccount;
    // The account of rows that name none, as its label found it (see readAccount).
    struct TDefaultAccount {
        TParsedAccount* account = nullptr;
        quint64 generation = 0;
    };
    mutable TDefaultAccount defaultAccount;

    // The load's date recogniser, which reads the date column (and may move its
    // confirmed day/month order) and says whether a cell is plain text.
    TDateHelper* dates;

    TRowReader(TDateHelper& d, const TCSVConfig& c, const QStringList& names)
        : config(c), dates(&d) {
        for (const TColumnRoleRow& role : ColumnRoles()) {
            if (role.ReadByRows)
                columns[size_t(role.Role)] = TColumn(c.*role.Field, names);
        }
        if (!c.CDateFormat.isEmpty())
            dateFormat = date_tables::kDefaultDateFormats[StartingFormatIndex(c.CDateFormat)];
        accountCells = columnOf(Role::BankID).index >= 0 || columnOf(Role::Account).index >= 0 ||
                       columnOf(Role::AccountID).index >= 0 ||
                       columnOf(Role::Currency).index >= 0 ||
                       columnOf(Role::AccountType).index >= 0;

        // 'Memo1' continues with 'Memo2', 'Memo3', ...; 'Field1' never does.
        const QString& memoName = c.MemoField;
        if (memoName.endsWith(QLatin1Char('1')) && !memoName.startsWith(QLatin1String("Field"))) {
            memoContinues = true;
            const QString stem = memoName.left(memoName.size() - 1);
            for (int k = 2;; ++k) {
                const qsizetype at = columnIndex(stem + QString::number(k), names);
                if (at < 0)
                    break;
                memoContinuation.append(at);
            }
        }

        const qsizetype memoAt = columnOf(Role::Memo).index;
        if (!memoContinues && memoAt >= 0 && c.CHasHeader &&
            !isGeneratedName(c.MemoField, memoAt) && memoAt + 1 < names.size()) {
            bool unnamedAfter = true;
            for (qsizetype i = memoAt + 1; i < names.size() && unnamedAfter; ++i)
                unnamedAfter = isGeneratedName(names.at(i), i);
            if (unnamedAfter)
                memoSpillFrom = memoAt + 1;
        }

        QStringList mapped;
        GetMappedColumnNames(c, mapped);
        // The first columns only: a file of thousands of columns costs no more.
        for (qsizetype i = 0; i < qMin(names.size(), kMaxRecognitionCells); ++i)
            if (!mapped.contains(names.at(i), Qt::CaseInsensitive))
                unassigned.append(i);

        separateInOut = c.AmountField.isEmpty() &&
                        (!c.AmountInField.isEmpty() || !c.AmountOutField.isEmpty()) &&
                        !sameColumn(c.AmountInField, c.AmountOutField);
        // One column named for both In and Out (or neither): a signed amount.
        signedInOut = columnOf(Role::AmountIn);

        for (const TTextRole& text : kTextRoles)
            textColumns = textColumns || columnOf(text.role).configured;
        textColumns = textColumns || columnOf(Role::SecurityName).configured ||
                      columnOf(Role::Ticker).configured;
        for (int n = int(Role::Split1); n <= int(Role::Split8); ++n)
            splitColumns = splitColumns || columnOf(Role(n)).configured;
        investmentColumns = columnOf(Role::Price).configured || columnOf(Role::Quantity).configured;
    }

    const TColumn& columnOf(TColumnRole role) const { return columns[size_t(role)]; }
    // TryStrToAmount and StrToAmount, lenient, with the load's decimal separator.
    bool tryAmount(QStringView cell, double& value) const {
        return TryStrToAmount(cell, value, false, decimalSeparator);
    }
    double amountOrZero(QStringView cell) const {
        double value = 0;
        return tryAmount(cell, value) ? value : 0;
    }

    bool convert(const TRowCells& row, TParsedTransaction& t, const QString& aLabel) const;

private:
    void readDate(const TRowCells& row, TParsedTransaction& t) const;
    void readIndicator(const TRowCells& row, TParsedTransaction& t) const;
    void readCheckAndReferences(const TRowCells& row, TParsedTransaction& t) const;
    void readAmount(const TRowCells& row, TParsedTransaction& t) const;
    void readNameAndMemo(const TRowCells& row, TParsedTransaction& t) const;
    void readTexts(const TRowCells& row, TParsedTransaction& t) const;
    void readNumbers(const TRowCells& row, TParsedTransaction& t) const;
    void readAccount(const TRowCells& row, TParsedTransaction& t, const QString& aLabel) const;
    void assignDefaultAccount(TParsedTransaction& t, const QString& aLabel) const;
    void readSplits(const TRowCells& row, TParsedTransaction& t) const;
};

void TRowReader::readDate(const TRowCells& row, TParsedTransaction& t) const {
    if (!columnOf(Role::Date).configured) {
        t.SetDate(ToTDate(QDate::currentDate()));
        return;
    }
    const QStringView cell = columnOf(Role::Date).view(row);
    t.SetRawDate(cell);
    TDate value = 0;
    if (dates->ConvertDate(cell, value, dateFormat, 0))
        t.SetDate(value);
}

// 'DR', 'D', 'DEBIT' and BAI codes from 400 up are debits; any other text a credit.
void TRowReader::readIndicator(const TRowCells& row, TParsedTransaction& t) const {
    if (!columnOf(Role::ColumnType).configured)
        return;
    const QString text = columnOf(Role::ColumnType).cell(row);
    if (text.isEmpty())
        return;
    t.SetTransType(text);
    const QString upper = UpperASCII(text);
    const bool debit =
        DebitIndicatorValues().contains(QLatin1Char(',') + upper + QLatin1Char(',')) ||
        decimalOrZero(upper) >= 400;
    t.SetTransactionType(debit ? 1 : 2);
}

void TRowReader::readAmount(const TRowCells& row, TParsedTransaction& t) const {
    double value = 0;
    if (separateInOut) {
        const TColumn& in = columnOf(Role::AmountIn);
        const TColumn& out = columnOf(Role::AmountOut);
        if (in.configured && tryAmount(in.view(row), value))
            t.SetAmountIn(std::abs(value));
        if (out.configured && tryAmount(out.view(row), value))
            t.SetAmountOut(std::abs(value));
        return;
    }
    const TColumn& column = config.AmountField.isEmpty() ? signedInOut : columnOf(Role::Amount);
    if (!tryAmount(column.view(row), value))
        return;
    if (t.TransactionType() == 1)
        value = -std::abs(value);
    else if (t.TransactionType() == 2 && !config.AmountField.isEmpty())
        value = std::abs(value);
    SetSignedAmount(t, value);
}

void TRowReader::readCheckAndReferences(const TRowCells& row, TParsedTransaction& t) const {
    // '0' is no check number; ''1234' (a spreadsheet's text mark) is 1234.
    if (columnOf(Role::Check).configured) {
        QString cell = columnOf(Role::Check).cell(row);
        if (!cell.isEmpty() && cell != QLatin1String("0")) {
            cell.remove(QLatin1Char('\''));
            cell.remove(QLatin1Char('"'));
            const QString found = ExtractCheckNumber(cell);
            t.SetCheckNum(found.isEmpty() ? cell : found);
        }
    }

    if (columnOf(Role::Reference).configured) {
        const QString cell = columnOf(Role::Reference).cell(row);
        if (!cell.isEmpty())
            t.SetReference(cell);
    }
    if (columnOf(Role::Reference2).configured) {
        const QString cell = columnOf(Role::Reference2).cell(row);
        if (!cell.isEmpty())
            t.SetReference2(cell);
    }
}

// SetCheckNum of a check number found in a text, which is most often none: an empty
// one over an empty one (`hadNone`) changes nothing once the row is touched.
void setFoundCheckNumber(TParsedTransaction& t, const QString& found, bool hadNone) {
    if (!found.isEmpty() || !hadNone || !t.IsTouched())
        t.SetCheckNum(found);
}

void TRowReader::readNameAndMemo(const TRowCells& row, TParsedTransaction& t) const {
    // The name cell, when its check-number search left the check number empty: the
    // same text in the memo cell would find nothing either.
    QStringView searchedName;
    bool nameGaveNoCheck = false;
    if (columnOf(Role::Name).configured) {
        const QString cell = columnOf(Role::Name).cell(row);
        if (!cell.isEmpty())
            t.SetRawName(cell);
        const bool hadNone = t.CheckNum().isEmpty();
        if (hadNone || UpperASCII(t.CheckNum()) == QLatin1String("N/A")) {
            setFoundCheckNumber(t, ExtractCheckNumber(cell), hadNone);
            nameGaveNoCheck = t.CheckNum().isEmpty();
            searchedName = columnOf(Role::Name).view(row);
        }
    }

    if (columnOf(Role::Memo).configured) {
        const QStringView memoView = columnOf(Role::Memo).view(row);
        memoCell.resize(memoView.size());
        if (!memoView.isEmpty())
            std::memcpy(memoCell.data(), memoView.data(), size_t(memoView.size()) * sizeof(QChar));
        const QString& cell = memoCell;
        if (!cell.isEmpty())
            t.SetMemoAndRawMemo(cell);
        if (memoContinues) {
            QString joined = t.RawMemo();
            for (qsizetype at : memoContinuation)
                joined += QLatin1Char(' ') + TColumn::cellAt(row, at);
            t.SetRawMemo(joined);
            t.SetMemo(t.RawMemo());
        }
        if (memoSpillFrom >= 0) {
            QString joined = t.RawMemo();
            for (qsizetype at = memoSpillFrom; at < row.size(); ++at) {
                const QString more = TColumn::cellAt(row, at);
                if (more.isEmpty())
                    continue;
                if (!joined.isEmpty())
                    joined += QLatin1Char(' ');
                joined += more;
            }
            if (joined != t.RawMemo())
                t.SetMemoAndRawMemo(joined);
        }
        if (t.CheckNum().isEmpty() && !(nameGaveNoCheck && memoView == searchedName))
            setFoundCheckNumber(t, ExtractCheckNumber(cell), true);
    }

    // 'tariff package name' in an unnamed column, payee and memo empty: the row
    // still says what it was. So does 'Ontvangen betaling' beside an empty memo
    // cell where the payee alone would be left; a code there ('EUR', 'NGM') says
    // nothing the payee does not.
    if (t.RawMemoIsEmpty() && (t.RawName().isEmpty() || columnOf(Role::Memo).configured)) {
        constexpr qsizetype kLongestCode = 4;
        QString longest;
        if (!t.RawName().isEmpty())
            longest.fill(u' ', kLongestCode); // only longer texts replace it
        for (qsizetype at : unassigned) {
            const QString text = TColumn::cellAt(row, at);
            if (text.size() > longest.size() && IsPlainText(*dates, text))
                longest = text;
        }
        if (TrimText(longest).isEmpty())
            longest.clear();
        if (!longest.isEmpty())
            t.SetMemoAndRawMemo(longest);
    }
}

void TRowReader::readTexts(const TRowCells& row, TParsedTransaction& t) const {
    const auto setWhenPresent = [&row](const TColumn& column, auto setter) {
        if (!column.configured)
            return;
        const QString cell = column.cell(row);
        if (!cell.isEmpty())
            setter(cell);
    };
    for (const TTextRole& text : kTextRoles) {
        setWhenPresent(columnOf(text.role), [&t, &text](const QString& v) { (t.*text.set)(v); });
    }

    setWhenPresent(columnOf(Role::SecurityName), [&t](const QString& v) {
        t.SetSecurityName(v);
        t.SetSecurityType(QStringLiteral("INTERNAL"));
        t.RegisterSecurityByName();
    });
    setWhenPresent(columnOf(Role::Ticker), [&t](const QString& v) {
        t.SetTicker(v);
        t.RegisterSecurityByName();
    });
}

// Set whenever configured: an empty or unreadable cell gives 0.
void TRowReader::readNumbers(const TRowCells& row, TParsedTransaction& t) const {
    if (columnOf(Role::Price).configured)
        t.SetPrice(amountOrZero(columnOf(Role::Price).view(row)));
    if (columnOf(Role::Quantity).configured)
        t.SetQuantity(amountOrZero(columnOf(Role::Quantity).view(row)));
    if (columnOf(Role::Commission).configured)
        t.SetCommission(std::abs(amountOrZero(columnOf(Role::Commission).view(row))));
    if (columnOf(Role::AmountTransferred).configured)
        t.SetAmountTransferred(amountOrZero(columnOf(Role::AmountTransferred).view(row)));
    if (columnOf(Role::Balance).configured)
        t.SetBalance(amountOrZero(columnOf(Role::Balance).view(row)));
}

void TRowReader::readAccount(const TRowCells& row, TParsedTransaction& t,
                             const QString& aLabel) const {
    if (!accountCells) { // every account cell empty: the source's default account
        assignDefaultAccount(t, aLabel);
        return;
    }
    const QStringView bank = columnOf(Role::BankID).view(row);
    const QStringView accountName = columnOf(Role::Account).view(row);
    const QStringView number = columnOf(Role::AccountID).view(row);
    // 'EUR' names a currency; '978' and 'EURO' do not.
    QStringView code = columnOf(Role::Currency).view(row);
    if (code.size() != 3 || isDecimalInteger(code))
        code = QStringView();
    const QStringView typeText = columnOf(Role::AccountType).view(row);

    if (bank.isEmpty() && accountName.isEmpty() && number.isEmpty() && code.isEmpty() &&
        typeText.isEmpty()) {
        assignDefaultAccount(t, aLabel);
        return;
    }
    // Rows of one account follow each other: the same cells as the row before
    // name the account that row found and already gave these values, as long as
    // no account has come, gone or changed its label since.
    if (lastAccount.account && lastAccount.generation == AccountRegistryGeneration() &&
        lastAccount.sameCells(bank, accountName, number, code, typeText)) {
        t.SwitchAccount(lastAccount.account);
        return;
    }
    const QString nameText = accountName.toString();
    const QString numberText = number.toString();
    const QString type = typeText.toString();
    TParsedAccount* target =
        t.AssignAccount(TParsedAccount::GetAccountLabel(nameText, numberText, type), aLabel);
    // Every row writes these, so the last row of an account decides them.
    target->SetAccountName(nameText);
    target->SetAccountRawType(type);
    if (!type.isEmpty())
        target->SetAccountType(TParsedAccount::GetAccountType(type));
    if (target->AccountType() == 0)
        target->SetAccountType(TParsedAccount::GetAccountType(nameText));
    target->SetBankID(bank.toString());
    target->SetAccountID(numberText);
    target->SetCurrency(code.toString());
    lastAccount.remember(target, bank, accountName, number, code, typeText);
}

// The label finds the same account as long as no account has come, gone or
// changed its label: it is looked up again only then.
void TRowReader::assignDefaultAccount(TParsedTransaction& t, const QString& aLabel) const {
    if (defaultAccount.account && defaultAccount.generation == AccountRegistryGeneration()) {
        t.SwitchAccount(defaultAccount.account);
        return;
    }
    defaultAccount.account = t.AssignAccount(defaultAccountLabel, aLabel);
    defaultAccount.generation = AccountRegistryGeneration();
}

// Gross, Fee and the like: one split part per split column, its category the
// column's name.
void TRowReader::readSplits(const TRowCells& row, TParsedTransaction& t) const {
    constexpr int kSplitCount = int(Role::Split8) - int(Role::Split1) + 1;
    for (int n = 0; n < kSplitCount; ++n) {
        const Role role = Role(int(Role::Split1) + n);
        const TColumn& split = columnOf(role);
        if (!split.configured)
            continue;
        auto part = std::make_unique<TParsedTransaction>();
        part->SetCategory(n + 1);
        if (n == 0)
            part->SetDate(t.Date());
        part->SetRawCategory(RoleField(config, role));
        part->SetRawName(t.RawName());
        double value = 0;
        if (tryAmount(split.view(row), value))
            part->SetSplitAmount(value);
        t.AddSplitTransaction(part.release());
    }
}

// 'ACME CORP CL A COMMON' names the security ACME CORP; 'Sold' is a SELL.
void settleInvestment(TParsedTransaction& t) {
    if (t.Price() == 0 && t.Quantity() == 0)
        return;
    if (t.SecurityName().isEmpty() && !t.RawMemoIsEmpty()) {
        QString upper = UpperASCII(t.RawMemo());
        for (const QString& mark : SecurityNameCutMarks()) {
            const qsizetype at = upper.indexOf(mark);
            if (at >= 0)
                upper.replace(at, mark.size(), QLatin1String("@"));
        }
        const qsizetype at = upper.indexOf(QLatin1Char('@'));
        if (at >= 0)
            t.SetSecurityName(TrimText(upper.left(at)));
    }
    if (t.InvestmentAction().isEmpty() && !t.TransType().isEmpty() &&
        InvestmentActionValues().contains(UpperASCII(t.TransType()) + QLatin1Char(',')))
        t.SetInvestmentAction(t.TransType());

    const QString action = UpperASCII(t.InvestmentAction());
    if (action == QLatin1String("SALE") || action == QLatin1String("SOLD"))
        t.SetInvestmentAction(QStringLiteral("SELL"));
    else if (action == QLatin1String("PURCHASE") || action == QLatin1String("BOUGHT"))
        t.SetInvestmentAction(QStringLiteral("BUY"));

    if (!t.SecurityName().isEmpty() && t.InvestmentAction().isEmpty()) {
        if (t.Amount() > 0)
            t.SetInvestmentAction(QStringLiteral("BUY"));
        else if (t.Amount() < 0)
            t.SetInvestmentAction(QStringLiteral("SELL"));
    }
    t.SetQuantity(std::abs(t.Quantity()));
    t.SetPrice(std::abs(t.Price()));
}

bool TRowReader::convert(const TRowCells& row, TParsedTransaction& t, const QString& aLabel) const {
    readDate(row, t);
    readIndicator(row, t);
    readCheckAndReferences(row, t);
    readAmount(row, t);
    readNameAndMemo(row, t);
    if (textColumns)
        readTexts(row, t);
    readNumbers(row, t);
    readAccount(row, t, aLabel);
    if (splitColumns)
        readSplits(row, t);
    if (investmentColumns)
        settleInvestment(t);
    return t.IsTouched() && (t.Date() != 0 || t.Amount() != 0 || t.Quantity() != 0);
}

// Opening balances, subtotals and totals: a memo that starts with one of the
// keywords, on a row without date and amount.
bool isBalanceOrTotalRow(const TParsedTransaction& t) {
    return t.Date() == 0 && t.Amount() == 0 &&
           TMatchHelper::Match(t.RawMemo(), BalanceAndTotalKeywords(), false, true);
}

bool allEmpty(const TLineCells& cells) {
    for (const QStringView cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

// 'Total:,,123.45' as the last line of a file with a preamble.
bool isClosingTotal(const TLineCells& cells) {
    return cells.ToStringList().join(QString()).toUpper().contains(QLatin1String("TOTAL:"));
}

// How the date column reads its dates, kept apart from the other cells of the row.
// Splitting asks the date recogniser about every cell, and a time stamp in a memo
// ('2018-03-30T17:47:21') would otherwise switch dots off as date separators, losing
// every date written '29.03.18', and prove year-first for them. Here only the date
// column's own cells decide both.
class TDateColumnReading {
public:
    explicit TDateColumnReading(TDateHelper& dates)
        : dates_(dates), order_(dates.PreferredDateFormat()) {}

    // The recogniser as the date column left it, before a row's date is read.
    void restore() {
        if (dates_.IsDotConsideredAsSeparator() != dots_)
            dates_.ConsiderDotAsSeparator(dots_);
        // Nearly every row leaves the confirmed format as it was: the stamp says so.
        if (dates_.ConfirmedFormatStamp() != orderStamp_) {
            if (!dates_.IsConfirmedDateFormat(order_))
                dates_.SetConfirmedDateFormat(order_);
            orderStamp_ = dates_.ConfirmedFormatStamp();
        }
    }

    // What the row's date proved.
    void record(const TParsedTransaction& t) {
        if (dates_.ConfirmedFormatStamp() != orderStamp_) {
            if (!dates_.IsConfirmedDateFormat(order_))
                order_ = dates_.ConfirmedDateFormat();
            orderStamp_ = dates_.ConfirmedFormatStamp();
        }
        // '01/05/2020', '2020-01-05': from now on a dot separates no date parts.
        if (dots_ && t.Date() != 0 && (t.RawDateContains(u'/') || t.RawDateContains(u'-'))) {
            dots_ = false;
            dates_.ConsiderDotAsSeparator(false);
        }
    }

private:
    TDateHelper& dates_;
    bool dots_ = true;
    QString order_;
    // The confirmed format's stamp when it was last seen equal to order_; none at first.
    quint64 orderStamp_ = ~quint64(0);
};

// Each account's balance: the balance cell of its latest row. Of several rows
// of the latest day, the one the file lists last in its own order: the first
// in a newest-first file ('15/01, 15/01, 14/01'), else the last.
void SetLedgerBalances(const QList<TParsedTransaction*>& rows,
                       const std::vector<bool>& balanceGiven) {
    struct TLatest {
        const TParsedTransaction* first = nullptr; // first and last dated row with a balance
        const TParsedTransaction* last = nullptr;
        const TParsedTransaction* firstOfLatest = nullptr; // of the latest day
        const TParsedTransaction* lastOfLatest = nullptr;
        TDate latestDay = 0; // the day of firstOfLatest
    };
    QHash<TParsedAccount*, TLatest> accounts;
    // Rows come in runs of one account: its entry is looked up once per run (the
    // pointer is taken again whenever an entry is added).
    TParsedAccount* runAccount = nullptr;
    TLatest* runLatest = nullptr;
    for (qsizetype i = 0; i < rows.size() && size_t(i) < balanceGiven.size(); ++i) {
        const TParsedTransaction* t = rows.at(i);
        if (!balanceGiven[size_t(i)] || t->Date() == 0 || !t->Account())
            continue;
        if (t->Account() != runAccount) {
            runAccount = t->Account();
            runLatest = &accounts[runAccount];
        }
        TLatest& latest = *runLatest;
        if (!latest.first)
            latest.first = t;
        latest.last = t;
        const TDate day = std::floor(t->Date());
        if (!latest.firstOfLatest || day > latest.latestDay) {
            latest.firstOfLatest = t;
            latest.lastOfLatest = t;
            latest.latestDay = day;
        } else if (day == latest.latestDay) {
            latest.lastOfLatest = t;
        }
    }
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const TLatest& latest = it.value();
        const bool newestFirst = latest.first->Date() > latest.last->Date();
        it.key()->SetBalance((newestFirst ? latest.firstOfLatest : latest.lastOfLatest)->Balance());
    }
}

// The day/month order once the literal rules have settled theirs (`order`, a
// format index): with `vote`, when no date proves an order, the file's dates
// choose it and are read again in it. Tells `notes` why the order is what it is.
// True when dates were read again.
bool SettleDayMonthOrder(TDateHelper& dates, const QList<TParsedTransaction*>& rows, int order,
                         bool vote, TRowNotes* notes) {
    // Rows of one day follow each other. The vote looks at each text once, in the
    // order they first come, which a list without the repeats that follow each
    // other keeps: a million rows give it a few thousand texts.
    QStringList texts;
    for (const TParsedTransaction* t : rows) {
        if (texts.isEmpty() || !t->RawDateEquals(texts.constLast()))
            texts.append(t->RawDate());
    }
    const TDateOrderVote result = VoteDayMonthOrder(dates, texts);
    QString why;
    TDateOrderBasis basis = TDateOrderBasis::Setting;
    int used = order;
    bool reread = false;
    if (!result.Proof.isEmpty()) {
        basis = TDateOrderBasis::Proved;
        why = QStringLiteral("proved by \"%1\"").arg(result.Proof);
    } else if (!result.YearFirst.isEmpty()) {
        basis = TDateOrderBasis::YearFirst;
        used = 2;
        why = QStringLiteral("written year-first: \"%1\"").arg(result.YearFirst);
    } else if (!vote) {
        why = QStringLiteral("set by the input date setting");
    } else if (result.Order < 0) {
        basis = TDateOrderBasis::Default;
        why = QStringLiteral("the input date setting; the dates read %1 and %2 alike")
                  .arg(DateOrderName(0), DateOrderName(1));
    } else {
        basis = TDateOrderBasis::Voted;
        used = result.Order;
        why = QStringLiteral("chosen by the dates: %1").arg(result.Why);
        if (result.Order != order) {
            const QStringView format = date_tables::kDefaultDateFormats[result.Order];
            dates.SetPreferredDateFormat(format);
            for (TParsedTransaction* t : rows) {
                TDate value = 0;
                if (dates.ConvertDate(t->RawDate(), value, format, 0))
                    t->SetDate(value);
            }
            reread = true;
        }
    }
    if (notes) {
        notes->DateOrderWhy = why;
        notes->DateOrderVoted = basis == TDateOrderBasis::Voted;
        notes->DateOrderBasis = basis;
        notes->DateOrder = used;
    }
    return reread;
}

} // namespace

void SetSignedAmount(TParsedTransaction& transaction, double value) {
    // In one step, but for -0.0 (kept as an amount in of -0.0) and NaN.
    if (value < 0 || value > 0 || (value == 0 && !std::signbit(value))) {
        transaction.SetAmount(value);
        return;
    }
    transaction.SetAmountOut(0);
    transaction.SetAmountIn(value);
}

bool ParseCSVRow(TReadingContext& context, const QStringList& columnNames, const QStringList& row,
                 TParsedTransaction& transaction, const QString& aLabel, const TCSVConfig& config) {
    std::vector<QStringView> cells;
    cells.reserve(std::size_t(row.size()));
    for (const QString& cell : row)
        cells.push_back(TrimView(cell));
    return TRowReader(context.Dates, config, columnNames)
        .convert(TRowCells{cells}, transaction, aLabel);
}

int ParseCSVLines(TReadingContext& context, TSourceLines& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions) {
    return ParseCSVLines(context, lines, config, columnNames, aLabel, onRow, onHeader, transactions,
                         TRowRules(), nullptr);
}

int ParseCSVLines(TReadingContext& context, QStringList& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions) {
    return ParseCSVLines(context, lines, config, columnNames, aLabel, onRow, onHeader, transactions,
                         TRowRules(), nullptr);
}

int ParseCSVLines(TReadingContext& context, QStringList& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions,
                  const TRowRules& rules, TRowNotes* notes) {
    RemoveLeadingBlankLines(lines);
    TSourceLines source(lines);
    return ParseCSVLines(context, source, config, columnNames, aLabel, onRow, onHeader,
                         transactions, rules, notes);
}

int ParseCSVLines(TReadingContext& context, TSourceLines& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions,
                  const TRowRules& rules, TRowNotes* notes) {
    TDateHelper& dates = context.Dates;
    dates.ConsiderDotAsSeparator(true);
    RemoveLeadingBlankLines(lines);
    const qsizetype lineCount = lines.size();

    QStringList ownNames;
    QStringList& names = columnNames ? *columnNames : ownNames;
    GetColumnNames(context, lines, names, config, kMaxStatementColumns);
    if (onHeader)
        onHeader(names);

    qsizetype first = config.CHasHeader ? 1 : 0;
    if (config.StartLine > 1)
        first = config.StartLine - 1 + (config.CHasHeader ? 1 : 0);

    const TRowReader reader(dates, config, names);
    const TRowDropCheck dropCheck(names);
    const qsizetype feeColumn = rules.SubtractLoneFee ? LoneFeeColumn(names, config) : -1;
    // A dropped row may have widened its account's date range.
    bool droppedDatedRow = false;
    const qsizetype firstNew = transactions ? transactions->size() : 0;
    if (transactions && lineCount > first)
        transactions->reserve(firstNew + (lineCount - first)); // at most one per line
    TDateColumnReading dateReading(dates);
    // Per appended row: whether its balance cell holds a value (a pending row's
    // is often empty), for the statement's ledger balance.
    std::vector<bool> balanceGiven;
    int count = 0;
    bool debitTextSeen = false;
    bool creditTextSeen = false;
    // One line and its cells at a time, in buffers every line reuses; the cells
    // are views into the line.
    QString line;
    TLineCells cells;
    for (qsizetype i = first; i < lineCount; ++i) {
        lines.ReadLine(i, line);
        if (!line.contains(config.CFieldSeparator))
            continue;
        context.SplitLine(line, cells, config.CFieldSeparator, kMaxStatementColumns);
        cells.PadTo(names.size());
        if (allEmpty(cells))
            continue;
        if (i == lineCount - 1 && first > 1 && isClosingTotal(cells))
            break;
        if (onRow && onRow(unsigned(i), names, cells, config, aLabel)) {
            // Stopped: the caller drops what this call made, so nothing after
            // the loop (sign or date rules) may touch shared state.
            dateReading.restore();
            return count;
        }
        if (!transactions)
            continue;

        dateReading.restore();
        auto t = std::make_unique<TParsedTransaction>();
        const TRowCells row{cells.Views()};
        const bool converted = reader.convert(row, *t, aLabel);
        dateReading.record(*t);
        if (!converted || isBalanceOrTotalRow(*t))
            continue; // the account lets go of it when it is deleted
        if (feeColumn >= 0 && feeColumn < row.size()) {
            const double net = AmountAfterFee(t->Amount(), row.at(feeColumn));
            if (net != t->Amount())
                SetSignedAmount(*t, net);
        }
        if (rules.DropBalanceAndStatusRows) {
            const QString why = dropCheck.Why(*t, row.cells);
            if (!why.isEmpty()) {
                if (notes)
                    notes->Dropped.append(
                        {qint32(i + 1), TRowDropCheck::Description(*t, row.cells), why});
                droppedDatedRow = droppedDatedRow || t->Date() != 0;
                continue;
            }
        }
        TParsedTransaction* kept = t.release();
        transactions->append(kept);
        if (reader.columnOf(Role::Balance).index >= 0)
            balanceGiven.push_back(!reader.columnOf(Role::Balance).view(row).isEmpty());
        ++count;
        kept->SetRow(qint32(transactions->size()));
        if (kept->Date() == 0) {
            kept->SetUndatedLine(qint32(i + 1));
            // Not used, but reading it may settle the day/month order.
            TDate scratch = 0;
            dates.ConvertDate(kept->RawDate(), scratch, 0);
            dateReading.record(*kept);
        }
        if (!kept->TransType().isEmpty()) {
            debitTextSeen = debitTextSeen || kept->TransactionType() == 1;
            creditTextSeen = creditTextSeen || kept->TransactionType() == 2;
        }
    }
    if (!transactions)
        return count;
    dateReading.restore();

    // Only this call's rows: transactions of files loaded before keep their signs and dates.
    const auto added = transactions->mid(firstNew);
    if (!debitTextSeen && creditTextSeen) {
        // An indicator column that marks only credits: the unmarked rows are debits.
        for (TParsedTransaction* t : added)
            if (t->TransType().isEmpty())
                t->SetAmount(-t->Amount());
    }
    const bool rescan = dates.RescanNeeded();
    if (rescan) {
        dates.SetConfirmedAsPreferredDateFormat();
        // Rows of one day follow each other. Reading the same text again right after
        // gives the same date and confirms the same format (nothing the reading
        // depends on changes in between), so the last answer serves.
        QString lastText;
        bool lastRead = false;
        TDate lastValue = 0;
        for (TParsedTransaction* t : added) {
            if (lastText.isNull() || !t->RawDateEquals(lastText)) {
                const QString text = t->RawDate();
                lastValue = 0;
                lastRead = dates.ConvertDate(text, lastValue, 0);
                lastText = text;
            }
            if (lastRead)
                t->SetDate(lastValue);
        }
    }
    bool datesChanged = rescan;
    if (reader.columnOf(Role::Date).configured && (rules.VoteDateOrder || notes)) {
        const int order = rescan || reader.dateFormat.isEmpty()
                              ? dates.GetDateFormatIndex(QString())
                              : StartingFormatIndex(reader.dateFormat);
        datesChanged =
            SettleDayMonthOrder(dates, added, order, rules.VoteDateOrder, notes) || datesChanged;
    }
    if (datesChanged || droppedDatedRow) {
        // Setting a date only widens an account's range, which still holds the
        // first reading's dates (or a dropped row's): each account of these rows
        // counts its range anew.
        QSet<TParsedAccount*> accounts;
        for (TParsedTransaction* t : added)
            if (t->Account())
                accounts.insert(t->Account());
        for (TParsedAccount* account : accounts)
            account->RefreshMinMaxDate();
    }
    if (!balanceGiven.empty())
        SetLedgerBalances(added, balanceGiven);
    return count;
}

} // namespace ledgrin
