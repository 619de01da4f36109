// Writer options, the target, encoding and currency lists, and account-type words.
#include "model/currencies.h"
#include "support/qt_print.h"
#include "writing/ofx_account_type.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_targets.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace Qt::StringLiterals;

// The start values of a default-constructed option set, together with the parser's fallback
// account number and type.
TEST(Options, StartValues) {
    const TOFXOptions o;
    EXPECT_EQ(o.Encoding, TOutputEncoding::Western);
    EXPECT_EQ(o.Target, TOFXTarget::RegularOFX);
    EXPECT_EQ(o.DefaultCurrency, "USD");
    EXPECT_FALSE(o.ForceCurrency);
    EXPECT_EQ(o.DefaultBankID, "122000661");
    EXPECT_EQ(o.BranchID, "");
    EXPECT_EQ(o.Balance, 0);
    EXPECT_FALSE(o.BalanceEntered);
    EXPECT_FALSE(o.DeterministicReference);
    EXPECT_EQ(o.MemoLimit, 255);
    EXPECT_FALSE(o.CloseAllTags);
    EXPECT_TRUE(o.NonNumericChecks);
    EXPECT_TRUE(o.SplitTransactionsSeparate);
    EXPECT_EQ(TOFXParser::GetDefaultAccountID(), "10000001");
    EXPECT_EQ(TOFXParser::GetDefaultAccountType(), "CHECKING");
}

// SetDefaultBankID and SetBranchID trim whitespace. A blank bank ID falls back to the start value,
// while a blank branch stays empty. The currency setter stores text as given. SetForceCurrency
// both sets the flag and replaces the currency.
TEST(Options, SettersStoreTrimOrFallBack) {
    TOFXOptions o;
    o.SetDefaultBankID("   ");
    EXPECT_EQ(o.DefaultBankID, "122000661");
    o.SetDefaultBankID(" 000123456\t");
    EXPECT_EQ(o.DefaultBankID, "000123456");
    o.SetBranchID("  ");
    EXPECT_EQ(o.BranchID, "");
    o.SetBranchID(" 42 ");
    EXPECT_EQ(o.BranchID, "42");
    o.SetDefaultCurrency(" eur");
    EXPECT_EQ(o.DefaultCurrency, " eur"); // stored unchanged
    o.SetForceCurrency(true, "CAD");
    EXPECT_TRUE(o.ForceCurrency);
    EXPECT_EQ(o.DefaultCurrency, "CAD");
    o.SetEncoding(TOutputEncoding::Hebrew);
    EXPECT_EQ(o.Encoding, TOutputEncoding::Hebrew);
    o.SetOFXVersion(TOFXTarget::Xero);
    EXPECT_EQ(o.Target, TOFXTarget::Xero);

    // An entered balance stays marked for good, even at 0.
    o.SetBalance(12.5);
    // SetBalance marks BalanceEntered, and a later 0 does not clear the mark, so an entered zero
    // still counts as entered.
    o.SetBalance(0);
    EXPECT_EQ(o.Balance, 0);
    EXPECT_TRUE(o.BalanceEntered);
}

TEST(OFXTargets, ListOrderAndLookup) {
    // The stale item shows that FillOFXVersions replaces the list rather than appending to it.
    QStringList items = {"stale"};
    FillOFXVersions(items);
    const QStringList expected = {"Regular OFX",
                                  "QB Online",
                                  "YNAB",
                                  "iBank",
                                  "Ariett",
                                  "MS Money 99",
                                  "GoDaddy Outright",
                                  "PeachTree",
                                  u"Dom\u00EDnio Cont\u00E1bil"_s,
                                  "Xero",
                                  "Simply Accounting"};
    EXPECT_EQ(items, expected);
    // The position of a name is its target; name and target go both ways.
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        TOFXTarget found = TOFXTarget::Xero;
        EXPECT_TRUE(OFXTargetFromName(expected[i], found));
        EXPECT_EQ(static_cast<int>(found), i);
        EXPECT_EQ(OFXTargetName(found), expected[i]);
        EXPECT_EQ(OFXTargetChoice(expected[i]), found);
    }
    // Names are matched exactly: a stored name that is no longer in the list,
    // or in other letters, selects "Regular OFX" and is refused as a name.
    for (const char* name : {"Quicken 2004", "ynab", "Dominio Contabil", ""}) {
        SCOPED_TRACE(name);
        // Starting from Xero shows that a refused name leaves the out-parameter untouched, while
        // OFXTargetChoice still answers RegularOFX.
        TOFXTarget untouched = TOFXTarget::Xero;
        EXPECT_FALSE(OFXTargetFromName(QString::fromUtf8(name), untouched));
        EXPECT_EQ(untouched, TOFXTarget::Xero);
        EXPECT_EQ(OFXTargetChoice(QString::fromUtf8(name)), TOFXTarget::RegularOFX);
    }
    // One past the last listed target has no name.
    EXPECT_EQ(OFXTargetName(static_cast<TOFXTarget>(11)), "");
    EXPECT_EQ(static_cast<int>(TOFXTarget::DominioContabil), 8);
}

