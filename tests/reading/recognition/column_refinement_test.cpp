// Column recognition beyond the literal keyword rules: header words of more
// languages compared after folding, indicator headers before credit/debit, roles
// checked against the data, and the richer memo. Every table holds the case where
// the literal result is right and must stay.
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_checks.h"
#include "reading/recognition/column_recognition.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ledgrin;

namespace {

QStringList linesOf(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// The roles a case expects; "" for none.
struct TRoles {
    const char *date, *amount, *in, *out, *indicator, *memo, *payee;
};

struct TCase {
    const char* why;
    const char* text;
    TRoles roles;
};

class ColumnRefinement : public ::testing::Test {
protected:
    void SetUp() override { context.Dates.SetPreferredDateFormat(u"D/M/Y"); }

    // Every text a load of its own, from the context as the test set it.
    TCSVConfig detect(const char* text) const {
        TReadingContext load = context;
        TCSVConfig config;
        DetectCSVStructure(load, linesOf(text), config);
        return config;
    }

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

    TReadingContext context{TDateLocale::Fallback()};
};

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
    for (const auto& c : literal) {
        const QString folded = FoldHeaderText(QString::fromUtf8(c.header));
        EXPECT_EQ(MatchesFoldedKeywords(folded, c.table, false), c.matches) << c.header;
    }
}

TEST(ColumnChecks, CellKinds) {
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
    config.CFieldSeparator = u';';
    const QString before = context.Dates.ConfirmedDateFormat();
    const TColumnSample sample(context.Dates, lines, config, {"Datum", "Text", "Betrag"});
    EXPECT_EQ(sample.facts("Text").dates, 0);
    EXPECT_EQ(sample.facts("Datum").dates, 2);
    EXPECT_EQ(context.Dates.ConfirmedDateFormat(), before);
    EXPECT_TRUE(context.Dates.IsDotConsideredAsSeparator());
}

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

// Conversion of the recognised profile: what a person reads in each row.
struct TRowSeen {
    double amount;
    const char* memo;
    const char* payee;
};

struct TConversionCase {
    const char* why;
    const char* text;
    std::vector<TRowSeen> rows;
};

class RecognisedRows : public ColumnRefinement {
protected:
    void TearDown() override {
        DestroyAllAccounts();
        ClearSecurityRegistry();
        ColumnRefinement::TearDown();
    }

    void expectRows(const TConversionCase& c) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.text);
        DestroyAllAccounts();
        QStringList lines = linesOf(c.text);
        TReadingContext load = context;
        TCSVConfig config;
        DetectCSVStructure(load, lines, config);
        QList<TParsedTransaction*> list;
        ParseCSVLines(load, lines, config, nullptr, QStringLiteral("file.csv"), nullptr, nullptr,
                      &list);
        ASSERT_EQ(list.size(), qsizetype(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_NEAR(list[i]->Amount(), c.rows[i].amount, 0.005) << "row " << i;
            EXPECT_EQ(list[i]->RawMemo(), QString::fromUtf8(c.rows[i].memo)) << "row " << i;
            EXPECT_EQ(list[i]->RawName(), QString::fromUtf8(c.rows[i].payee)) << "row " << i;
        }
    }
};

TEST_F(RecognisedRows, SignsAndTexts) {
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
         "Date,Account,Payee,Amount,Memo\n"
         "01/05/2020,tariff package name,,-3.50,\n"
         "01/06/2020,Cash,Work Inc,100.00,Salary",
         {{-3.50, "tariff package name", ""}, {100.00, "Salary", "Work Inc"}}},
        // Literal results stay.
        {"a memo with text of its own is not extended",
         "Date,Description,Amount,Notes\n01/05/2020,Coffee,-3.50,Cash\n"
         "01/06/2020,Salary,100.00,Bank",
         {{-3.50, "Coffee", ""}, {100.00, "Salary", ""}}},
    };
    for (const TConversionCase& c : cases)
        expectRows(c);
}

} // namespace
