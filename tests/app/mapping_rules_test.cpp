/*
 * Covers the payee and category rewriting rules, each written "key=value", whose key is matched
 * without case and may carry a leading or trailing "*". The star's place decides how the default
 * text is rebuilt around the value. ApplyMappingRules applies the first matching rule of a list,
 * and MapPayee and MapCategory use the lists held in TMappingRules. MappingCleanup and ActiveRules
 * drop rules with an empty part, FillPayeeCategoryMapping adds empty rules for new payees and
 * categories, and TCompiledRules must agree with ApplyMappingRules.
 */
#include "app/mapping_rules.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(MappingRules, RuleFormsOnOnePayee) {
    const QString payee = QStringLiteral("AMAZON MKTP US*123");
    struct Case {
        const char* rule;
        const char* expected;
    };
    // With the text as default, "*MKTP" ends at 11, so "Amazon" is followed by the default from
    // 11, " US*123". A star inside a key, as in "US*1", is plain text, so only that span becomes
    // "a=b" and "23" stays.
    const Case cases[] = {
        {"AMAZON*=Amazon", "Amazon"},
        {"*MKTP=Amazon", "Amazon US*123"},
        {"MKTP=Marketplace", "AMAZON Marketplace US*123"},
        {"*MKTP*=Amazon", "Amazon"},
        {"amazon=Shop", "Shop MKTP US*123"},
        {"XYZ=Other", "AMAZON MKTP US*123"},
        {"*=Everything", "Everything"},
        {"**=Everything", "Everything"},
        {"  mktp  =Marketplace", "AMAZON Marketplace US*123"}, // key trimmed
        {"MKTP=", "AMAZON MKTP US*123"},                       // empty value: ignored
        {"=Nothing", "AMAZON MKTP US*123"},                    // empty key: ignored
        {"no equals sign", "AMAZON MKTP US*123"},
        {"US*1=a=b", "AMAZON MKTP a=b23"}, // value is everything after the first "="
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(ApplyMappingRules(payee, {QString::fromUtf8(c.rule)}, payee),
                  QString::fromUtf8(c.expected));
    }
}

// "*" matches even empty text, while "A*" on empty text does not match, leaving the default.
TEST(MappingRules, FirstMatchingRuleWinsAndStarMatchesEmptyText) {
    const QStringList rules = {"XYZ=No", "AMAZON*=First", "*MKTP*=Second"};
    EXPECT_EQ(ApplyMappingRules("AMAZON MKTP", rules, "AMAZON MKTP"), "First");
    EXPECT_EQ(ApplyMappingRules("", {"*=Any"}, ""), "Any");
    EXPECT_EQ(ApplyMappingRules("", {"A*=Any"}, "dflt"), "dflt");
}

// For "KEY*" the value follows the default's characters before where the key starts, and for
// "*KEY" it precedes the default from where the key ends. For "*42=X", "42" ends at 7 and
// "Food:Market" from 7 is "rket", giving "Xrket".
TEST(MappingRules, OneStarFormsCutTheDefaultAtThePositionFoundInTheText) {
    // payee "SHOP 42 GROCERIES", default (the category) "Food:Market"
    EXPECT_EQ(ApplyMappingRules("SHOP 42 GROCERIES", {"SHOP*=Groceries"}, "Food:Market"),
              "Groceries");
    EXPECT_EQ(ApplyMappingRules("SHOP 42 GROCERIES", {"*42=X"}, "Food:Market"), "Xrket");
    // a position beyond the default's end cuts nothing out of bounds
    EXPECT_EQ(ApplyMappingRules("SHOP 42 GROCERIES", {"GROC*=Y"}, "Food"), "FoodY");
    EXPECT_EQ(ApplyMappingRules("SHOP 42 GROCERIES", {"*GROC=Y"}, "Food"), "Y");
}

TEST(MappingRules, UpperCasingKeepsPositions) {
    // "ß" must not grow into "SS" and shift the cut
    EXPECT_EQ(ApplyMappingRules(QStringLiteral("straße CAFE 12"), {"*CAFE=Café"},
                                QStringLiteral("straße CAFE 12")),
              QStringLiteral("Café 12"));
    EXPECT_EQ(ApplyMappingRules(QStringLiteral("Müller GmbH"), {"MÜLLER*=Mueller"},
                                QStringLiteral("Müller GmbH")),
              QStringLiteral("Mueller"));
}

