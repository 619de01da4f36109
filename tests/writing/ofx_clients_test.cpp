// Every target and encoding against real OFX clients: the OFX check (lint,
// strict DTD, libofx) must accept the file and Python's ofxparse must
// read back the same transactions, amounts and dates. The statement holds the
// hard cases: checks, splits, empty payees, ampersands, markup, control
// characters, long texts and characters outside every code page.
#include "support/ofx_check.h"
#include "writing/ofx_fixture.h"

#include <QSet>
#include <QTemporaryDir>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace Qt::StringLiterals;

namespace {

struct Variant {
    const char* name;
    TOFXTarget target;
    const char* encoding;
    bool deterministic;
};

void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}

// What a client should read for one transaction.
struct Expected {
    QString amount, date;
};

class Clients : public OFXWriterTest, public testing::WithParamInterface<Variant> {
protected:
    TDate At13(int year, int month, int day) {
        return ToTDate(QDate(year, month, day), QTime(13, 0));
    }

    // The statement of every variant, and what clients should read from it in
    // document order (bank group, then credit card, then investment).
    QList<Expected> BuildStatement() {
        TParsedAccount* checking = MakeAccount(ChequingAccount, "1234-5678", 1254.80);
        TParsedAccount* savings = MakeAccount(SavingAccount, "SAV-1", 20);
        TParsedAccount* card = MakeAccount(CreditCardAccount, "4111-1111-1111-1111", -15.2);
        TParsedAccount* broker = MakeAccount(InvestmentAccount, "BRK-1", 0);
        checking->SetCurrency("cad");

        QList<Expected> bank, cards, investments;
        const auto add = [&](QList<Expected>& to, TParsedAccount* a, TDate d, double amount,
                             const QString& payee, const QString& memo) {
            TParsedTransaction* t = Add(a, d, amount, payee, memo);
            to.append({FormatOFXAmount(amount).ToString(),
                       TDateToQDateTime(d).toString("yyyy-MM-dd HH:mm:ss")});
            return t;
        };
        add(bank, checking, At13(2018, 11, 1), -45.20, "Corner Grocery", "Card purchase 0412");
        add(bank, checking, At13(2018, 11, 1), 0, "Zero", "")->SetCheckNum("101");
        add(bank, checking, At13(2018, 11, 2), -300, "Landlord & Sons <rent>", "<br>November rent")
            ->SetCheckNum("1042");
        TParsedTransaction* pay =
            add(bank, checking, At13(2018, 11, 3), 1500, "Payroll", "salary & bonus");
        pay->SetReference("TX778812");
        pay->SetReference2("PAY-2018-11 & co");
        add(bank, checking, At13(2018, 11, 4), -5, "", "");
        add(bank, checking, At13(2018, 11, 4), -6, QString(10000, u'x'), QString(300, u'm'))
            ->SetReference(QString(10000, u'r'));
        add(bank, checking, At13(2018, 11, 5), -7, "Tab\tNew\nLine\x01", "a\rb\x1f");
        add(bank, checking, At13(2018, 11, 5), -8,
            u"Emoji \U0001F600 \u2713 \u0142 \u0151 \u05E9 \u65E5\u672C"_s,
            u"\u20AC 5 \u2260 6 \U00010348"_s);
        add(bank, checking, At13(2018, 11, 6), -9, QString(29, u'A') + "&B",
            QString(252, u'm') + "&&&");
        add(bank, checking, At13(2018, 11, 6), -10, "CHECK & ME", "")
            ->SetCheckNum("A&B-12345678901");
        // A split parent: its non-zero parts are written instead.
        TParsedTransaction* parent = Add(checking, At13(2018, 11, 7), -100, "Market", "weekly");
        const std::pair<const char*, double> parts[] = {{"Food", -60}, {"Zero", 0}, {"Home", -40}};
        for (const auto& [category, amount] : parts) {
            auto* part = new TParsedTransaction();
            part->SetRawCategory(QString::fromLatin1(category));
            part->SetSplitAmount(amount);
            parent->AddSplitTransaction(part);
            if (amount != 0)
                bank.append({FormatOFXAmount(amount).ToString(), "2018-11-07 13:00:00"});
        }
        add(bank, savings, At13(2018, 11, 8), 20, "Interest", "");
        add(bank, checking, At13(2018, 11, 9), 1, "Again", "after the savings row");
        add(cards, card, At13(2018, 11, 1), -45.20, "Corner Grocery", "")->SetCheckNum("1042");
        add(cards, card, At13(2018, 11, 2), 30, "Refund & co", "<b>returned</b>");
        add(investments, broker, At13(2018, 11, 2), 12.5, "Dividend ACME", "");
        add(investments, broker, At13(2018, 11, 3), -1000, "Transfer to bank", "");
        // Not written: an unticked row and an account of unknown type.
        add(bank, checking, At13(2018, 11, 10), -99, "unticked", "");
        rows_.last().Checked = false;
        bank.removeLast();
        Add(MakeAccount(UnknownAccount, "U"), At13(2018, 11, 10), -98, "unknown", "");
        return bank + cards + investments;
    }
};

