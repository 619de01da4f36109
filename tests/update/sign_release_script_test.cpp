// scripts/sign-release.sh makes version files the updater accepts.
#include "update/archive_signature.h"
#include "update/version_file.h"

#include "support/qt_print.h"
#include "support/test_env.h"
#include "update_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// ExitCode stays -1 when the script crashed or did not finish in time.
struct TScriptRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

TScriptRun RunScript(const QStringList& args, const QString& workDir) {
    QProcess process;
    process.setWorkingDirectory(workDir);
    // The script runs through bash from the source tree. The working directory lets tests pass
    // archive and news paths relative to it.
    process.start(QStringLiteral("bash"),
                  QStringList{sourceDir() + QStringLiteral("/scripts/sign-release.sh")} + args);
    // If the script does not finish within 60 seconds, the result is returned empty, with exit
    // code -1.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

TEST(SignReleaseScript, VersionFileVerifiesWithThePrintedPublicKey) {
    // Skipped where openssl is not installed.
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    QTemporaryDir work;
    const QString key = work.filePath("release.pem");
    const TScriptRun made = RunScript({"--new-key", key}, work.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    // --new-key writes the key file and prints the public key in hex; it must decode to 32 bytes.
    const QByteArray publicKey = QByteArray::fromHex(made.Out.trimmed());
    ASSERT_EQ(publicKey.size(), 32) << made.Out.toStdString();
    // --public-key must print the same public key again from the saved file.
    EXPECT_EQ(RunScript({"--public-key", key}, work.path()).Out, made.Out);

    const QByteArray archive = ProgramArchive(NewMarkerProgram());
    ASSERT_TRUE(WriteBytes(work.filePath("Ledgrin.zip"), archive));
    // The news file has CRLF line endings; the parsed description must contain plain "\n".
    ASSERT_TRUE(WriteBytes(work.filePath("news.txt"), "Faster loading\r\nFewer surprises"));
    const TScriptRun signedRun =
        RunScript({key, "Ledgrin.zip", "3.10.0.0", "news.txt"}, work.path());
    ASSERT_EQ(signedRun.ExitCode, 0) << signedRun.Err.toStdString();

    // The script's standard output is the version file itself.
    const TVersionFile file = ParseVersionFile(signedRun.Out);
    EXPECT_EQ(file.Version, "3.10.0.0");
    EXPECT_EQ(file.Description, "Faster loading\nFewer surprises");
    QString reason;
    EXPECT_TRUE(
        VerifyArchive(work.filePath("Ledgrin.zip"), file.Sha256, file.Signature, publicKey, reason))
        << reason.toStdString();
    // One appended byte must make the same digest and signature fail.
    ASSERT_TRUE(WriteBytes(work.filePath("Ledgrin.zip"), archive + "x"));
    EXPECT_FALSE(VerifyArchive(work.filePath("Ledgrin.zip"), file.Sha256, file.Signature, publicKey,
                               reason));
}

TEST(SignReleaseScript, RefusesKeysInsideTheRepositoryAndBadVersions) {
    QTemporaryDir work;
    ASSERT_TRUE(WriteBytes(work.filePath("Ledgrin.zip"), "archive"));
    // A key path inside the source tree must be refused with exit code 2, and no key file may
    // appear there.
    const TScriptRun inside =
        RunScript({sourceDir() + "/release.pem", work.filePath("Ledgrin.zip"), "3.1"}, work.path());
    EXPECT_EQ(inside.ExitCode, 2);
    EXPECT_TRUE(inside.Err.contains("inside the repository")) << inside.Err.toStdString();
    EXPECT_FALSE(QFile::exists(sourceDir() + "/release.pem"));
    const TScriptRun newKeyInside =
        RunScript({"--new-key", sourceDir() + "/release.pem"}, work.path());
    EXPECT_EQ(newKeyInside.ExitCode, 2);
    EXPECT_FALSE(QFile::exists(sourceDir() + "/release.pem"));
    const TScriptRun badVersion =
        RunScript({work.filePath("k.pem"), work.filePath("Ledgrin.zip"), "3.1 beta"}, work.path());
    EXPECT_EQ(badVersion.ExitCode, 2);
}
