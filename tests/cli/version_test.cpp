/*
 * Runs the built program with only --version and expects it to finish, exit 0 and print "ledgrin "
 * followed by the application's version string.
 */
#include "app/version.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

TEST(CommandLine, VersionPrintsTheVersion) {
    using namespace ledgrin::test;
    const TLedgrinRun run =
        RunLedgrinProcess({QStringLiteral("--version")}, configDir(), QString(), 10000);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.trimmed(), QStringLiteral("ledgrin ") + ledgrin::applicationVersion());
}
