// Where the quiet conversion writes, and what it says when it cannot: only a
// regular file (or a link to one) is replaced, and a failed save names its cause.

#include "support/run_ledgrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace ledgrin::test;

namespace {

// The input every case converts: a header and two rows with CRLF line endings. Each case only
// needs the conversion itself to succeed, so that the outcome depends on what already sits at
// out.ofx.
const QByteArray kStatement = "Date,Description,Amount\r\n"
                              "03/01/2024,SAFEWAY,-86.32\r\n"
                              "03/02/2024,PAYROLL,2450.00\r\n";

// Returns an empty array when the file cannot be opened, so a missing or unreadable output fails
// the startsWith check instead of throwing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a symlink reports S_IFLNK rather than the kind of its target. A path that does
// not exist gives 0, which the device check further down relies on.
mode_t kindOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A false result makes the calling case print a skip note instead of failing.
bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A character device of our own that works like /dev/null (root only): the
// system's own /dev/null is never put at risk.
bool makeNullDevice(const QString& path) {
    // The case that calls this checks geteuid first, so a non-root run never attempts mknod.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

using OutputFile = LedgrinProcessTest;

} // namespace

TEST_F(OutputFile, OnlyRegularFilesAreReplaced) {
    struct Case {
        const char* name;
        // Puts something at out.ofx in the folder; false when this system cannot.
        std::function<bool(const QDir&)> make;
        const char* message; // empty: the save succeeds
        mode_t kindAfter;    // of out.ofx, not following a link
    };
    // The link holds the target's full path from dir.filePath, so it resolves wherever the program
    // runs.
    const auto linkTo = [](const QDir& dir, const QString& target) {
        return QFile::link(dir.filePath(target), dir.filePath("out.ofx"));
    };
    const Case cases[] = {
        {"new file", [](const QDir&) { return true; }, "", S_IFREG},
        {"regular file",
         [](const QDir& dir) { return !WriteFile(dir.path(), "out.ofx", "old").isEmpty(); }, "",
         S_IFREG},
        {"pipe", [](const QDir& dir) { return makeFifo(dir.filePath("out.ofx")); },
         "not a regular file", S_IFIFO},
        {"link to a pipe",
         [&](const QDir& dir) { return makeFifo(dir.filePath("fifo")) && linkTo(dir, "fifo"); },
         "not a regular file", S_IFLNK},
        {"link to a device",
         [&](const QDir& dir) {
             // Short-circuit order matters: without root neither the device nor the link is made,
             // and the whole case is skipped.
             return geteuid() == 0 && makeNullDevice(dir.filePath("null")) && linkTo(dir, "null");
         },
         "not a regular file", S_IFLNK},
        {"folder in the way", [](const QDir& dir) { return dir.mkdir("out.ofx"); },
         "a folder of that name is in the way", S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps leftovers of one case out of the next case's entry count;
        // the folder is removed at the end of each iteration.
        QTemporaryDir caseDir;
        const QDir dir(caseDir.path());
        const QString input = WriteFile(dir.path(), "in.csv", kStatement);
        // Cases this system cannot build are skipped with a note rather than failed, so the test
        // passes on systems without fifos or root.
        if (!c.make(dir)) {
            std::printf("  (%s: cannot be made here, skipped)\n", c.name);
            continue;
        }
        const QString output = dir.filePath("out.ofx");
        const TLedgrinRun run = RunLedgrinProcess({input, output}, config.path(), dir.path());
        // An empty message means the save should succeed. For "pipe" the message is non-empty, so
        // saved is false and exit code 1 is expected.
        const bool saved = QByteArray(c.message).isEmpty();
        EXPECT_EQ(run.ExitCode, saved ? 0 : 1) << run.Err.toStdString();
        if (saved) {
            EXPECT_TRUE(readAll(output).startsWith("OFXHEADER:100"));
        } else {
            EXPECT_TRUE(run.Err.contains("Cannot save to this file: ")) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(c.message)) << run.Err.toStdString();
        }
        // Checked without following links. The link cases expect S_IFLNK afterwards, so the link
        // itself must not have been swapped for a regular file.
        EXPECT_EQ(kindOf(output), c.kindAfter);
        // The fifo must still be a fifo after the run, i.e. the program neither replaced nor
        // removed what the link pointed at.
        if (QFileInfo::exists(dir.filePath("fifo")) ||
            QFileInfo(dir.filePath("fifo")).isSymLink()) {
            EXPECT_EQ(kindOf(dir.filePath("fifo")), S_IFIFO);
        }
        // kindOf is 0 when "null" was never made, so this only checks the device case.
        if (kindOf(dir.filePath("null")) != 0) {
            EXPECT_EQ(kindOf(dir.filePath("null")), S_IFCHR);
        }
        // Nothing is left behind: in.csv, out.ofx and the link's target at most.
        EXPECT_LE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 3);
    }
}

TEST_F(OutputFile, ALinkToARegularFileStaysALink) {
    const QString input = Write("in.csv", kStatement);
    Write("target.ofx", "old");
    // The link points at target.ofx, so a save through it must write the target's content and keep
    // out.ofx a link.
    ASSERT_TRUE(QFile::link(Path("target.ofx"), Path("out.ofx")));
    const TLedgrinRun run = Run({input, Path("out.ofx")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(kindOf(Path("out.ofx")), S_IFLNK);
    EXPECT_TRUE(readAll(Path("target.ofx")).startsWith("OFXHEADER:100"));
}

TEST_F(OutputFile, AFailedSaveNamesItsCauseAndKeepsTheOldFile) {
    const QString input = Write("in.csv", kStatement);
    struct Case {
        const char* name;
        QString output;
        TRunLimits limits;
        const char* message;
    };
    // A file size limit stands in for a full disk: the write stops part way.
    TRunLimits smallFiles;
    // The limit is passed to RunLedgrinProcess as c.limits. 512 bytes is less than this conversion
    // writes, so the write fails part way with the system's "File too large" message.
    smallFiles.FileSizeBytes = 512;
    const Case cases[] = {
        {"disk full part way", Path("out.ofx"), smallFiles, "File too large"},
        {"missing folder", Path("missing/out.ofx"), {}, "its folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten before each case so every case starts with the known content "old", even the
        // missing-folder case, which writes elsewhere.
        Write("out.ofx", "old");
        const TLedgrinRun run =
            RunLedgrinProcess({input, c.output}, config.path(), work.path(), 60000, {}, c.limits);
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Cannot save to this file: ") + c.message))
            << run.Err.toStdString();
        // A failed save must leave the existing file's bytes exactly as they were, not truncated
        // or half written.
        EXPECT_EQ(readAll(Path("out.ofx")), "old");
        // Two files are in.csv and out.ofx. QDir::Files leaves folders out of the count, so any
        // third file is a stray temporary from the failed save.
        EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2)
            << "no temporary file is left";
    }
}

TEST_F(OutputFile, AReadOnlyFolderSaysPermissionDenied) {
    // Root bypasses folder permission bits, so the save would not be refused.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString input = Write("in.csv", kStatement);
    ASSERT_TRUE(QDir(Path("")).mkdir("locked"));
    // Read and search only, no write bit for the owner, so creating a file inside fails.
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    const TLedgrinRun run = Run({input, Path("locked/out.ofx")});
    // Write permission is restored before the checks, so the fixture can still clear the folder
    // afterwards.
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("Cannot save to this file: ")) << run.Err.toStdString();
    // Matches both "Permission" and "permission", whichever case the message uses.
    EXPECT_TRUE(run.Err.contains("ermission")) << run.Err.toStdString();
}
