#include "model/shared_texts.h"
#include "model/transaction_text.h"
#include "reading/dates/date_helper.h"
#include "reading/descriptions/description_cleanup.h"
#include "reading/descriptions/description_words.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

TEST(DescriptionCleanup, ExtractCheckNumber) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"CHECK #1234", "1234"},
        {"CHQ NO. 0045 PAID", "0045"},
        {"DEPOSIT FOR CHECK 12", ""}, // a deposit of a check is no check
        {"CHECK 0", ""},
        {"check 77 rent", "77"},
        {"CHECKCARD 0412 ACME", ""}, // "CARD" after the keyword is no number
        {"CHEQUE NUMBER: 889", "889"},
        {"CHK-5521", "5521"},
        {"CHECK ABC CHQ 42", "42"}, // the first keyword gives no number, the next does
        {"GROCERY STORE", ""},
        {"", ""},
        {"CHECK 1234*", ""}, // a number with a mark attached is no number
        // The look for a keyword before any replacement: near misses and letter case
        {"BÄCKEREI MÜLLER 12 MÜNCHEN BY", ""},
        {"CHEQ 5", ""},
        {"CHE 5 CH", ""},
        {"chEqUe 31", "31"},
        {"XYZchk/9", "9"},
        {"ACH", ""},
        {"CHchq 8", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExtractCheckNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(DescriptionCleanup, CleanCheckNumber) {
    struct Case {
        QString text, expected;
    };
    const Case cases[] = {
        {" *1234* ", "1234"},
        {"1055 TX", "1055X"}, // a space followed by T goes with the T
        {"^<12>|" + QString(QChar(0x2022)), "12"},
        {"  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CleanCheckNumber(c.text), c.expected);
    }
}

TEST(DescriptionCleanup, StripDescriptionNoise) {
    const TDateHelper dates;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"BILL PAYMENT TO ACME POWER", "ACME POWER"},
        {"direct debit payment to Gym #42", "Gym  42"},
        {"01/05/2020 ACME STORE", "ACME STORE"},  // leading date
        {"ACME STORE 01/05/2020", "ACME STORE"},  // trailing date
        {"12/05 ACME STORE", "12/05 ACME STORE"}, // a short first word is kept
        {"ACME 1234567890", "ACME 1234567890"},   // ten characters that are no date
        {"X 01/05/2020", "X"},
        {"X 1/05/2020", "X 1/05/2020"}, // input shorter than 12
        {"Debit Card Purchase at ^ACME", "ACME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripDescriptionNoise(dates, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(DescriptionCleanup, ExtractPayeeFromDescription) {
    const TDateHelper dates;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"POS PURCHASE 0412 12:31 STARBUCKS STORE 123 SEATTLE WA", "STARBUCKS STORE SEATTLE WA"},
        {"DEBIT CARD PURCHASE 1234 AT ACME FOODS", "ACME FOODS"},
        {"CHECKCARD 0105 NETFLIX.COM 12345678 CA", "NETFLIX.COM CA"},
        {"ACH DEBIT ACME INSURANCE", "ACME INSURANCE"},
        {"ONLINE TRANSFER TO SAVINGS REF 55", "SAVINGS"},
        {"POS PURCHASE 12:31P STORE", "STORE"}, // a time with its A/P suffix
        {"AMAZON MKTPLACE PMTS", "AMAZON MKTPLACE PMTS"},
        {"PURCHASES ACME", "PURCHASES ACME"}, // PURCHASE stays inside PURCHASES
        {"WALMART #123 - 45", "WALMART"},
        {"DECATHLON STORE", "DECATHLON STORE"}, // DEC inside a word with nothing after it
        {"SALARY, ACME CORP", "SALARY ACME CORP"},
        {"   ", "   "},   // empty after the first clean-up: unchanged
        {"CARD", "CARD"}, // removing everything falls back
        {"-ACME-", "ACME"},
        {"ACME 12", "ACME"}, // a number ending the text goes whatever its length
        {"ACME 12 STORE", "ACME 12 STORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExtractPayeeFromDescription(dates, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected));
    }
}

// A stored (already clean) description gives the payee the cleaning cut gives.
TEST(DescriptionCleanup, ExtractPayeeFromCleanDescription) {
    const TDateHelper dates;
    const char* texts[] = {
        "POS PURCHASE 0412 12:31 BÄCKEREI MÜLLER 75 MÜNCHEN BY",
        "ACH DEBIT CAFÉ\u00B7BAR \u2018TOP\u2019 #12", // cleaning changes it
        "   ",
        "CARD",
        "ACME 01/05/2020",
        "01/05/2020 ACME",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString s = QString::fromUtf8(text);
        EXPECT_EQ(ExtractPayeeFromCleanDescription(dates, CleanTransactionText(s)),
                  ExtractPayeeFromDescription(dates, s));
    }
}

// The lists are looked for in one pass, texts without characters from U+0100 up
// take shortcuts (ASCII letter case only), and the clean-up edits its own copy:
// words across a cut, overlapping words, characters that fold into ASCII letters
// and characters that cleaning replaces.
TEST(DescriptionCleanup, ExtractPayeeEdgeCases) {
    const TDateHelper dates;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"POS PURCHASE 0412 12:31 B\u00C4CKEREI M\u00DCLLER 75 M\u00DCNCHEN BY",
         "B\u00C4CKEREI M\u00DCLLER 75 M\u00DCNCHEN BY"},
        // The Kelvin sign folds to 'k' and the long s to 's': payee words take them
        // for letters, the upper-case prefixes do not.
        {"PO\u017F PURCHASE 0412 ACME", "PO\u017F ACME"},
        {"ACH DEBIT ACME \u212A CARD", "ACME \u212A"},
        {"\u017FACH DEBIT ACME", "\u017F ACME"},
        {"DEB\u0131T CARD ACME", "DEB\u0131T ACME"},
        // Cleaned first: a middle dot or bullet is a hyphen, a left quote an apostrophe.
        {"ACH\u00B7DEBIT ACME", "ACH- ACME"},
        {"\u2018ACH DEBIT\u2018 ACME", "'' ACME"},
        {"ONLINE TRANSFER TO 12 DEPOSIT 34 ACME", "ACME"}, // a second prefix after a cut
        {"POS PURCHASE CARD PURCHASE 12 ACME", "ACME"},    // a prefix the cut leaves behind
        {"POS PURCHASEPURCHASE 12 ACME", "POS 12 ACME"},   // overlapping occurrences
        {"ACHACH DEBIT DEBITT ACME", "ACH T ACME"},        // a removal joins no new word
        {"CACARDRD ACME", "CARD ACME"},                    // one removal pass, left to right
        {"ach debit cardcard acme", "acme"},               // any letter case
        {"Store Purchases Ltd", "s Ltd"},                  // PURCHASE kept inside PURCHASES
        {"RECEIVED FROM ACME))) INWARD", "FROM ACME"},
        {"LOAN PAYMENT NO 12345", "NO"},
        {"ACME 848 WIEN W", "ACME WIEN W"}, // ten characters at the end that are no date
        {"13/05/2020 ACME STORE", "ACME STORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExtractPayeeFromDescription(dates, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected));
    }
}

