// Column recognition beyond the literal keyword rules: header words of more
// languages compared after folding, indicator headers before credit/debit, roles
// checked against the data, and the richer memo. Every table holds the case where
// the literal result is right and must stay.
#include "column_detection_fixture.h"
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/recognition/column_checks.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ledgrin;
using ledgrin::test::linesOf;

namespace {

// The roles a case expects; "" for none.
struct TRoles {
    // Brace initialisers in the cases follow this field order, not the profile's: date, amount,
    // in, out, indicator, memo, payee.
    const char *date, *amount, *in, *out, *indicator, *memo, *payee;
};

// why labels the failure trace, text is the whole CSV including its header, and roles holds the
// expected values compared in expectRoles.
struct TCase {
    const char* why;
    const char* text;
    TRoles roles;
};

class ColumnRefinement : public test::ColumnDetectionTest {
protected:
    // Day-first order, so cells such as 03.01.2024 and 21-06-2019 read as dates.
    ColumnRefinement() : ColumnDetectionTest(u"D/M/Y") {}

    // Every case here must find a header, then the seven roles are compared one by one. The trace
    // joins the reason and the text so a failing case shows its input.
    void expectRoles(const TCase& c) const {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_TRUE(config.CHasHeader);
        EXPECT_EQ(config.DateField, c.roles.date);
        EXPECT_EQ(config.AmountField, c.roles.amount);
        EXPECT_EQ(config.AmountInField, c.roles.in);
        EXPECT_EQ(config.AmountOutField, c.roles.out);
        EXPECT_EQ(config.ColumnTypeField, c.roles.indicator);
        EXPECT_EQ(config.MemoField, c.roles.memo);
        EXPECT_EQ(config.NameField, c.roles.payee);
    }
};

// FoldHeaderText upper-cases and drops spaces and punctuation. It writes ä, Ö and ß out as AE, OE
// and SS, strips other accents and stroke marks (Částka to CASTKA, Tytuł to TYTUL, Beløb to
// BELOB), and turns full-width letters into plain ones. Both spellings of Empfänger fold to one
// key, and an empty header folds to empty.
TEST(FoldedKeywords, FoldHeaderText) {
    const struct {
        const char* header;
        const char* folded;
    } cases[] = {
        {"Auftraggeber/Empfänger", "AUFTRAGGEBEREMPFAENGER"},
        {"Auftraggeber/Empfaenger", "AUFTRAGGEBEREMPFAENGER"},
        {"Straße", "STRASSE"},
        {"Částka", "CASTKA"},
        {"Tytuł", "TYTUL"},
        {"Beløb", "BELOB"},
        {"Összeg", "OESSZEG"},
        {"Data operacji", "DATAOPERACJI"},
        {"D/C", "DC"},
        {"Ｋｗｏｔａ", "KWOTA"}, // full-width letters
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldHeaderText(QString::fromUtf8(c.header)), QString::fromUtf8(c.folded))
            << c.header;
}

// Matching works on folded text. Some table words also match inside longer headers, as in Kwota
// transakcji, Importe (EUR) and Empfänger IBAN. Others count only as the whole header: Af matches
// Debit alone but not inside Afschrift, and Transactie matches Memo alone but not as
// Transactiedatum.
TEST(FoldedKeywords, MatchesWholeOrContained) {
    const struct {
        const char* header;
        TFoldedKeywords table;
        bool matches;
    } cases[] = {
        {"Kwota", TFoldedKeywords::Amount, true},
        {"Kwota transakcji", TFoldedKeywords::Amount, true},
        {"Importe (EUR)", TFoldedKeywords::Amount, true},
        {"Suma", TFoldedKeywords::Amount, true},
        // Short or hiding words match whole headers only.
        {"Summary", TFoldedKeywords::Amount, false},
        {"Sumatra", TFoldedKeywords::Amount, false},
        {"Af", TFoldedKeywords::Debit, true},
        {"Afschrift", TFoldedKeywords::Debit, false},
        {"Summenzeile", TFoldedKeywords::Amount, false},
        {"Empfaenger", TFoldedKeywords::Payee, true},
        {"Empfänger IBAN", TFoldedKeywords::Payee, true},
        {"Tegenpartij naam", TFoldedKeywords::Payee, true},
        {"Verwendungszweck", TFoldedKeywords::Memo, true},
        {"Tytuł", TFoldedKeywords::Memo, true},
        {"Transactie", TFoldedKeywords::Memo, true},
        {"Transactiedatum", TFoldedKeywords::Memo, false},
        {"Buchungstag", TFoldedKeywords::BookingDate, true},
        {"Data operacji", TFoldedKeywords::BookingDate, true},
        {"Soll/Haben", TFoldedKeywords::IndicatorHeader, true},
        {"D/C", TFoldedKeywords::IndicatorHeader, true},
        {"Debit/Credit Indicator", TFoldedKeywords::IndicatorHeader, true},
        {"Date", TFoldedKeywords::IndicatorHeader, false},
    };
    for (const auto& c : cases) {
        // The header is folded before matching, since the matcher compares folded text.
        const QString folded = FoldHeaderText(QString::fromUtf8(c.header));
        EXPECT_EQ(MatchesFoldedKeywords(folded, c.table, false), c.matches) << c.header;
    }
    // The literal tables folded alike; their short amount words only as whole headers.
    const struct {
        const char* header;
        TColumnKeywords table;
        bool matches;
    } literal[] = {
        {"Tranzakció dátuma", TColumnKeywords::DateContains, true},
        {"Débito", TColumnKeywords::Debit, true},
        {"Wert", TColumnKeywords::Amount, true},
        {"Wertstellung", TColumnKeywords::Amount, false},
        {"Internet", TColumnKeywords::Amount, false},
        {"Transaction Amount", TColumnKeywords::Amount, true},
    };
    // The literal TColumnKeywords tables go through the same fold and matcher. Tranzakció dátuma
    // and Débito match after accents are stripped, Wert is an amount only as the whole header so
    // Wertstellung is rejected, and Transaction Amount is accepted.
    for (const auto& c : literal) {
        const QString folded = FoldHeaderText(QString::fromUtf8(c.header));
        EXPECT_EQ(MatchesFoldedKeywords(folded, c.table, false), c.matches) << c.header;
    }
}

TEST(ColumnChecks, CellKinds) {
    // IsPlainText is given a date helper on the fallback locale so the date cell can be told apart
    // from text.
    TDateHelper dates{TDateLocale::Fallback()};
    const struct {
        const char* cell;
        bool idToken, plainText;
    } cases[] = {
        {"Rent for May", false, true},      {"Betaling aan ICS 99999999999", false, true},
        {"B9F21PGYA068V2KD", true, false},  {"NL99KNAB9999999999", true, false},
        {"jane@example.com", false, false}, {"12.50", false, false},
        {"01/05/2020", false, false},       {"", false, false},
    };
    for (const auto& c : cases) {
        // IsIdToken accepts long runs of letters and digits without spaces. IsPlainText accepts
        // worded text, even with a long number inside, and rejects identifiers, a mail address, an
        // amount, a date and the empty cell.
        EXPECT_EQ(IsIdToken(QString::fromUtf8(c.cell)), c.idToken) << c.cell;
        EXPECT_EQ(IsPlainText(dates, QString::fromUtf8(c.cell)), c.plainText) << c.cell;
    }
}

TEST_F(ColumnRefinement, LookingAtCellsKeepsTheConfirmedDateOrder) {
    // '2018-03-30T17:47:21' in a text column must not confirm year-first dates.
    const QStringList lines = linesOf("Datum;Text;Betrag\n"
                                      "28.03.18;Beleg 2018-03-30 17:47;-1,00\n"
                                      "29.03.18;Beleg 2018-03-31 10:00;-2,00");
    TCSVConfig config;
    ClearCSVConfig(config);
    // The profile is cleared and given only the semicolon these lines use.
    config.CFieldSeparator = u';';
    // Captured first so the test can show that building the sample leaves the confirmed format
    // unchanged.
    const QString before = context.Dates.ConfirmedDateFormat();
    // Column facts are looked up later by these header names.
    const TColumnSample sample(context.Dates, lines, config, {"Datum", "Text", "Betrag"});
    // The timestamps in the Text cells count as no dates, while both Datum cells do.
    EXPECT_EQ(sample.facts("Text").dates, 0);
    EXPECT_EQ(sample.facts("Datum").dates, 2);
    EXPECT_EQ(context.Dates.ConfirmedDateFormat(), before);
    // The dot stays a date separator, as the dd.mm.yy cells need.
    EXPECT_TRUE(context.Dates.IsDotConsideredAsSeparator());
}

// Header words of other languages are found after folding, while English headers must keep their
// literal roles. Wertstellung holds dates, so Summe takes the amount role. Kodas, holding the code
// 20, does not take the amount from Suma. Under the header Summary, the amount role comes from the
// data in Value.
TEST_F(ColumnRefinement, HeaderWordsOfMoreLanguages) {
    const TCase cases[] = {
        {"Polish: booking date, title, counterparty and amount",
         "Data operacji;Tytuł;Nazwa kontrahenta;Kwota\n"
         "03.01.2024;Czynsz za styczeń;Jan Kowalski;-1200,00\n"
         "05.01.2024;Wynagrodzenie grudzień;Firma Sp. z o.o.;5400,00",
         {"Data operacji", "Kwota", "", "", "", "Tytuł", "Nazwa kontrahenta"}},
        {"Czech",
         "Datum zaúčtování;Zpráva;Název protiúčtu;Částka\n"
         "03.01.2024;Nájem leden;Jan Novák;-12000,00\n"
         "05.01.2024;Mzda prosinec;Firma s.r.o.;35000,00",
         {"Datum zaúčtování", "Částka", "", "", "", "Zpráva", "Název protiúčtu"}},
        {"Spanish and Italian amount words",
         "Fecha;Concepto;Importe\n03/01/2024;Recibo luz enero;-45,10\n"
         "05/01/2024;Nómina diciembre;1800,00",
         {"Fecha", "Importe", "", "", "", "Concepto", ""}},
        {"Italian",
         "Data;Causale;Importo\n03/01/2024;Pagamento bolletta;-45,10\n"
         "05/01/2024;Stipendio dicembre;1800,00",
         {"Data", "Importo", "", "", "", "Causale", ""}},
        {"German payee and purpose, written with umlauts or without",
         "Buchungstag;Auftraggeber/Empfaenger;Verwendungszweck;Betrag\n"
         "10.10.2017;Drillisch Online AG;Rechnung 123 Oktober;-98,76\n"
         "11.10.2017;Arbeitgeber GmbH;Gehalt Oktober;2000,00",
         {"Buchungstag", "Betrag", "", "", "", "Verwendungszweck", "Auftraggeber/Empfaenger"}},
        {"Lithuanian amount 'Suma' instead of the record-type column",
         "Data,Kodas,Paaiškinimai,Suma\n"
         "2012-01-02,20,PIRKINYS restoranas Vilnius,14.34\n"
         "2012-01-03,20,Atlyginimas sausis,1500.00",
         {"Data", "Suma", "", "", "", "Paaiškinimai", ""}},
        {"'Wertstellung' holds WERT but no amounts: it yields to 'Summe'",
         "Buchungstag;Wertstellung;Verwendungszweck;Summe\n"
         "10.10.2017;10.10.2017;Rechnung 123 Oktober;-98,76\n"
         "11.10.2017;11.10.2017;Gehalt Oktober;2000,00",
         {"Buchungstag", "Summe", "", "", "", "Verwendungszweck", ""}},
        // Literal results stay.
        {"an exact value-date header still beats a booking date",
         "Buchungstag;Valutadatum;Buchungstext;Betrag\n"
         "28.03.18;03.04.18;Miete April;-1234,56\n29.03.18;29.03.18;Gehalt;2000,00",
         {"Valutadatum", "Betrag", "", "", "", "Buchungstext", ""}},
        {"English headers keep their literal roles",
         "Date,Description,Amount,Balance\n"
         "01/05/2020,Coffee at the corner,-3.50,96.50\n01/06/2020,Salary,100.00,196.50",
         {"Date", "Amount", "", "", "", "Description", ""}},
        {"'Summary' is no amount word: the amount comes from the data",
         "Date;Summary;Value\n01.05.2020;Coffee at the corner;-3,50\n02.05.2020;Salary;100,00",
         {"Date", "Value", "", "", "", "Summary", ""}},
    };
    for (const TCase& c : cases)
        expectRoles(c);
}

// Indicator headers such as CreditDebet, D/C and Balance Impact are tried before the credit and
// debit words, and keep the role only when their cells hold debit and credit marks. An indicator
// column empty on every row loses the role, and Debit/Credit over signed amounts becomes the
// amount column. Soll and Haben, as separate columns, form an out and in pair.
TEST_F(ColumnRefinement, IndicatorBeforeCreditAndDebit) {
    const TCase cases[] = {
        {"'CreditDebet' holds D and C: the indicator, and 'Bedrag' the amount",
         "Rekeningnummer;Transactiedatum;CreditDebet;Bedrag;Tegenrekeninghouder;Omschrijving\n"
         "NL99KNAB9999999999;21-06-2019;D;827,75;Gert Janssen;Huur juni\n"
         "NL99KNAB9999999999;22-06-2019;C;827,75;Gert Janssen;Terugbetaling",
         {"Transactiedatum", "Bedrag", "", "", "CreditDebet", "Omschrijving",
          "Tegenrekeninghouder"}},
        {"'Soll' and 'Haben' are a debit/credit pair",
         "Kontonummer;Text;Datum;Soll;Haben\n"
         "12345678001;Habenzinsen;31.12.2013;0,00;12,23\n"
         "12345678001;Kapitalertragsteuer;31.12.2013;34,56;0,00",
         {"Datum", "", "Haben", "Soll", "", "Text", ""}},
        {"'D/C' holding DBIT and CRDT",
         "Date;Details;Amount;D/C\n01.05.2020;Coffee;3,50;DBIT\n02.05.2020;Salary;100,00;CRDT",
         {"Date", "Amount", "", "", "D/C", "Details", ""}},
        {"'Balance Impact' holding Debit and Credit",
         "Date,Description,Balance Impact,Amount\n"
         "01/05/2020,Coffee at the corner,Debit,3.50\n01/06/2020,Salary,Credit,100.00",
         {"Date", "Amount", "", "", "Balance Impact", "Description", ""}},
        {"an indicator column empty in every row loses the role",
         "Date;Details;Debit/Credit;Amount\n01.05.2020;Coffee;;-3,50\n02.05.2020;Salary;;100,00",
         {"Date", "Amount", "", "", "", "Details", ""}},
        // Literal results stay.
        {"'Debit/Credit' over signed amounts is the amount column",
         "Date;Details;Debit/Credit\n01.05.2020;Coffee;-3,50\n02.05.2020;Salary;100,00",
         {"Date", "Debit/Credit", "", "", "", "Details", ""}},
        {"a Type column of DR and CR stays the indicator",
         "Date,Type,Amount,Memo\n01/05/2020,DR,3.50,Coffee\n01/06/2020,CR,20.00,Pay",
         {"Date", "Amount", "", "", "Type", "Memo", ""}},
        {"separate Debit and Credit columns stay a pair",
         "Posting Date;Payee;Debit;Credit\n01.05.2020;ACME;3,50;\n02.05.2020;Work;;100,00",
         {"Posting Date", "", "Credit", "Debit", "", "", "Payee"}},
    };
    for (const TCase& c : cases)
        expectRoles(c);
}

// A role taken from the header is checked against its cells. A date column without dates, a memo
// of numbers or an empty credit column gives the role to another column whose cells fit. When no
// column fits, as with soon and later under Date, the header's role stays.
TEST_F(ColumnRefinement, RolesCheckedAgainstTheData) {
    const TCase cases[] = {
        {"an empty exact date column yields to the booking date; 'Payment Reference' "
         "holds no amounts",
         "\"Booking Date\",\"Value Date\",\"Partner Name\",Type,\"Payment Reference\","
         "\"Amount (EUR)\"\n"
         "2020-03-07,,\"Jane Doe\",\"Credit Transfer\",,328.00\n"
         "2020-03-08,,\"Shell\",\"MasterCard Payment\",,-63.89",
         {"Booking Date", "Amount (EUR)", "", "", "", "", "Partner Name"}},
        {"a date column without dates: the data guess finds the date",
         "Date,When,Description,Amount\nVISA,01/05/2020,Coffee,-3.50\nATM,01/06/2020,Cash,-20.00",
         {"When", "Amount", "", "", "", "Description", ""}},
        {"a memo column of numbers is no memo",
         "Date,Description,Amount,Notes\n"
         "01/05/2020,1234,-3.50,Coffee at the corner\n01/06/2020,5678,100.00,Salary",
         {"Date", "Amount", "", "", "", "Notes", ""}},
        {"an empty credit column without another credit column stays",
         "Date;Details;Debit;Credit\n01.05.2020;Coffee;3,50;\n02.05.2020;Tea;2,00;",
         {"Date", "", "Credit", "Debit", "", "Details", ""}},
        {"an empty credit column yields to another credit column",
         "Date;Details;Credit;Debit;Deposit\n01.05.2020;Coffee;;3,50;\n"
         "02.05.2020;Salary;;;100,00",
         {"Date", "", "Deposit", "Debit", "", "Details", ""}},
        // Literal results stay.
        {"a plausible literal result is kept",
         "Date,Description,Amount\n01/05/2020,Coffee,-3.50\n01/06/2020,Salary,100.00",
         {"Date", "Amount", "", "", "", "Description", ""}},
        {"nothing replaces a failing date column: the literal one stays",
         "Date,Text,Amount\nsoon,Coffee,-3.50\nlater,Salary,100.00",
         {"Date", "Amount", "", "", "", "Text", ""}},
    };
    for (const TCase& c : cases)
        expectRoles(c);
}

// The memo goes to the column with the most telling text. DEBIT/CREDIT words, booking kinds such
// as LASTSCHRIFT, and one name repeated on every row give way to varied descriptions. A reference
// of identifier tokens is passed over for the plain text of Comment Line.
TEST_F(ColumnRefinement, TheRicherMemo) {
    const TCase cases[] = {
        {"DEBIT/CREDIT in Details yields to Description",
         "Details,Posting Date,Description,Amount,Balance\n"
         "DEBIT,3/18/2016,Payment to Chafe card ending in 1234,-2680.89,3409.86\n"
         "CREDIT,3/15/2016,EMPLOYER INC DIRECT DEP,2590.73,6090.75\n"
         "DEBIT,3/14/2016,INVESTMENT SEC TRANSFER,-150.00,3500.02\n"
         "DEBIT,3/10/2016,ELECTRIC COMPANY BILL PAY,-98.10,3650.02",
         {"Posting Date", "Amount", "", "", "", "Description", ""}},
        {"a booking kind yields to the purpose",
         "Buchungstag;Buchungstext;Verwendungszweck;Betrag\n"
         "28.03.18;LASTSCHRIFT;MIETE 04/18 Wohnung Hauptstr;-1234,56\n"
         "29.03.18;GUTSCHRIFT;Gehalt Maerz Firma GmbH;2000,00",
         {"Buchungstag", "Betrag", "", "", "", "Verwendungszweck", ""}},
        {"a payee of one value on every row (the holder's name) is dropped",
         "Date,Account Holder Name,Amount,Description\n"
         "01/05/2020,JANE DOE,-3.50,Coffee at the corner\n"
         "01/06/2020,JANE DOE,100.00,Salary from Work Inc\n"
         "01/07/2020,JANE DOE,-20.00,Cash machine",
         {"Date", "Amount", "", "", "", "Description", ""}},
        {"with a payee and no memo keyword, the memo comes from the plain text",
         "Date,Payee,Amount,Reference,Comment Line\n"
         "01/05/2020,ACME,-3.50,B9F21PGYA068V2KD,Coffee beans for the office\n"
         "01/06/2020,Work Inc,100.00,B9F21PGUJE88SFDR,Salary January",
         {"Date", "Amount", "", "", "", "Comment Line", "Payee"}},
        // Literal results stay.
        {"a memo of varied text stays even beside another memo keyword",
         "Date,Description,Amount,Details\n"
         "01/05/2020,Coffee at the corner,-3.50,Card 1234 Main Street shop\n"
         "01/06/2020,Salary,100.00,Transfer from Work Inc account",
         {"Date", "Amount", "", "", "", "Description", ""}},
        {"a payee that changes stays",
         "Date,Payee,Amount\n01/05/2020,ACME,-3.50\n01/06/2020,Work Inc,100.00\n"
         "01/07/2020,ACME,-2.00",
         {"Date", "Amount", "", "", "", "", "Payee"}},
    };
    for (const TCase& c : cases)
        expectRoles(c);
}

// 'Action' holding what happened, in sentences, beside 'No Description'.
TEST_F(ColumnRefinement, AnActionColumnOfSentencesIsTheMemo) {
    // InvestmentActionField stays Action in every case. The memo moves to Action only when the
    // description cells repeat one value or merely name securities the action sentences already
    // mention. It stays on Description when Action holds single words such as BUY and SELL.
    const struct {
        const char* why;
        const char* text;
        const char* memo;
        const char* action;
    } cases[] = {
        {"sentences beside one repeated description",
         "Run Date,Action,Symbol,Security Description,Quantity,Amount ($)\n"
         "01/27/2023, DIRECT DEBIT TREASURY DIRECTREAS DRCT (Cash),  , No Description,,-10000\n"
         "01/23/2023, DIRECT DEPOSIT Apple Cash TRAN Name WEB (Cash),  , No Description,,200.99\n"
         "01/19/2023, DIRECT DEPOSIT HOOGLE INC. PAYROLL (Cash),  , No Description,,1001.1",
         "Action", "Action"},
        {"sentences that say more than the security names",
         "Run Date,Action,Symbol,Description,Quantity,Amount\n"
         "12/03/2025,DIVIDEND RECEIVED ZOETIS INC (ZTS) (Cash),ZTS,ZOETIS INC,0,588\n"
         "12/03/2025,REINVESTMENT ZOETIS INC (ZTS) (Cash),ZTS,ZOETIS INC,2.1,-588\n"
         "12/01/2025,CHECK RECEIVED (Cash),,No Description,0,760.05",
         "Action", "Action"},
        // kept as read
        {"action words",
         "Date,Action,Symbol,Description,Quantity,Amount\n"
         "12/03/2025,BUY,ZTS,ZOETIS INC common stock,2,-588\n"
         "12/04/2025,SELL,VVV,VALVOLINE INC COM,5,300\n"
         "12/05/2025,BUY,BND,VANGUARD TOTAL BOND MARKET,1,-70",
         "Description", "Action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_EQ(config.MemoField, c.memo);
        EXPECT_EQ(config.InvestmentActionField, c.action);
    }
}

// 'Mutatie' over 'EUR' and the amount in the unnamed column after it.
TEST_F(ColumnRefinement, ACurrencyAndItsAmountUnderOneHeader) {
    // Mutatie heads the column of currency codes, and the amount sits in the unnamed column after
    // it. Amount and balance are therefore reported by position as Field4 and Field6, and the
    // Mutatie column becomes the currency. A named Bedrag after Valuta keeps its own name.
    const struct {
        const char* why;
        const char* text;
        const char* amount;
        const char* balance;
        const char* currency;
    } cases[] = {
        {"amount and balance each beside their currency",
         "Datum,Omschrijving,Mutatie,,Saldo,\n"
         "27-12-2019,Dividend,EUR,\"0,19\",EUR,\"13,88\"\n"
         "27-12-2019,Dividendbelasting,EUR,\"-0,03\",EUR,\"13,69\"\n"
         "19-06-2019,iDEAL storting,EUR,\"557,10\",EUR,\"-0,00\"",
         "Field4", "Field6", "Mutatie"},
        // kept as read
        {"a named amount column after the currency",
         "Datum,Omschrijving,Valuta,Bedrag\n"
         "27-12-2019,Dividend,EUR,\"0,19\"\n"
         "27-12-2019,Dividendbelasting,EUR,\"-0,03\"",
         "Bedrag", "", "Valuta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_EQ(config.AmountField, c.amount);
        EXPECT_EQ(config.BalanceField, c.balance);
        EXPECT_EQ(config.CurrencyField, c.currency);
    }
}

// A file of several accounts names each row's account.
TEST_F(ColumnRefinement, AccountColumnsOfSeveralAccounts) {
    // An account column is kept when two values recur over four rows, when the header marks the
    // own account (Auftragskonto), or for two rows naming checking1 and creditcard1. One value on
    // every row, an empty cell, a new value on each row of a longer file, or a bare number on only
    // two rows leaves both fields empty. A name column alone fills both fields and is then not the
    // payee.
    const struct {
        const char* why;
        const char* text;
        const char* account;   // AccountField
        const char* accountID; // AccountIDField
        const char* payee;
    } cases[] = {
        {"a name and a number",
         "Run Date,Account,Account Number,Action,Amount\n"
         "12/03/2025,IRA Account,111111111,DIVIDEND RECEIVED,713.08\n"
         "12/03/2025,HSA,222222222,DIVIDEND RECEIVED,0.66\n"
         "12/03/2025,IRA Account,111111111,REINVESTMENT,-713.08\n"
         "12/01/2025,HSA,222222222,CHECK RECEIVED,760.05",
         "Account", "Account Number", ""},
        {"a name alone also numbers the account; the payee gives it up",
         "Date,Description,Amount,Account Name\n"
         "6/12/15,Transfer from Checking,1000.00,Savings\n"
         "6/12/15,Transfer from Savings,-1500.00,Checking\n"
         "6/13/15,Transfer to Savings,-1000.00,Checking\n"
         "6/14/15,Transfer to Checking,-1500.00,Savings",
         "Account Name", "Account Name", ""},
        {"a number alone",
         "Datum;Kontonummer;Text;Betrag\n"
         "28.03.18;12345678;Miete;-500,00\n"
         "28.03.18;12341234;Geschenk;123,00\n"
         "29.03.18;12345678;Strom;-50,00\n"
         "30.03.18;12341234;Zinsen;0,10",
         "", "Kontonummer", ""},
        {"one account on every row",
         "Datum;Kontonummer;Text;Betrag\n"
         "28.03.18;12345678;Miete;-500,00\n"
         "29.03.18;12345678;Geschenk;123,00",
         "", "", ""},
        {"the other party's number, another on every row",
         "Buchungstag;Auftraggeber / Begünstigter;Kontonummer;BLZ;Betrag\n"
         "02.01.2024;Stadtwerke Münster GmbH;0012345678;40050150;-78,00\n"
         "05.01.2024;Müller & Söhne KG;0087654321;40050150;2.345,67\n"
         "15.01.2024;Grundstücksverwaltung Weiß;0011223344;40050150;-950,00",
         "", "", "Auftraggeber / Begünstigter"},
        {"a row without an account",
         "Date,Account,Description,Amount\n"
         "01/05/2020,Checking,Coffee,-3.50\n01/06/2020,,Salary,100.00\n"
         "01/07/2020,Savings,Interest,0.10\n01/08/2020,Checking,Rent,-500.00",
         "", "", ""},
        {"two rows of two accounts named as the own ones",
         "Date,Account,Description,Amount\n"
         "01/05/2020,checking1,Coffee,-3.50\n01/06/2020,creditcard1,Salary,100.00",
         "Account", "Account", ""},
        {"Auftragskonto is the own account",
         "Auftragskonto;Buchungstag;Verwendungszweck;Betrag\n"
         "12345678;28.03.18;Miete;-500,00\n12341234;28.03.18;Geschenk;123,00",
         "", "Auftragskonto", ""},
        // kept as read
        {"a bare number on two rows may be the other party's",
         "Datum;Kontonummer;Text;Betrag\n"
         "28.03.18;12345678;Miete;-500,00\n28.03.18;12341234;Geschenk;123,00",
         "", "", ""},
        {"an account name on every row of a longer file differs: no own account",
         "Date,Account,Description,Amount\n"
         "01/05/2020,ACME Ltd,Coffee,-3.50\n01/06/2020,Work Inc,Salary,100.00\n"
         "01/07/2020,Shop One,Food,-9.00\n01/08/2020,Landlord,Rent,-500.00",
         "", "", ""},
        {"the other party's account",
         "Date,Tegenrekening,Naam,Amount\n"
         "01/05/2020,NL99ASNB9999999999,ACME,-3.50\n"
         "01/06/2020,NL11ABNA0000000000,Work Inc,100.00",
         "", "", "Naam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_EQ(config.AccountField, c.account);
        EXPECT_EQ(config.AccountIDField, c.accountID);
        EXPECT_EQ(config.NameField, c.payee);
    }
}

// Without a header, a column of names beside the description is the payee.
TEST_F(ColumnRefinement, APayeeWithoutAHeader) {
    // Without a header, a column of varied names beside the memo is the payee. In the first case
    // the seventh column, quoted sentences that are empty on one row, is the memo and the third is
    // the payee. Short codes such as NGM, or a single text column, give no payee.
    const struct {
        const char* why;
        const char* text;
        const char* memo;
        const char* payee;
    } cases[] = {
        {"names beside a description of codes",
         "17-06-2022,NL00ASNB9999999999,XXXXXXXXX Z Z Z Z,EUR,223.77,NGM,\n"
         "17-06-2022,NL00ASNB9999999999,International Card Services B V,EUR,-200.00,IDM,"
         "'000000 1111 Betaling aan ICS 99999 ICS Referentie: 2022-06-17 14:21 0000'\n"
         "27-06-2022,NL00ASNB9999999999,Optimal BV,EUR,503.15,OVS,'DIVIDEND 27/06/2022'\n"
         "28-06-2022,NL00ASNB9999999999,DE VOLKSKRANT B V,EUR,-22.95,EIC,'ABONNR 0000 DE "
         "VOLKSKRANT VANAF 03/07/2022 4 KRANTEN'",
         "Field7", "Field3"},
        // kept as read
        {"codes are no payee",
         "17-06-2022,NGM,EUR,223.77,Transfer to savings account\n"
         "17-06-2022,IDM,EUR,-200.00,Card payment at the supermarket\n"
         "27-06-2022,OVS,EUR,503.15,Dividend of the fund",
         "Field5", ""},
        {"one text column",
         "28.06.2013;Entgelt Kontoauszug;01.07.2013;-0,11;EUR\n"
         "28.06.2013;Entgelt Kontofuehrung;01.07.2013;-6,65;EUR\n"
         "02.07.2013;Gutschrift Gehalt Juli;02.07.2013;1500,00;EUR",
         "Field2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_FALSE(config.CHasHeader);
        EXPECT_EQ(config.MemoField, c.memo);
        EXPECT_EQ(config.NameField, c.payee);
    }
}

// Conversion of the recognised profile: what a person reads in each row.
struct TRowSeen {
    // Signed amount after the profile's sign rules, compared within 0.005.
    double amount;
    // Expected RawMemo and RawName text, empty where the row has none.
    const char* memo;
    const char* payee;
};

// why labels the trace; rows lists what each parsed transaction must show, in file order.
struct TConversionCase {
    const char* why;
    const char* text;
    std::vector<TRowSeen> rows;
};

// Reuses the day-first ColumnRefinement fixture and goes on from the recognised profile to parsed
// rows.
class RecognisedRows : public ColumnRefinement {
protected:
    void TearDown() override {
        // The account and security registries are emptied before the base teardown, so entries
        // from this test do not reach the next.
        DestroyAllAccounts();
        ClearSecurityRegistry();
        ColumnRefinement::TearDown();
    }

    void expectRows(const TConversionCase& c) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        // Also cleared per case, since one test runs several cases through expectRows.
        DestroyAllAccounts();
        QStringList lines = linesOf(c.text);
        // Detection and parsing are given load, initialised from the fixture's context, rather
        // than the fixture's own object.
        TReadingContext load = context;
        TCSVConfig config;
        DetectCSVStructure(load, lines, config);
        QList<TParsedTransaction*> list;
        // Parsed rows are collected in list. The null arguments and the file name are not checked
        // here.
        ParseCSVLines(load, lines, config, nullptr, QStringLiteral("file.csv"), nullptr, nullptr,
                      &list);
        // ASSERT ends the case on a count mismatch, before the loop indexes list by the expected
        // rows.
        ASSERT_EQ(list.size(), qsizetype(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Allows half a cent of rounding in the double amount.
            EXPECT_NEAR(list[i]->Amount(), c.rows[i].amount, 0.005) << "row " << i;
            EXPECT_EQ(list[i]->RawMemo(), QString::fromUtf8(c.rows[i].memo)) << "row " << i;
            EXPECT_EQ(list[i]->RawName(), QString::fromUtf8(c.rows[i].payee)) << "row " << i;
        }
    }
};

TEST_F(RecognisedRows, SignsAndTexts) {
    // Detection and parsing run end to end. D and DBIT make an unsigned amount negative. Soll and
    // Haben give one signed amount per row (0,00 and 12,23 give +12.23). An indicator beside
    // signed amounts leaves their signs. Cells past the last named header join the memo with
    // spaces.
    const TConversionCase cases[] = {
        {"an indicator of D and C turns the unsigned amounts",
         "Transactiedatum;CreditDebet;Bedrag;Tegenrekeninghouder;Omschrijving\n"
         "21-06-2019;D;827,75;Gert Janssen;Huur juni\n"
         "22-06-2019;C;100,00;Jan Smit;Terugbetaling",
         {{-827.75, "Huur juni", "Gert Janssen"}, {100.00, "Terugbetaling", "Jan Smit"}}},
        {"DBIT is a debit, CRDT a credit",
         "Date;Details;Amount;D/C\n01.05.2020;Coffee;3,50;DBIT\n02.05.2020;Salary;100,00;CRDT",
         {{-3.50, "Coffee", ""}, {100.00, "Salary", ""}}},
        {"Soll and Haben: both sides of one row",
         "Kontonummer;Text;Datum;Soll;Haben\n"
         "12345678001;Habenzinsen;31.12.2013;0,00;12,23\n"
         "12345678001;Kapitalertragsteuer;31.12.2013;34,56;0,00",
         {{12.23, "Habenzinsen", ""}, {-34.56, "Kapitalertragsteuer", ""}}},
        {"K (a debit here) beside signed amounts: the amounts keep their signs",
         "Datum;Megnevezés;Be/Ki;Összeg\n"
         "2024.01.02;Vásárlás kártyával;K;-4990\n"
         "2024.01.05;Azonnali átutalás;J;450000\n"
         "2024.01.07;Vásárlás kártyával;K;-15500,5",
         {{-4990, "Vásárlás kártyával", ""},
          {450000, "Azonnali átutalás", ""},
          {-15500.5, "Vásárlás kártyával", ""}}},
        {"the memo spills over into unnamed trailing columns",
         "Datum;Betrag;Umsatztext\n"
         "03.07.2013;150,00;A name;A text;REF: 123\n"
         "01.07.2013;-5,00;Bonuszins 0;60 % ab 01.07.2013",
         {{150.00, "A name A text REF: 123", ""}, {-5.00, "Bonuszins 0 60 % ab 01.07.2013", ""}}},
        {"a row without payee and memo takes the longest plain text of the other columns",
         "Date,Username,Payee,Amount,Memo\n"
         "01/05/2020,tariff package name,,-3.50,\n"
         "01/06/2020,Cash,Work Inc,100.00,Salary",
         {{-3.50, "tariff package name", ""}, {100.00, "Salary", "Work Inc"}}},
        {"an empty memo cell beside a payee takes the booking kind, not the payee",
         "Datum;Tegenrekeninghouder;Betaalwijze;Omschrijving;Bedrag\n"
         "21-06-2019;Gert Janssen;Overboeking;Huur juni;-827,75\n"
         "21-06-2019;Gert Janssen;Ontvangen betaling;;827,75",
         {{-827.75, "Huur juni", "Gert Janssen"}, {827.75, "Ontvangen betaling", "Gert Janssen"}}},
        {"a code beside an empty memo cell is no memo",
         "Datum;Tegenrekeninghouder;Valuta;Omschrijving;Bedrag\n"
         "21-06-2019;Gert Janssen;EUR;Huur juni;-827,75\n"
         "21-06-2019;Gert Janssen;EUR;;827,75",
         {{-827.75, "Huur juni", "Gert Janssen"}, {827.75, "", "Gert Janssen"}}},
        // Literal results stay.
        {"a memo with text of its own is not extended",
         "Date,Description,Amount,Notes\n01/05/2020,Coffee,-3.50,Cash\n"
         "01/06/2020,Salary,100.00,Bank",
         {{-3.50, "Coffee", ""}, {100.00, "Salary", ""}}},
    };
    // Without payee and memo, the memo takes the longest plain text of the other columns. An empty
    // memo beside a payee takes the booking kind, but a currency code is not used.
    for (const TConversionCase& c : cases)
        expectRows(c);
}

} // namespace