TEST(MappingRules, CategoryRulesWinOverPayeeToCategoryRules) {
    TMappingRules rules;
    rules.PayeeCategory = {"AMAZON*=Shopping"};
    // With only payee-to-category rules, a matching payee sets the category and others keep the
    // default.
    EXPECT_EQ(MapCategory(rules, "AMAZON MKTP", "Misc"), "Shopping");
    EXPECT_EQ(MapCategory(rules, "SHELL", "Misc"), "Misc");
    rules.Category = {"Misc=Other"};
    // A category rule matching the incoming "Misc" wins over the payee rule that gave "Shopping".
    EXPECT_EQ(MapCategory(rules, "AMAZON MKTP", "Misc"), "Other");
    EXPECT_EQ(MapCategory(rules, "SHELL", "Misc"), "Other");
    rules.Payee = {"*MKTP*=Amazon"};
    EXPECT_EQ(MapPayee(rules, "AMAZON MKTP"), "Amazon");
}

TEST(MappingRules, CleanupRemovesIncompleteRules) {
    QStringList rules = {"A=1", "B=", "=2", " =3", "C", "D=4"};
    // Rules are dropped when they have no "=", an empty value, or a key that is blank after
    // trimming. The remaining rules keep their order.
    MappingCleanup(rules);
    EXPECT_EQ(rules, QStringList({"A=1", "D=4"}));
    QStringList one = {"X="};
    MappingCleanup(one);
    EXPECT_TRUE(one.isEmpty());
}

TEST(MappingRules, FillAddsMissingKeysSortedAndSkipsKnownOnes) {
    TMappingRules rules;
    rules.Payee = {"shell=Shell Oil", "OLD="};
    rules.PayeeCategory = {"AMAZON=Shopping"};
    // Payees already keyed in a list, compared without case, are skipped, as are empty names,
    // repeats and names containing "=". The existing "OLD=" without a value is not kept.
    FillPayeeCategoryMapping(rules, {"SHELL", "amazon", "", "Costco", "SHELL", "A=B"},
                             {"Food", "", "cars", "Food"});
    EXPECT_EQ(rules.Payee, QStringList({"shell=Shell Oil", "amazon=", "Costco="}));
    // New keys are sorted without case, so "Costco" comes before "SHELL" and "cars" before "Food".
    EXPECT_EQ(rules.PayeeCategory, QStringList({"AMAZON=Shopping", "Costco=", "SHELL="}));
    EXPECT_EQ(rules.Category, QStringList({"cars=", "Food="}));
    // the added rows have no value: they change nothing and the next clean-up drops them
    EXPECT_EQ(MapPayee(rules, "Costco"), "Costco");
    MappingCleanup(rules.Payee);
    EXPECT_EQ(rules.Payee, QStringList({"shell=Shell Oil"}));
}

TEST(MappingRules, ActiveRulesKeepOnlyRulesThatChangeSomething) {
    const TMappingRules rules{{"AMAZON*=Amazon", "SHOP=", " =x", "*=All"},
                              {"TEA=Drinks", "CAKE="},
                              {"=Food", "FOOD=Groceries"}};
    // Keeps only rules with both parts non-empty, dropping those that can never change a result.
    const TMappingRules active = ActiveRules(rules);
    EXPECT_EQ(active.Payee, QStringList({"AMAZON*=Amazon", "*=All"}));
    EXPECT_EQ(active.PayeeCategory, QStringList({"TEA=Drinks"}));
    EXPECT_EQ(active.Category, QStringList({"FOOD=Groceries"}));
    for (const QString payee : {"AMAZON MKTP", "SHOP", "TEA"}) // same answers either way
        EXPECT_EQ(MapPayee(active, payee), MapPayee(rules, payee));
}

// The compiled rules are a shortcut for applying one list to many payees: on
// random rules and texts they give what ApplyMappingRules gives.
TEST(MappingRules, CompiledRulesEqualThePlainApplication) {
    // Few letters, so keys often match; stars, blanks, "=", case and "ß".
    const QString alphabet = QStringLiteral("abAB *= ß12");
    // A fixed seed and a linear congruential step make every run draw the same rules and texts, so
    // a failure reproduces. The low 8 bits are dropped before the modulo.
    quint32 seed = 20240301;
    const auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    const auto randomText = [&](int maxLength) {
        QString s;
        for (int i = next(maxLength + 1); i > 0; --i)
            s += alphabet.at(next(int(alphabet.size())));
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        QStringList rules;
        for (int i = next(4); i > 0; --i)
            rules.append(randomText(4)); // some without "=", some with empty parts
        const QString text = randomText(8);
        // Half the rounds use the text as default, as payee mapping does, and the rest use a
        // different default to exercise the cuts.
        const QString defaultText = next(2) ? text : randomText(6);
        SCOPED_TRACE(
            ("rules [" + rules.join("|") + "] text '" + text + "' default '" + defaultText + "'")
                .toStdString());
        // ASSERT stops at the first mismatch, so the trace names the one failing case.
        ASSERT_EQ(TCompiledRules(rules).Apply(text, defaultText),
                  ApplyMappingRules(text, rules, defaultText));
    }
}