// What the clean-up's shortcuts count on: the date recogniser turns down any text
// without a digit from 1 to 9, and below U+0100 only ASCII letters fold into ASCII.
TEST(DescriptionCleanup, ShortcutAssumptions) {
    for (const char* text : {"MONTHLY", "INTEREST", "M\u00DCNCHEN BY", "JANUARY", "DEC",
                             "00/00/0000", "0.0.0000", "TODAY", "FEBRUARY 0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TDateHelper().IsDate(QString::fromUtf8(text)));
    }
    for (char16_t c = 0x80; c < 0x100; ++c)
        EXPECT_GE(QChar::toCaseFolded(char32_t(c)), 0x80u) << int(c);
}

TEST(DescriptionCleanup, ListsKeepTheirOrder) {
    // The cut is tried entry by entry, longer phrases before their beginnings.
    const QStringList& prefixes = PayeePrefixes();
    ASSERT_EQ(prefixes.size(), 84);
    EXPECT_EQ(prefixes.first(), "REF NO");
    EXPECT_EQ(prefixes.last(), "REF");
    EXPECT_LT(prefixes.indexOf("POS PURCHASE RECORD NO"), prefixes.indexOf("POS PURCHASE"));
    EXPECT_EQ(CheckKeywords(), QStringList({"CHECK", "CHEQUE", "CHQ", "CHK"}));
}

// Descriptions below U+0100 take the shortcut (ASCII letter case only, the
// words found in one pass); the reference takes every text the general way.
// Random descriptions made of the lists' own phrases and words, in any letter
// case, glued or apart, with dates, numbers, '#' and Latin-1 letters, must give
// the same payee both ways.
TEST(DescriptionCleanup, PayeeShortcutAgreesWithTheGeneralWay) {
    const TDateHelper dates;
    QStringList pieces;
    for (const QStringList* list : {&PayeePrefixes(), &DescriptionNoisePhrases(),
                                    &PayeeNoiseWords(), &PayeeNoiseWordsAfterPurchase()})
        pieces += *list;
    pieces +=
        {"ACME",   "Corner Shop", "PURCHASES",  "purchase",   "AT ",          "#",
         "0412",   "12:31",       "13/05/2020", "05.01.2024", "M\u00DCNCHEN", "caf\u00E9",
         "\u00FF", "\u00B5",      ",",          "-",          "  ",           "LOAN PAYMENT NO",
         "*",      "CHECK 1042",  "REF"};
    std::mt19937 random(31);
    auto anyCase = [&random](QString piece) {
        switch (random() % 3) {
        case 0:
            return piece.toLower();
        case 1:
            return piece;
        default:
            for (QChar& c : piece)
                if (random() % 2)
                    c = c.toLower();
            return piece;
        }
    };
    for (int i = 0; i < 4000; ++i) {
        QString description;
        const int count = 1 + int(random() % 6);
        for (int k = 0; k < count; ++k) {
            if (k > 0 && random() % 4)
                description += u' ';
            description += anyCase(pieces.at(qsizetype(random() % pieces.size())));
        }
        SCOPED_TRACE(testing::Message()
                     << "description " << i << ": '" << description.toStdString() << "'");
        ASSERT_EQ(ExtractPayeeFromDescription(dates, description),
                  ExtractPayeeFromDescriptionReference(dates, description));
    }
}

// The quick look for a keyword and the search on the stack against the full
// search on strings, on texts made of keyword pieces in any letter case, the
// words and marks the search turns into spaces, numbers and other words.
TEST(DescriptionCleanup, CheckNumberLookAgreesWithTheFullSearch) {
    const QStringList pieces = {
        "CHECK",  "check", "Cheque",   "CHQ",      "chk", "CH",     "C",  "H", "EQUE", "ECK",
        "#",      "NO.",   "NUM",      ":",        "-",   "/",      ".",  ",", "1234", "0",
        "0045",   " ",     " FOR CHE", "PURCHASE", "é",   "\u2022", "*",  "T", "<",    "PAID",
        "NUMBER", "Nbr",   "no",       "NUMB",     "-12", "+7",     "\t", "ſ"};
    std::mt19937 random(67);
    for (int i = 0; i < 30000; ++i) {
        QString text;
        const int count = int(random() % 7);
        for (int k = 0; k < count; ++k)
            text += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << text.toStdString() << "'");
        ASSERT_EQ(ExtractCheckNumber(text), ExtractCheckNumberReference(text));
    }
}