// Each target differs from Regular OFX in exactly what its application needs;
// a row that changes one trait too many shows here by name.
TEST(OFXTargets, EachDiffersFromTheBaselineOnlyInItsTraits) {
    // Compares each trait with the Regular OFX row and names the ones that differ. The name limit
    // is reported with its value and the language by its text, so a changed number or language
    // shows in the failure.
    auto differences = [](const TOFXTargetTraits& t) {
        const TOFXTargetTraits& base = OFXTargetTraits(TOFXTarget::RegularOFX);
        QStringList names;
        if (t.Dates != base.Dates)
            names << "dates";
        if (t.NameLimit != base.NameLimit)
            names << QStringLiteral("NAME %1").arg(t.NameLimit);
        if (t.StatementPerTransaction != base.StatementPerTransaction)
            names << "statement per transaction";
        if (t.StatusMessage != base.StatusMessage)
            names << "no MESSAGE";
        if (QLatin1StringView(t.Language) != QLatin1StringView(base.Language))
            names << QString::fromLatin1(t.Language);
        if (t.CheckNumFromDateAndRow != base.CheckNumFromDateAndRow)
            names << "CHECKNUM from date and row";
        if (t.NameLeftOutWhenMemoBegins != base.NameLeftOutWhenMemoBegins)
            names << "NAME left out";
        if (t.ChecksAreCheck != base.ChecksAreCheck)
            names << "never CHECK";
        return names;
    };
    // Indexed by target position, in the same order as the name list.
    const QStringList expected[kOFXTargetCount] = {
        {},                            // Regular OFX
        {},                            // QB Online
        {"NAME 255"},                  // YNAB
        {},                            // iBank
        {"statement per transaction"}, // Ariett
        {"dates"},                     // MS Money 99
        {},                            // GoDaddy Outright
        {"dates"},                     // PeachTree
        {"dates", "no MESSAGE", "POR", "CHECKNUM from date and row", "NAME left out"}, // Domínio
        {"never CHECK"},                                                               // Xero
        {}, // Simply Accounting
    };
    // Each traits row's own Target field must match its index, so the table stays in enum order.
    for (int i = 0; i < kOFXTargetCount; ++i) {
        const TOFXTarget target = static_cast<TOFXTarget>(i);
        SCOPED_TRACE(OFXTargetName(target).toStdString());
        EXPECT_EQ(OFXTargetTraits(target).Target, target);
        EXPECT_EQ(differences(OFXTargetTraits(target)), expected[i]);
    }
    // The three targets whose dates differ each use a different style.
    EXPECT_EQ(OFXTargetTraits(TOFXTarget::MSMoney99).Dates, TOFXDateStyle::SecondsNoZone);
    EXPECT_EQ(OFXTargetTraits(TOFXTarget::PeachTree).Dates, TOFXDateStyle::DayNoZone);
    EXPECT_EQ(OFXTargetTraits(TOFXTarget::DominioContabil).Dates, TOFXDateStyle::Seconds);
    // outside the list: the baseline, as a writer that runs before the list is filled
    EXPECT_EQ(OFXTargetTraits(static_cast<TOFXTarget>(-1)).Target, TOFXTarget::RegularOFX);
    // Values below zero or past the end get the baseline row instead of failing.
    EXPECT_EQ(OFXTargetTraits(static_cast<TOFXTarget>(kOFXTargetCount)).Target,
              TOFXTarget::RegularOFX);
}

