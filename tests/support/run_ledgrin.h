#pragma once

// Runs the built `ledgrin` as a user would: its own settings folder
// (XDG_CONFIG_HOME) and files in a temporary folder. Command-line tests link
// ledgrin_run_support, which knows where the program was built.

#include "ofx_check.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ledgrin::test {

struct TLedgrinRun {
    int ExitCode = -1; // -1 when it did not end by itself (a signal, a time-out)
    bool Finished = false;
    QString Out;
    QString Err;
    QByteArray OutBytes; // standard output as written (an OFX file for "-")
};

// Resource limits set in the child before it starts ledgrin (setrlimit); 0 is
// no limit. A process over its CPU time is killed by the system, one over its
// address space fails to allocate (and aborts, unless it copes).
struct TRunLimits {
    int CpuSeconds = 0;
    qint64 AddressSpaceBytes = 0;
    qint64 FileSizeBytes = 0; // a write past it fails with EFBIG (SIGXFSZ is ignored)
};

// Runs ledgrin with args in configHome (XDG_CONFIG_HOME), inside workDir, with
// standardInput as its standard input (closed after it), under limits.
TLedgrinRun RunLedgrinProcess(const QStringList& args, const QString& configHome,
                              const QString& workDir = QString(), int timeoutMs = 60000,
                              const QByteArray& standardInput = QByteArray(),
                              const TRunLimits& limits = {});

// The folder the program keeps its settings and profiles in below configHome.
QString SettingsFolder(const QString& configHome);
// Writes the section "main" of Ledgrin.ini below configHome (lines "key=value").
void WriteSettings(const QString& configHome, const QStringList& mainLines,
                   const QString& extraSections = QString());
// Writes the profile file name.csvmap into the profiles folder below configHome.
void WriteProfile(const QString& configHome, const QString& name, const QStringList& lines);

// libofx's ofxdump reads the file without an error (for when the OFX check,
// which runs it too, is not there).
testing::AssertionResult OfxdumpAccepts(const QString& file);

// A written OFX file: it exists, passes the OFX check (or, without its tools,
// ofxdump), and is read back with ofxparse.
OfxReadBack CheckAndReadOfx(const QString& ofx);

// Writes bytes to dir/name and returns the path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes);

// A fixture with a fresh settings folder and a fresh working folder per test.
class LedgrinProcessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ASSERT_TRUE(work.isValid());
    }

    // Runs ledgrin in the working folder; a run that does not finish fails the test.
    TLedgrinRun Run(const QStringList& args) {
        TLedgrinRun run = RunLedgrinProcess(args, config.path(), work.path());
        EXPECT_TRUE(run.Finished) << "ledgrin did not finish";
        return run;
    }
    // The same with bytes on standard input.
    TLedgrinRun RunWithInput(const QStringList& args, const QByteArray& input) {
        TLedgrinRun run = RunLedgrinProcess(args, config.path(), work.path(), 60000, input);
        EXPECT_TRUE(run.Finished) << "ledgrin did not finish";
        return run;
    }
    QString Path(const QString& name) const { return work.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFile(work.path(), name, bytes);
    }

    QTemporaryDir config;
    QTemporaryDir work;
};

} // namespace ledgrin::test
