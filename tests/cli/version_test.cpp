#include "app/version.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(CommandLine, VersionPrintsTheVersion) {
    QProcess process;
    process.start(QStringLiteral(LEDGRIN_EXE), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
              QStringLiteral("ledgrin ") + ledgrin::applicationVersion());
}
