#pragma once

// Runs the built `ledgrin` as a user would: a fresh settings folder
// (XDG_CONFIG_HOME) per run unless one is given, and files in a temporary
// folder.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ledgrin::test {

struct TLedgrinRun {
    int ExitCode = -1;
    bool Finished = false;
    QString Out;
    QString Err;
};

// Runs ledgrin with args in configHome (XDG_CONFIG_HOME), inside workDir.
TLedgrinRun RunLedgrinProcess(const QStringList& args, const QString& configHome,
                              const QString& workDir = QString(), int timeoutMs = 60000);

// The folder the program keeps its settings and profiles in below configHome.
QString SettingsFolder(const QString& configHome);
// Writes the section "main" of Ledgrin.ini below configHome (lines "key=value").
void WriteSettings(const QString& configHome, const QStringList& mainLines,
                   const QString& extraSections = QString());
// Writes the profile file name.csvmap into the profiles folder below configHome.
void WriteProfile(const QString& configHome, const QString& name, const QStringList& lines);

// libofx's ofxdump reads the file without an error (for when ofx-validate,
// which runs it too, is not there).
testing::AssertionResult OfxdumpAccepts(const QString& file);

// Writes bytes to dir/name and returns the path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes);

} // namespace ledgrin::test