TEST_P(Clients, AcceptAndReadBackTheStatement) {
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "no OFX check tools (opensp, ofx, python3-ofxparse)";
    const Variant& v = GetParam();
    writer_.Options.SetOFXVersion(v.target);
    writer_.Options.SetEncoding(EncodingNamed(v.encoding));
    writer_.Options.SetDeterministicReference(v.deterministic);
    const QList<Expected> expected = BuildStatement();

    QTemporaryDir dir;
    const QString file = dir.filePath("statement.ofx");
    ASSERT_TRUE(writer_.SaveOFXFile(file, rows_, v.target));
    const bool japanese = QLatin1StringView(v.encoding) == "Japanese"_L1;
    EXPECT_TRUE(OfxValidates(
        file, {.LongNames = OFXTargetTraits(v.target).NameLimit > 32, .SkipLibofx = japanese}));

    const OfxReadBack read = ReadOfx(file);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    QList<Expected> got;
    QStringList ids, payees;
    for (const OfxAccount& account : read.Accounts) {
        for (const OfxTransaction& t : account.Transactions) {
            got.append({t.Amount, t.Date});
            ids << t.Id;
            payees << t.Payee;
        }
    }
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].amount, expected[i].amount);
        // PeachTree writes days only; ofxparse reads a zone-less time as written.
        const QString day = expected[i].date.left(10);
        EXPECT_EQ(got[i].date.left(10), day);
        if (v.target != TOFXTarget::PeachTree) {
            EXPECT_EQ(got[i].date, expected[i].date);
        }
    }
    // Every reference is distinct, so no importer drops a transaction.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

    const OfxAccount& first = read.Accounts.first();
    EXPECT_EQ(first.AccountId, "12345678");
    EXPECT_EQ(first.Currency, "CAD");
    EXPECT_EQ(payees[0], "Corner Grocery");
    EXPECT_EQ(payees[2], "Landlord & Sons rent");
    // Five runs of rows (checking, savings, checking, card, broker); with Ariett
    // one statement per row (the split parent is one row with two parts).
    const qsizetype statements = v.target == TOFXTarget::Ariett ? expected.size() - 1 : 5;
    EXPECT_EQ(read.Accounts.size(), statements);
}

const Variant kVariants[] = {
    {"RegularOFX", TOFXTarget::RegularOFX, "Western", false},
    {"QBOnline", TOFXTarget::QBOnline, "Western", false},
    {"YNAB", TOFXTarget::YNAB, "Western", false},
    {"iBank", TOFXTarget::IBank, "Western", false},
    {"Ariett", TOFXTarget::Ariett, "Western", false},
    {"MSMoney99", TOFXTarget::MSMoney99, "Western", false},
    {"GoDaddyOutright", TOFXTarget::GoDaddyOutright, "Western", false},
    {"PeachTree", TOFXTarget::PeachTree, "Western", false},
    {"DominioContabil", TOFXTarget::DominioContabil, "Western", false},
    {"Xero", TOFXTarget::Xero, "Western", false},
    {"SimplyAccounting", TOFXTarget::SimplyAccounting, "Western", false},
    {"Unicode", TOFXTarget::RegularOFX, "Unicode", false},
    {"Hebrew", TOFXTarget::RegularOFX, "Hebrew", false},
    {"Japanese", TOFXTarget::RegularOFX, "Japanese", false},
    {"UnicodeYNAB", TOFXTarget::YNAB, "Unicode", false},
    {"Deterministic", TOFXTarget::RegularOFX, "Western", true},
    {"DeterministicUnicode", TOFXTarget::RegularOFX, "Unicode", true},
};

INSTANTIATE_TEST_SUITE_P(Variants, Clients, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
