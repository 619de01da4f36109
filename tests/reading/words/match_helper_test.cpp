#include "reading/words/match_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using ledgrin::TMatchHelper;

namespace {

enum class Mode { Contains, StartsWith, Exact };

bool match(const QString& value, const QString& keywords, Mode mode,
           const QString& extra = QString()) {
    return TMatchHelper::Match(value, keywords, mode == Mode::Exact, mode == Mode::StartsWith,
                               extra);
}

} // namespace

TEST(MatchHelper, NormalisesValueBeforeComparing) {
    struct Case {
        QString value, normalized;
    };
    const Case cases[] = {
        {"Transaction Date", "TRANSACTIONDATE"},
        {"Date (dd.mm.yyyy):", "DATEDDMMYYYY"},
        {"Amount $/€/£/¥", "AMOUNT"},
        {"Débit & Crédit", "DÉBITCRÉDIT"},
        {"Payment status", "PAYMENT_STATUS"},
        {"PAYMENT SENT", "PAYMENT_SENT"},
        {"Payment \u017Ftatus", "PAYMENT_STATUS"}, // the long s folds to 's'
        {"Pay\u00ADment status", "PAY\u00ADMENTSTATUS"},
        {"Pay s", "PAYS"},
        {"Ref#=No.'`|\\*-", "REFNO"},
        {"Name™®Â", "NAME"},
        {"a\u00A0b", "A\u00A0B"}, // a no-break space is not a space here
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(TMatchHelper::NormalizeValue(c.value), c.normalized);
    }
}

TEST(MatchHelper, MatchesByMode) {
    struct Case {
        QString value, keywords;
        Mode mode;
        bool expected;
    };
    const Case cases[] = {
        {"Transaction Date", R"("DATE","POST")", Mode::Contains, true},
        {"Transaction Date", R"("DATE","POST")", Mode::StartsWith, false},
        {"Transaction Date", R"("DATE","POST")", Mode::Exact, false},
        {"Posting date", R"("DATE","POST")", Mode::StartsWith, true},
        {"Date of transaction", R"("DATE OF TRANSACTION")", Mode::Exact, true},
        {"date", R"("Date")", Mode::Exact, true},
        {"Payment status", R"("PAYMENTS")", Mode::Contains, false},
        {"Payments", R"("PAYMENTS")", Mode::Contains, true},
        {"Cheque/Debit", R"("CHEQUE/DEBIT")", Mode::Exact, false},
        {"Cheque/Debit", R"("CHEQUE DEBIT")", Mode::Exact, true},
        {"Buchungstag", R"("buchungs.tag")", Mode::Exact, true},
        {"Montant (€)", R"("MONTANT")", Mode::Exact, true},
        {"Bénéficiaire", R"("BÉNÉFICIAIRE")", Mode::Exact, true},
        // Unquoted entries and blanks around them.
        {"Amount", "DEBIT, AMOUNT ,CREDIT", Mode::Exact, true},
        {"Amount", "DEBIT,\tAMOUNT", Mode::Exact, true},
        // A doubled quote inside a quoted entry stands for one quote.
        {"Amount", R"("AM""T","AMOUNT")", Mode::Exact, true},
        // Empty entries never match, not even an empty value.
        {"", R"("",,)", Mode::Exact, false},
        {"Date", R"(,"",)", Mode::Contains, false},
        {"Date", "", Mode::Contains, false},
        // The first occurrence decides starts-with.
        {"xDATEDATE", R"("DATE")", Mode::StartsWith, false},
        // Unterminated quote runs to the end.
        {"Memo", R"("MEMO)", Mode::Exact, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.value + " ~ " + c.keywords).toStdString());
        EXPECT_EQ(match(c.value, c.keywords, c.mode), c.expected);
    }
}

TEST(MatchHelper, ExtraValueIsOneMoreKeyword) {
    EXPECT_TRUE(match("Valuta", R"("DATE")", Mode::Exact, "valuta"));
    EXPECT_TRUE(match("Valuta date", R"("DATE")", Mode::StartsWith, "Valuta"));
    EXPECT_FALSE(match("Valuta", R"("DATE")", Mode::Exact, ""));
    // Only upper-cased, so an extra value with a space can never equal a value.
    EXPECT_FALSE(match("Value date", R"("DATE")", Mode::Exact, "value date"));
}

TEST(MatchHelper, MatchListHandsOutEachColumnOnce) {
    const QStringList names = {"Date", "Amount", "Amount #2"};
    QStringList exclude;
    EXPECT_EQ(TMatchHelper::MatchList(names, u"\"AMOUNT\"", true, false, {}, &exclude), 1);
    EXPECT_EQ(exclude, QStringList{"AMOUNT"});
    EXPECT_EQ(TMatchHelper::MatchList(names, u"\"AMOUNT\"", true, false, {}, &exclude), 2);
    EXPECT_EQ(exclude, (QStringList{"AMOUNT", "AMOUNT #2"}));
    EXPECT_EQ(TMatchHelper::MatchList(names, u"\"AMOUNT\"", true, false, {}, &exclude), -1);
}