// The number after the keyword as the quick search reads it (up to nine ASCII
// digits at once, digits alone handed back without cleaning) against the full
// search: long and overflowing numbers, signs, blanks inside, marks the cleaning
// removes and words that hold the letters of the replaced words.
TEST(DescriptionCleanup, CheckNumberReadingAgreesWithTheFullSearch) {
    const QStringList pieces = {
        "CHECK ",     "CHQ",        "chk#", "0",   "7",      "000000001", "123456789", "1234567890",
        "2147483647", "2147483648", "-3",   "+0",  "\u0661", "*",         "^",         "|",
        "\u2022",     " T",         " t",   "\t",  " ",      "NU",        "MBER",      "N",
        "O",          "BR",         "NOTE", "UNO", "MN",     "x"};
    std::mt19937 random(113);
    for (int i = 0; i < 30000; ++i) {
        QString text;
        const int count = 1 + int(random() % 6);
        for (int k = 0; k < count; ++k)
            text += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << text.toStdString() << "'");
        ASSERT_EQ(ExtractCheckNumber(text), ExtractCheckNumberReference(text));
    }
}

// A bank phrase cut at the start moves the words found behind it instead of
// looking for them again: descriptions that start with such a phrase and go on
// with more phrases, payee words, numbers, commas, hyphens and blanks give the
// same payee as the general way, which looks again after every cut.
TEST(DescriptionCleanup, PayeeAfterACutAtTheStartAgreesWithTheGeneralWay) {
    const TDateHelper dates;
    const QStringList leads = {"POS PURCHASE ",  "ACH DEPOSIT ", "ONLINE TRANSFER TO ",
                               "CARD PURCHASE#", "REF NO 12 ",   "AT 9:15A ",
                               "DEPOSIT 0412 ",  "NO. 7 ",       "PURCHASE-VISA 1/2 "};
    const QStringList pieces = {"ACME",        "AT ",          ",",    "-",        "--",
                                " ",           "  ",           "\t",   "\x01",     "12",
                                "1234",        "1/2",          "A-B",  "O'",       "x",
                                "\u00E9",      "DEBIT",        "CARD", "*",        "JAN",
                                "REF",         "AUT",          "MAY",  "PURCHASE", "RECEIVED",
                                "0412 12:31 ", "POS PURCHASE "};
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        QString description = leads.at(qsizetype(random() % leads.size()));
        const int count = int(random() % 7);
        for (int k = 0; k < count; ++k)
            description += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << description.toStdString() << "'");
        ASSERT_EQ(ExtractPayeeFromDescription(dates, description),
                  ExtractPayeeFromDescriptionReference(dates, description));
    }
}

