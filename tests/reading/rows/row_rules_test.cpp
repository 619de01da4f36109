// The rules on top of the literal row conversion: balance and status rows, and
// the day/month order chosen by the file's own dates.
#include "reading/reading_context.h"
#include "reading/rows/row_conversion.h"

#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "model/tdate.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"

#include <QDate>

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class RowRules : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the current and default year at 2026 and the preferred order at M/D/Y;
        // TheDatesChooseTheDayMonthOrder puts M/D/Y back before each of its cases because a vote
        // can leave d/m/y behind.
        context.Dates.SetCurrentYear(2026);
        context.Dates.SetDefaultYear(2026);
        context.Dates.SetPreferredDateFormat(u"M/D/Y");
        // Accounts and securities are emptied here and again in TearDown, so rows of one test
        // never land in an account left by another.
        DestroyAllAccounts();
        ClearSecurityRegistry();
        ClearCSVConfig(config);
        config.CHasHeader = true;
        config.CFieldSeparator = u',';
        // Read after SetPreferredDateFormat, so the config takes the date format the context holds
        // once M/D/Y is set.
        config.CDateFormat = context.Dates.GetCurrentDateFormat();
        config.DateField = "Date";
        config.MemoField = "Memo";
        config.AmountField = "Amount";
    }
    void TearDown() override {
        DestroyAllAccounts();
        ClearSecurityRegistry();
    }

    // The memos of the rows `text` gives with `rules`.
    QStringList memos(const QString& text, const TRowRules& rules) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // Cleared first so that `list` and `notes` describe only this call, even when a test calls
        // memos several times.
        list.clear();
        notes = {};
        ParseCSVLines(context, lines, config, nullptr, "file.csv", nullptr, nullptr, &list, rules,
                      &notes);
        QStringList out;
        for (const TParsedTransaction* t : list)
            out.append(t->RawMemo());
        return out;
    }

    // Shared between SetUp, memos and the tests: `context` carries the date order a vote may
    // change, and `list` and `notes` hold what the last memos call produced.
    TReadingContext context{TDateLocale::Fallback()};
    TCSVConfig config;
    QList<TParsedTransaction*> list;
    TRowNotes notes;
};