TEST(MatchHelper, MatchListDryRunAndNegativeMatch) {
    const QStringList names = {"Balance date", "Booking date", "Amount"};
    QStringList exclude;
    EXPECT_EQ(
        TMatchHelper::MatchList(names, u"\"DATE\"", false, false, {}, &exclude, {}, false, true),
        0);
    EXPECT_TRUE(exclude.isEmpty());
    // Entries containing a negative keyword are skipped.
    EXPECT_EQ(
        TMatchHelper::MatchList(names, u"\"DATE\"", false, false, {}, &exclude, u"\"BALANCE\""), 1);
    // With negativeMatchStart only a leading negative keyword skips.
    EXPECT_EQ(
        TMatchHelper::MatchList(names, u"\"AMOUNT\"", true, false, {}, nullptr, u"\"MOUNT\"", true),
        2);
    EXPECT_EQ(TMatchHelper::MatchList(names, u"\"AMOUNT\"", true, false, {}, nullptr, u"\"MOUNT\""),
              -1);
    // The number after '#' must be an integer for the suffix to be dropped.
    EXPECT_EQ(TMatchHelper::MatchList({"Amount #x"}, u"\"AMOUNT\"", true, false), -1);
    EXPECT_EQ(TMatchHelper::MatchList({"Amount # 3"}, u"\"AMOUNT\"", true, false), 0);
    EXPECT_EQ(TMatchHelper::MatchList({}, u"\"AMOUNT\"", true, false), -1);
}

TEST(MatchHelper, SurvivesHostileText) {
    QString hostile = QString(QChar(0xD800)) + QChar(0x0000) + QChar(0xDFFF) + "\x01\"";
    // The lone high surrogate is the first keyword (the NUL ends it) and occurs in the value.
    EXPECT_TRUE(match(hostile, hostile, Mode::Contains));
    EXPECT_FALSE(match(hostile + "x", "\"\x01", Mode::Exact));
    const QString big(1 << 20, QChar('a'));
    EXPECT_TRUE(match(big + "DATE", R"("DATE")", Mode::Contains));
    EXPECT_FALSE(match(big, big + "\"", Mode::Exact));
}

// Keyword lists are kept once parsed; a list rewritten in place, or another list
// at the same place, must be read afresh.
TEST(MatchHelper, KeptKeywordListsFollowTheirText) {
    QString keywords = R"("DATE","POST")";
    EXPECT_TRUE(match("Posting date", keywords, Mode::StartsWith));
    keywords[2] = QChar('X'); // same buffer, now "DXTE","POST"
    EXPECT_FALSE(match("Date", keywords, Mode::Exact));
    EXPECT_TRUE(match("Dxte", keywords, Mode::Exact));
    for (int i = 0; i < 300; ++i) {
        const QString list = QStringLiteral("\"K%1\"").arg(i);
        SCOPED_TRACE(list.toStdString());
        EXPECT_TRUE(match(QStringLiteral("k%1").arg(i), list, Mode::Exact));
        EXPECT_FALSE(match(QStringLiteral("k%1").arg(i + 1), list, Mode::Exact));
    }
    // A view into the middle of a longer text is its own list.
    const QString both = R"("AMOUNT","BALANCE")";
    EXPECT_TRUE(TMatchHelper::Match(u"Balance", QStringView(both).mid(9), true, false));
    EXPECT_FALSE(TMatchHelper::Match(u"Amount", QStringView(both).mid(9), true, false));
    EXPECT_TRUE(TMatchHelper::Match(u"Amount", QStringView(both), true, false));
}

// The head of a value against the start of its whole normalisation, on random
// texts of letters, marks, blanks, 'payment s' pieces and a few wider characters.
TEST(MatchHelper, NormalizedHeadAgreesWithTheWholeNormalisation) {
    const QStringList pieces = {"a",  "Z", "s",    " ",      "payment s", "PAYMENT S", ".", "-",
                                "(",  ":", "#",    "'",      "`",         "|",         "*", "1",
                                "\t", "_", "é",    "\u20AC", "\u00C2",    "\u017F",    "ß", "x y",
                                "Op", "e", "ning", "\u00A0", "&",         "=",         "$", "\\"};
    std::mt19937 random(41);
    char16_t head[TMatchHelper::kMaxNormalizedHead];
    for (int i = 0; i < 20000; ++i) {
        QString value;
        const int length = int(random() % 9);
        for (int k = 0; k < length; ++k)
            value += pieces.at(qsizetype(random() % pieces.size()));
        const QString whole = TMatchHelper::NormalizeValue(value);
        for (qsizetype count = 0; count <= TMatchHelper::kMaxNormalizedHead; ++count) {
            SCOPED_TRACE(testing::Message() << "'" << value.toStdString() << "' count " << count);
            const qsizetype n = TMatchHelper::NormalizedHead(value, head, count);
            if (n < 0) {
                // Only a wide character may stop it, and one must stand in the value.
                ASSERT_TRUE(std::any_of(value.begin(), value.end(),
                                        [](QChar c) { return c.unicode() >= 0x80; }));
                continue;
            }
            ASSERT_EQ(QStringView(head, n), QStringView(whole).left(count));
        }
    }
}