// Descriptions with '#' anywhere, the characters the cleaning replaces, and
// characters from U+0100 up that fold into ASCII letters, which must send the
// text the general way: the shortcut and the general way give the same payee,
// and so does a description cleaned beforehand.
TEST(DescriptionCleanup, PayeeOfMarkedAndFoldingTextsAgreesWithTheGeneralWay) {
    const TDateHelper dates;
    const QStringList pieces = {"#",      "##",
                                "\u00B7", "\u2022",
                                "\u2018", "\u017F",
                                "\u212A", "CARD",
                                "ACME",   "A",
                                "ſCARD",  "PURCHASE",
                                "DEBIT",  " ",
                                "12",     "POS PURCHASE ",
                                "\u00E9", "pos purcha\u017Fe "};
    std::mt19937 random(41);
    for (int i = 0; i < 20000; ++i) {
        QString description;
        const int count = 1 + int(random() % 8);
        for (int k = 0; k < count; ++k)
            description += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << description.toStdString() << "'");
        ASSERT_EQ(ExtractPayeeFromDescription(dates, description),
                  ExtractPayeeFromDescriptionReference(dates, description));
        ASSERT_EQ(ExtractPayeeFromCleanDescription(dates, CleanTransactionText(description)),
                  ExtractPayeeFromDescriptionReference(dates, description));
    }
}