// Unicode is the only encoding written as UTF-8 and the only one with a byte order mark. The other
// three are declared USASCII and differ only in charset.
TEST(OFXEncodings, ListHeaderLinesAndFallback) {
    EXPECT_EQ(OFXEncodingNames(), QStringList({"Western", "Unicode", "Hebrew", "Japanese"}));
    struct Case {
        const char* name;
        const char* encodingLine;
        const char* charsetLine;
        bool bom;
    };
    // A stored name that is not in the list selects Western; so do the names
    // of other spellings (names are matched exactly).
    const Case cases[] = {
        {"Western", "ENCODING:USASCII", "CHARSET:1252", false},
        {"Unicode", "ENCODING:UTF-8", "CHARSET:CSUNICODE", true},
        {"Hebrew", "ENCODING:USASCII", "CHARSET:1255", false},
        {"Japanese", "ENCODING:USASCII", "CHARSET:932", false},
        {"UTF-8", "ENCODING:USASCII", "CHARSET:1252", false},
        {"western", "ENCODING:USASCII", "CHARSET:1252", false},
        {"Cyrillic", "ENCODING:USASCII", "CHARSET:1252", false},
        {"", "ENCODING:USASCII", "CHARSET:1252", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OFXEncodingChoice falls back to Western. OFXEncoding turns the chosen id into its
        // record.
        const TOutputEncoding chosen = OFXEncodingChoice(QString::fromLatin1(c.name));
        const TOFXEncoding& e = OFXEncoding(chosen);
        EXPECT_EQ(e.Id, chosen);
        EXPECT_EQ(QString(e.EncodingLine), QString::fromLatin1(c.encodingLine));
        EXPECT_EQ(QString(e.CharsetLine), QString::fromLatin1(c.charsetLine));
        EXPECT_EQ(e.ByteOrderMark, c.bom);
        // Starting from Japanese makes a refused name visible, since the encoding must stay
        // Japanese.
        TOutputEncoding named = TOutputEncoding::Japanese;
        const bool known = OFXEncodingNames().contains(QString::fromLatin1(c.name));
        EXPECT_EQ(OFXEncodingFromName(QString::fromLatin1(c.name), named), known);
        // a name that is refused leaves the encoding as it was
        EXPECT_EQ(QString(OFXEncoding(named).Name),
                  known ? QString::fromLatin1(c.name) : QStringLiteral("Japanese"));
    }
    // outside the list: Western
    EXPECT_EQ(OFXEncoding(static_cast<TOutputEncoding>(kOutputEncodingCount)).Id,
              TOutputEncoding::Western);
}

TEST(Currencies, DropDownListHasSevenCommonCodesTwice) {
    QStringList items;
    // The seven common codes come first and appear again in the full list, which gives 176 items
    // but 169 distinct codes (176 - 7).
    FillCurrencies(items);
    ASSERT_EQ(items.size(), 176);
    EXPECT_EQ(items.mid(0, 7), QStringList({"USD", "GBP", "EUR", "AUD", "CAD", "NZD", "BRL"}));
    EXPECT_EQ(items.mid(7, 3), QStringList({"AED", "AFN", "ALL"}));
    EXPECT_EQ(items.mid(173), QStringList({"ZWD", "BTC", "ETH"}));
    const QSet<QString> distinct(items.begin(), items.end());
    EXPECT_EQ(distinct.size(), 169);
    for (const char* common : {"USD", "GBP", "EUR", "AUD", "CAD", "NZD", "BRL"})
        EXPECT_EQ(items.count(QString::fromLatin1(common)), 2) << common;
    // Alphabetical after the common block (the two crypto-currencies close the list).
    for (int i = 8; i < 174; ++i)
        EXPECT_LT(items[i - 1], items[i]) << i;

    // A code in the list is returned as is. Anything else, including empty text, gives USD.
    EXPECT_EQ(CurrencyChoice("CAD"), "CAD");
    EXPECT_EQ(CurrencyChoice("XYZ"), "USD");
    EXPECT_EQ(CurrencyChoice(""), "USD");
}

namespace {

// Sets one description of the process-wide table for a scope, then puts back
// what the table held before: the old description, or no entry at all.
class ScopedCurrency {
public:
    // Members are initialised in declaration order, so held and before are read from the table
    // before the constructor body overwrites the entry.
    ScopedCurrency(const QString& code, const QString& description)
        : code(code), held(TCurrencyList::GetList().contains(code)),
          before(TCurrencyList::GetDescription(code)) {
        TCurrencyList::AddCurrency(code, description);
    }
    // Either restores the earlier description or removes an entry this scope created, leaving the
    // table's size as it was.
    ~ScopedCurrency() {
        if (held)
            TCurrencyList::AddCurrency(code, before);
        else
            TCurrencyList::RemoveCurrency(code);
    }
    // Copying is deleted so each scope restores its entry exactly once.
    ScopedCurrency(const ScopedCurrency&) = delete;
    ScopedCurrency& operator=(const ScopedCurrency&) = delete;

private:
    QString code;
    bool held;
    QString before;
};

} // namespace

// The 169 distinct codes minus the three without descriptions (JAD, BTC, ETH) give the 166 entries
// of the table.
TEST(Currencies, DescriptionsCoverEveryCodeButThree) {
    const QHash<QString, QString>& list = TCurrencyList::GetList();
    EXPECT_EQ(list.size(), 166);
    QStringList codes;
    FillCurrencies(codes);
    for (const QString& code : codes) {
        const bool described = !TCurrencyList::GetDescription(code).isEmpty();
        EXPECT_EQ(described, code != "JAD" && code != "BTC" && code != "ETH") << code.toStdString();
    }
    struct Row {
        const char* code;
        QString description;
    };
    // Descriptions keep their parentheses, slashes, apostrophes and accented letters exactly as
    // stored.
    const Row telling[] = {
        {"USD", "United States Dollar"},
        {"GBP", "United Kingdom Pound"},
        {"EUR", "Euro Member Countries"},
        {"AUD", "Australia Dollar"},
        {"CAD", "Canada Dollar"},
        {"BRL", "Brazil Real"},
        {"BAM", "Bosnia and Herzegovina Convertible Marka"},
        {"CDF", "Congo/Kinshasa Franc"},
        {"FKP", "Falkland Islands (Malvinas) Pound"},
        {"KPW", "Korea (North) Won"},
        {"MXP", "Mexico Peso (old)"},
        {"PLZ", "Poland Zloty (old)"},
        {"SPL", "Seborga Luigino"},
        {"STD", u"S\u00E3o Principe and Tome Dobra"_s},
        {"TOP", "Tonga Pa'anga"},
        {"XDR", "International Monetary Fund (IMF) Special Drawing Rights"},
        {"XOF", u"Communaut\u00E9 Financi\u00E8re Africaine (BCEAO) Franc"_s},
        {"XPF", u"Comptoirs Fran\u00E7ais du Pacifique (CFP) Franc"_s},
    };
    for (const Row& row : telling)
        EXPECT_EQ(TCurrencyList::GetDescription(QString::fromLatin1(row.code)), row.description);
    // The lookup is case-sensitive: lower-case usd has no description.
    EXPECT_EQ(TCurrencyList::GetDescription("usd"), "");

    // The entry text is "code - description", so an empty description leaves a trailing "BTC - ".
    EXPECT_EQ(CurrencyEntryText("EUR"), "EUR - Euro Member Countries");
    EXPECT_EQ(CurrencyEntryText("BTC"), "BTC - ");
    {
        // BTC is new and raises the count to 167. EUR is replaced without changing the count. Both
        // are undone in reverse order when the block ends.
        const ScopedCurrency bitcoin("BTC", "Bitcoin");
        const ScopedCurrency euro("EUR", "Euro");
        EXPECT_EQ(TCurrencyList::GetDescription("BTC"), "Bitcoin");
        EXPECT_EQ(CurrencyEntryText("BTC"), "BTC - Bitcoin");
        EXPECT_EQ(CurrencyEntryText("EUR"), "EUR - Euro");
        EXPECT_EQ(TCurrencyList::GetList().size(), 167);
    }
    // The table lives for the process: what a test set must not outlive it.
    EXPECT_EQ(TCurrencyList::GetDescription("BTC"), "");
    EXPECT_EQ(TCurrencyList::GetDescription("EUR"), "Euro Member Countries");
    EXPECT_EQ(TCurrencyList::GetList().size(), 166);
}

// The cases show the word is not found by a plain case-insensitive search: "credit line",
// "Brokerage" and "Bank Visa" give CHECKING, while "CREDITLINE", "INVESTMENT" and "Visa Gold" map.
// Empty or unrecognised text gives CHECKING.
TEST(OFXAccountTypeWord, FromRawTypeText) {
    struct Case {
        const char* raw;
        const char* word;
    };
    const Case cases[] = {
        {"Visa Gold", "CREDITCARD"},  {"Brokerage", "CHECKING"},
        {"INVESTMENT", "INVESTMENT"}, {"credit line", "CHECKING"},
        {"CREDITLINE", "CREDITLINE"}, {"Savings", "SAVINGS"},
        {"Cash", "CHECKING"},         {"", "CHECKING"},
        {"Bank Visa", "CHECKING"},    {"Master Card", "CREDITCARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(OFXAccountType(QString::fromLatin1(c.raw)), QString::fromLatin1(c.word));
    }
}