// Each case adds one row after a kept Coffee row, so a drop leaves one memo and an empty drop list
// means two.
TEST_F(RowRules, BalanceAndStatusRowsAreDropped) {
    TRowRules rules;
    rules.DropBalanceAndStatusRows = true;
    struct Case {
        const char* name;
        const char* rows; // below "Date,Memo,Amount,State"
        bool dropped;
    };
    const Case cases[] = {
        {"with a date and an amount", "12/31/2017,SALDO INIZIALE,26851.95,", true},
        {"with a date and no amount", "12/31/2017,Saldo końcowe,,", true},
        {"spaced letters", "12/31/2017,S A L D O,100.00,", true},
        {"behind a mark", "12/31/2017,|SALDO FINALE,100.00,", true},
        {"English", "12/31/2017,Ending balance,100.00,", true},
        {"German", "12/31/2017,Anfangssaldo,100.00,", true},
        {"Lithuanian", "12/31/2017,Likutis pradžiai,100.00,", true},
        {"a turnover row", "12/31/2017,Apyvarta,806.52,", true},
        {"declined", "12/31/2017,NETFLIX,-9.99,DECLINED", true},
        {"reverted", "12/31/2017,NETFLIX,-9.99,reverted", true},
        {"a footer total without a date", ",Totale movimenti,100.00,", true},
        {"a total word in the date column", "Total:,,123.45,", true},
        {"a German footer", ",Summe,-250.00,", true},
        {"a Polish footer", ",Razem:,-10.00,", true},
        {"a Czech footer", ",Celkem:,-99.00,", true},
        {"a description longer than the part searched",
         "12/31/2017,Closing balance carried over from the previous statement period carried over "
         "from the previous statement period carried over from the previous statement period "
         "carried over from the previous statement period ,100.00,",
         true},
        {"spaced letters in a long description",
         "12/31/2017,S A L D O - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
         "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - end,100.00,",
         true},
        // transactions stay
        {"a payee that only holds the word", "12/31/2017,Transfer from saldo,5.00,", false},
        {"a fee whose name starts with solde", "12/31/2017,Solde prix prestations,-10.00,", false},
        {"a balance transfer", "12/31/2017,Balance transfer,-10.00,", false},
        {"a total word with a date", "12/31/2017,Total Energies,-40.00,", false},
        {"a word that begins with total", ",TotalEnergies,-40.00,", false},
        {"no date, no total word", ",Coffee shop,-3.00,", false},
        {"a date cell with digits", "13/45/2017,Total,-1.00,", false},
        {"completed", "12/31/2017,NETFLIX,-9.99,COMPLETED", false},
        {"pending", "12/31/2017,NETFLIX,-9.99,PENDING", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("Date,Memo,Amount,State\n01/02/2018,Coffee,-3.50,\n") +
                             QString::fromUtf8(c.rows);
        const QStringList kept = memos(text, rules);
        // The joined memos are printed on failure to show which row survived.
        EXPECT_EQ(kept.size(), c.dropped ? 1 : 2) << kept.join('|').toStdString();
        ASSERT_EQ(notes.Dropped.size(), c.dropped ? 1 : 0);
        if (c.dropped) {
            EXPECT_EQ(notes.Dropped.at(0).Line, 3);
            EXPECT_FALSE(notes.Dropped.at(0).Why.isEmpty());
        }
        // without the rules the literal conversion keeps the row
        EXPECT_EQ(memos(text, TRowRules()).size(), 2);
    }
}

// The phrase sits in the unmapped Kind column with empty Memo and Amount cells, and the row is
// still dropped; the note records the phrase text and the same reason PhraseKind gives.
TEST_F(RowRules, ABalancePhraseInAColumnOfItsOwn) {
    TRowRules rules;
    rules.DropBalanceAndStatusRows = true;
    const QString text = QStringLiteral("Date,Memo,Amount,Kind\n"
                                        "02/07/2020,,,Opening balance\n"
                                        "02/07/2020,INTERNAL TRANSFER,-600.00,\n");
    EXPECT_EQ(memos(text, rules), QStringList({"INTERNAL TRANSFER"}));
    ASSERT_EQ(notes.Dropped.size(), 1);
    EXPECT_EQ(notes.Dropped.at(0).Text, "Opening balance");
    EXPECT_EQ(notes.Dropped.at(0).Why, "a balance row");
}

// With Qty mapped, the row with quantity 5 and no amount is kept even though its memo is a balance
// phrase.
TEST_F(RowRules, AHoldingIsNoBalanceRow) {
    TRowRules rules;
    rules.DropBalanceAndStatusRows = true;
    config.QuantityField = "Qty";
    EXPECT_EQ(memos("Date,Memo,Amount,Qty\n01/06/2020,Opening balance,,5", rules).size(), 1);
}

// Guards the statement dates: a dropped balance row dated before the others
// used to stay the account's first date.
TEST_F(RowRules, ADroppedRowLeavesNoDateBehind) {
    TRowRules rules;
    rules.DropBalanceAndStatusRows = true;
    // The dropped row is dated 12/31/2017, before the kept 01/03/2018 row.
    memos("Date,Memo,Amount\n12/31/2017,SALDO INIZIALE,100\n01/03/2018,Tax,-2.90", rules);
    ASSERT_EQ(list.size(), 1);
    // Had the dropped date stayed, MinDate would be 2017-12-31.
    EXPECT_EQ(TDateToQDate(list.at(0)->Account()->MinDate()), QDate(2018, 1, 3));
}

// Each case turns its dates into one row apiece and checks the first row's date, the preferred
// order left in the context, whether the vote decided, a non-empty reason, and that the account's
// date range follows the rows. For example, read month-first, 12/01/09 12/05/09 12/11/09 fall
// within eleven days of December, while day-first they spread from January to November.
TEST_F(RowRules, TheDatesChooseTheDayMonthOrder) {
    struct Case {
        const char* name;
        const char* dates; // one per row
        bool vote;
        const char* first; // the first row's date afterwards
        const char* order; // the preferred format afterwards
        bool voted;
    };
    const Case cases[] = {
        {"'31/12/17' is day-first", "31/12/17 03/01/18 13/01/18", true, "2017-12-31", "d/m/y",
         true},
        {"a month of rows", "01/12/09 05/12/09 11/12/09", true, "2009-12-01", "d/m/y", true},
        {"the literal reading is kept when it is the shorter", "12/01/09 12/05/09 12/11/09", true,
         "2009-12-01", "m/d/y", true},
        // the literal rules decide
        {"the user's own order", "01/12/09 05/12/09 11/12/09", false, "2009-01-12", "m/d/y", false},
        {"a proving date", "01/02/2024 03/02/2024 15/02/2024", true, "2024-02-01", "d/m/y", false},
        {"nothing to tell them apart", "01/05/09 05/01/09", true, "2009-01-05", "m/d/y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for every case because an earlier case may have voted the order to d/m/y.
        context.Dates.SetPreferredDateFormat(u"M/D/Y");
        TRowRules rules;
        // With the vote off, the fixture's M/D/Y order reads the dates.
        rules.VoteDateOrder = c.vote;
        QString text = QStringLiteral("Date,Memo,Amount");
        for (const QString& date : QString::fromUtf8(c.dates).split(' '))
            text += QStringLiteral("\n%1,Row,-1.00").arg(date);
        memos(text, rules);
        // The rows themselves are never dropped here, so an empty list means the conversion
        // failed.
        ASSERT_FALSE(list.isEmpty());
        EXPECT_EQ(TDateToQDate(list.at(0)->Date()).toString(Qt::ISODate), c.first);
        EXPECT_EQ(context.Dates.PreferredDateFormat(), c.order);
        EXPECT_EQ(notes.DateOrderVoted, c.voted) << notes.DateOrderWhy.toStdString();
        // A reason is written whether or not the vote decided.
        EXPECT_FALSE(notes.DateOrderWhy.isEmpty());
        // the statement's dates follow
        const TParsedAccount* account = list.at(0)->Account();
        // The smallest and largest row dates, seeded from the first row, must match the account's
        // bounds after any re-reading of the dates.
        TDate first = list.at(0)->Date(), last = first;
        for (const TParsedTransaction* t : list) {
            first = std::min(first, t->Date());
            last = std::max(last, t->Date());
        }
        EXPECT_EQ(account->MinDate(), first);
        EXPECT_EQ(account->MaxDate(), last);
        // Cleared at the end of each case so the next case's rows start a fresh account.
        DestroyAllAccounts();
    }
}

} // namespace

namespace {

// Worked case: -20.00 with a 1.50 fee becomes -21.5, 500.00 with a 0.00 fee stays 500, and an
// empty fee leaves -10.
TEST_F(RowRules, ALoneFeeColumnIsSubtracted) {
    TRowRules rules;
    rules.SubtractLoneFee = true;
    // Parses through memos, then reads each kept row's amount from `list`.
    const auto amounts = [this](const QString& text, const TRowRules& with) {
        memos(text, with);
        QList<double> out;
        for (const TParsedTransaction* t : list)
            out.append(t->Amount());
        return out;
    };
    const QString revolut = QStringLiteral("Date,Memo,Amount,Fee\n"
                                           "01/06/2022,Card payment,-20.00,1.50\n"
                                           "01/08/2022,Top-up,500.00,0.00\n"
                                           "01/09/2022,Exchange,-10.00,\n");
    EXPECT_EQ(amounts(revolut, rules), QList<double>({-21.5, 500, -10}));
    // the literal conversion, a fee that is a split part, a fee beside a gross column
    EXPECT_EQ(amounts(revolut, TRowRules()), QList<double>({-20, 500, -10}));
    // With Fee mapped as a split part, it is no longer a lone fee column, so no amount changes.
    config.Split1Field = "Fee";
    EXPECT_EQ(amounts(revolut, rules), QList<double>({-20, 500, -10}));
    // Cleared again so the Gross case sees Fee unmapped; there the 0.59 fee beside a Gross column
    // leaves 9.41 as it is.
    config.Split1Field.clear();
    EXPECT_EQ(amounts(QStringLiteral("Date,Memo,Amount,Fee,Gross\n01/06/2022,Sale,9.41,0.59,10.00"),
                      rules),
              QList<double>({9.41}));
}

} // namespace
