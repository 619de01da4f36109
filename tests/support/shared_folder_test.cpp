// Tests that need ../shared skip without it, and a skip looks green. A run
// that must have it (LEDGRIN_EXPECT_SHARED=1, as CI sets) fails here instead.

#include "support/test_env.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(SharedFolder, IsBesideTheProjectWhenExpected) {
    if (qEnvironmentVariable("LEDGRIN_EXPECT_SHARED") != QLatin1String("1"))
        GTEST_SKIP() << "LEDGRIN_EXPECT_SHARED is not 1: tests that need ../shared may skip";
    const QString shared = ledgrin::test::sharedDir();
    ASSERT_FALSE(shared.isEmpty()) << "LEDGRIN_EXPECT_SHARED=1 but no ../shared beside "
                                   << ledgrin::test::sourceDir().toStdString();
    EXPECT_TRUE(QFileInfo(shared + "/corpus").isDir()) << shared.toStdString();
    EXPECT_TRUE(QFileInfo(shared + "/tools/ofx-validate").isExecutable()) << shared.toStdString();
}