// The last clean-up of a payee (a leading "AT " or comma, numbers after the first
// word, commas, hyphens at the ends, runs of spaces) is made in one pass on the
// shortcut: texts made mostly of what it removes, numbers glued to letters and
// standing at the end, give the same payee as the general way, step by step.
TEST(DescriptionCleanup, PayeeTidyingAgreesWithTheGeneralWay) {
    const TDateHelper dates;
    const QStringList pieces = {"AT ",  "AT",   ",",  ", ",   "-",   "--",   " - ", " ",  "  ",
                                "\t",   "\x01", "1",  "12",   "123", "1234", "1-2", "1/", "/-",
                                "A1B2", "x9",   "9x", "ACME", "O'",  "A-B",  "#",   "WA", "."};
    std::mt19937 random(23);
    for (int i = 0; i < 30000; ++i) {
        QString description;
        const int count = 1 + int(random() % 9);
        for (int k = 0; k < count; ++k)
            description += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << description.toStdString() << "'");
        ASSERT_EQ(ExtractPayeeFromCleanDescription(dates, description),
                  ExtractPayeeFromDescriptionReference(dates, description));
    }
}

// One cutter through many descriptions keeps its working space from one to the
// next: long texts (past what it keeps inline) between short ones, and texts a
// cut empties, give each the payee a fresh cut gives.
TEST(DescriptionCleanup, PayeeCutterGivesWhatAFreshCutGives) {
    const TDateHelper dates;
    const QStringList pieces = {"POS PURCHASE 0412 12:31 ",
                                "STARBUCKS STORE 123 ",
                                "SEATTLE WA",
                                "ONLINE TRANSFER TO ",
                                "SAVINGS 32098",
                                "CHECK #1001",
                                "DEBIT CARD",
                                "PURCHASE",
                                "AT ",
                                "caf\u00E9 ",
                                "LOAN PAYMENT NO 7",
                                "1234 ",
                                "01/05/2020 ",
                                "-",
                                " "};
    std::mt19937 random(5);
    TPayeeCutter cutter(dates);
    TSharedTexts kept;
    for (int i = 0; i < 5000; ++i) {
        QString description;
        const int count = random() % 10 == 0 ? 60 : int(random() % 6);
        for (int k = 0; k < count; ++k)
            description += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << ": '" << description.toStdString() << "'");
        ASSERT_EQ(cutter.FromCleanDescription(description, kept),
                  ExtractPayeeFromCleanDescription(dates, description));
    }
}

// A payee asked for through a set of kept texts is the same as one asked for
// plainly, and equal payees of different rows come back as one string.
TEST(DescriptionCleanup, PayeesFromKeptTextsAreSharedAndUnchanged) {
    const QStringList memos = {"POS PURCHASE 0412 12:31 STARBUCKS STORE 123 SEATTLE WA",
                               "POS PURCHASE 0519 08:02 STARBUCKS STORE 456 SEATTLE WA",
                               "MONTHLY SERVICE FEE",
                               "MONTHLY SERVICE FEE",
                               "",
                               "CHECK #1001"};
    const TDateHelper dates;
    TSharedTexts kept;
    QList<QString> payees;
    for (const QString& memo : memos) {
        SCOPED_TRACE(memo.toStdString());
        payees.append(ExtractPayeeFromCleanDescription(dates, memo, kept));
        EXPECT_EQ(payees.back(), ExtractPayeeFromCleanDescription(dates, memo));
    }
    EXPECT_EQ(payees[0], "STARBUCKS STORE SEATTLE WA");
    EXPECT_EQ(payees[0].constData(), payees[1].constData());
    EXPECT_EQ(payees[2].constData(), payees[3].constData());
}
