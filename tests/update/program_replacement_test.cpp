// The program file is replaced in one rename, the old one kept as
// "_previous"; a folder the user may not write stays untouched. The setup
// start ("setup DEST") uses the same replacement.
#include "app/program_replacement.h"
#include "app/setup_start.h"

#include "app/command_line.h"
#include "support/qt_print.h"
#include "update_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// Each test gets fresh temporary folders: an executable "old program" at the install path and a
// downloaded "new program" beside it.
class ProgramReplacement : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(WriteBytes(program, "old program", true));
        ASSERT_TRUE(WriteBytes(newProgram, "new program"));
    }
    // The setup-start tests change the state that IsCommandLineConsumed reports. Resetting it
    // keeps one test's result from leaking into the next.
    void TearDown() override { ResetCommandLineConsumed(); }

    QStringList InstallFiles() const {
        // Hidden files are listed too, so a leftover dot-named temporary file would make the
        // comparisons fail. Sorting by name makes the lists comparable.
        return QDir(install.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir install;
    QTemporaryDir downloads;
    // These initializers depend on declaration order: install and downloads are declared earlier,
    // so they exist before filePath is called.
    const QString program = install.filePath("ledgrin");
    const QString newProgram = downloads.filePath("ledgrin.unpacked");
};

} // namespace

TEST(ProgramReplacementName, PreviousKeepsTheSuffix) {
    // "_previous" goes before the last suffix only; for example "ledgrin.v1.bin" becomes
    // "ledgrin.v1_previous.bin", and a name without a suffix simply gets it appended.
    EXPECT_EQ(PreviousProgramName("/opt/app/ledgrin"), "/opt/app/ledgrin_previous");
    EXPECT_EQ(PreviousProgramName("/opt/app/Ledgrin.exe"), "/opt/app/Ledgrin_previous.exe");
    EXPECT_EQ(PreviousProgramName("/opt/app/ledgrin.v1.bin"), "/opt/app/ledgrin.v1_previous.bin");
}

TEST_F(ProgramReplacement, RenamesTheNewProgramInPlaceAndKeepsThePrevious) {
    // Unusual permission bits are set on the old program to check that the replacement carries
    // them over.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
    // An earlier "_previous" file already exists, so the test also checks that it is overwritten
    // by the program just replaced.
    ASSERT_TRUE(WriteBytes(install.filePath("ledgrin_previous"), "older program"));
    QString error;
    ASSERT_TRUE(ReplaceProgramFile(newProgram, program, error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(program), "new program");
    EXPECT_EQ(ReadBytes(install.filePath("ledgrin_previous")), "old program");
    // The User bits reflect what the current user may do and vary with who runs the test, so they
    // are masked out and only the Owner and Other bits are compared.
    EXPECT_EQ(QFile::permissions(program) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(InstallFiles(), QStringList({"ledgrin", "ledgrin_previous"})); // no leftovers
    // The downloaded source file must still be readable after the replacement.
    EXPECT_EQ(ReadBytes(newProgram), "new program");
}

TEST_F(ProgramReplacement, MakesAMissingProgramExecutable) {
    // With no program at the destination, no "_previous" may appear, yet the new file must still
    // come out executable.
    ASSERT_TRUE(QFile::remove(program));
    QString error;
    ASSERT_TRUE(ReplaceProgramFile(newProgram, program, error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(program), "new program");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(InstallFiles(), QStringList({"ledgrin"}));
}

TEST_F(ProgramReplacement, FailuresLeaveTheProgramAlone) {
    QString error;
    // A missing source must fail with a message and leave the folder exactly as it was.
    EXPECT_FALSE(ReplaceProgramFile(downloads.filePath("missing"), program, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(program), "old program");
    EXPECT_EQ(InstallFiles(), QStringList({"ledgrin"}));

    // The folder's write access is restored when readOnly goes out of scope, before the fixture's
    // temporary folders are deleted. Where nothing can block writing for this user, the rest of
    // the test is skipped.
    TReadOnlyFolder readOnly(install.path());
    if (!readOnly.IsReadOnly())
        GTEST_SKIP() << "no folder here can be made unwritable for this user";
    error.clear();
    EXPECT_FALSE(CanReplaceProgram(program, error));
    // The refusal must name the folder that cannot be written.
    EXPECT_TRUE(error.contains(install.path())) << error.toStdString();
    EXPECT_FALSE(ReplaceProgramFile(newProgram, program, error));
    EXPECT_EQ(ReadBytes(program), "old program");
    EXPECT_EQ(InstallFiles(), QStringList({"ledgrin"}));
}

TEST_F(ProgramReplacement, SetupStartCopiesItselfOverTheDestinationAndStartsIt) {
    // The running copy lives in the downloads folder and holds the newer marker program; the
    // destination holds the older one.
    const QString own = downloads.filePath("ledgrin");
    ASSERT_TRUE(WriteBytes(own, NewMarkerProgram(), true));
    ASSERT_TRUE(WriteBytes(program, MarkerProgram(), true));

    EXPECT_TRUE(RunSetupStart({"setup", program}, own));
    EXPECT_FALSE(IsCommandLineConsumed());
    EXPECT_EQ(ReadBytes(program), NewMarkerProgram());
    EXPECT_EQ(ReadBytes(install.filePath("ledgrin_previous")), MarkerProgram());
    const QString marker = install.filePath("started.marker");
    // The started program writes started.marker beside its own file, and the marker appears only
    // once that program has run, so the test has to wait for it.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
    // The marker holds "started" plus its arguments, so plain "started" shows the setup start
    // launched the replaced program with no arguments.
    EXPECT_EQ(ReadBytes(marker), "started"); // started with no arguments
}

TEST_F(ProgramReplacement, SetupStartThatCannotCopyStartsNormallyWithoutArguments) {
    const QString own = downloads.filePath("ledgrin");
    ASSERT_TRUE(WriteBytes(own, NewMarkerProgram(), true));
    ASSERT_TRUE(WriteBytes(program, MarkerProgram(), true));
    TReadOnlyFolder readOnly(install.path());
    if (!readOnly.IsReadOnly())
        GTEST_SKIP() << "no folder here can be made unwritable for this user";

    EXPECT_FALSE(RunSetupStart({"setup", program}, own));
    // When the copy fails, the command line is marked consumed. The same "setup DEST" words then
    // parse as a plain window start with no arguments, so the path is not passed on.
    EXPECT_TRUE(IsCommandLineConsumed());
    EXPECT_EQ(ReadBytes(program), MarkerProgram());
    EXPECT_EQ(InstallFiles(), QStringList({"ledgrin"}));
    const TCommandLine command = ParseCommandLine({"setup", program});
    EXPECT_EQ(command.Action, TCommandAction::Window);
    EXPECT_TRUE(command.Arguments.isEmpty());
}

TEST_F(ProgramReplacement, OnlyExactlySetupAndAPathIsASetupStart) {
    const QString own = downloads.filePath("ledgrin");
    ASSERT_TRUE(WriteBytes(own, NewMarkerProgram(), true));
    // Three near misses: the word in the wrong case, the path missing, and an extra argument after
    // the path.
    for (const QStringList& args : {QStringList{"Setup", program}, QStringList{"setup"},
                                    QStringList{"setup", program, "x.ofx"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_FALSE(IsSetupStart(args));
        EXPECT_FALSE(RunSetupStart(args, own));
        // A command line that is not a setup start must neither be consumed nor touch the program.
        EXPECT_FALSE(IsCommandLineConsumed());
        EXPECT_EQ(ReadBytes(program), "old program");
    }
}
