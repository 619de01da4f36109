/*
 * Checks the shared security registry that transactions join by name. Names equal apart from case
 * and trailing blanks are one security, and IDs are decimal strings counted from "1" in order of
 * first registration. Registering copies the security's ID and type back into the transaction. A
 * later non-empty ticker replaces the stored one, while an empty one is filled in from it.
 */
#include "model/parsed_transaction.h"
#include "model/security_registry.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class Securities : public testing::Test {
protected:
    // Clearing before and after each test keeps the expected IDs the same whatever order the tests
    // run in.
    void SetUp() override { ClearSecurityRegistry(); }
    void TearDown() override { ClearSecurityRegistry(); }
};

} // namespace

TEST_F(Securities, SameNameInAnyCaseIsOneSecurity) {
    TParsedTransaction a, b;
    a.SetSecurityName("Acme Fund");
    a.SetSecurityType("INTERNAL");
    a.RegisterSecurityByName();
    b.SetSecurityName("ACME FUND ");
    b.RegisterSecurityByName();
    for (const TParsedTransaction* t : {&a, &b}) {
        EXPECT_EQ(t->SecurityID(), "1");
        EXPECT_EQ(t->SecurityType(), "INTERNAL");
    }
    ASSERT_EQ(SecurityCount(), 1);
    EXPECT_EQ(SecurityAt(0)->Name, "Acme Fund") << "the name as first written";
    EXPECT_EQ(FindSecurity("acme fund"), FindSecurity("ACME FUND"));
    EXPECT_EQ(SecurityAt(1), nullptr);
    EXPECT_EQ(SecurityAt(-1), nullptr);
}

TEST_F(Securities, TickersAreSharedAndIdsCountUp) {
    TParsedTransaction first, second, third, blank;
    first.SetSecurityName("Beta Corp");
    first.RegisterSecurityByName();
    EXPECT_EQ(FindSecurity("BETA CORP")->Ticker, "");

    second.SetSecurityName("beta corp");
    second.SetTicker("BTC");
    second.RegisterSecurityByName();
    EXPECT_EQ(FindSecurity("BETA CORP")->Ticker, "BTC") << "a new ticker replaces";

    third.SetSecurityName("Beta Corp");
    third.RegisterSecurityByName();
    EXPECT_EQ(third.Ticker(), "BTC") << "an empty ticker is filled in";

    TParsedTransaction gamma;
    gamma.SetSecurityName("Gamma");
    gamma.RegisterSecurityByName();
    EXPECT_EQ(gamma.SecurityID(), "2");

    // A name of blanks only registers nothing and gets no ID.
    blank.SetSecurityName(" \t");
    blank.RegisterSecurityByName();
    EXPECT_EQ(blank.SecurityID(), "");
    EXPECT_EQ(SecurityCount(), 2);

    ClearSecurityRegistry();
    gamma.RegisterSecurityByName();
    EXPECT_EQ(gamma.SecurityID(), "1") << "a cleared registry starts again";
}
