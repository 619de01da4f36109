/*
 * Helpers that run the program as a child process and prepare what it reads and writes: settings
 * and mapping files under a chosen XDG_CONFIG_HOME, and checks of the OFX it produces.
 * RunLedgrinProcess fixes the locale, time zone and configuration folder, removes the display
 * variables, applies optional resource limits in the child and collects its output.
 * CheckAndReadOfx validates with the full tool set when it is present and with ofxdump alone
 * otherwise, then reads the file back with ofxparse.
 */
#include "run_ledgrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/resource.h>

namespace ledgrin::test {

TLedgrinRun RunLedgrinProcess(const QStringList& args, const QString& configHome,
                              const QString& workDir, int timeoutMs,
                              const QByteArray& standardInput, const TRunLimits& limits) {
    QProcess process;
    // Runs in the child between fork and exec: only calls that are safe there.
    process.setChildProcessModifier([limits] {
        // A value of zero leaves that resource unlimited; otherwise the soft and hard limits are
        // both set, so the child cannot raise the soft one again.
        const auto limit = [](int resource, rlim_t value) {
            if (value == 0)
                return;
            const rlimit both{value, value};
            setrlimit(resource, &both);
        };
        limit(RLIMIT_CPU, rlim_t(limits.CpuSeconds));
        limit(RLIMIT_AS, rlim_t(limits.AddressSpaceBytes));
        limit(RLIMIT_FSIZE, rlim_t(limits.FileSizeBytes));
        // With SIGXFSZ ignored, a write past the size limit fails with an error the child can see,
        // instead of the signal ending the child.
        if (limits.FileSizeBytes != 0)
            signal(SIGXFSZ, SIG_IGN);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(LEDGRIN_EXE), args);
    // Closing the write channel ends the child's input after any buffered bytes, and the channel
    // is closed even when no input was given.
    if (!standardInput.isEmpty())
        process.write(standardInput);
    process.closeWriteChannel();
    TLedgrinRun run;
    run.Finished = process.waitForFinished(timeoutMs);
    // A child still running at the timeout is killed, and Finished stays false for the caller to
    // test.
    if (!run.Finished)
        process.kill();
    // An abnormal end, such as death by a resource-limit signal, gives -1 instead of an exit code
    // that would mean nothing.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.OutBytes = process.readAllStandardOutput();
    run.Out = QString::fromUtf8(run.OutBytes);
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString SettingsFolder(const QString& configHome) {
    return configHome + QStringLiteral("/Vellumcore");
}

void WriteSettings(const QString& configHome, const QStringList& mainLines,
                   const QString& extraSections) {
    QDir().mkpath(SettingsFolder(configHome));
    // The [main] section always comes first, and extraSections are appended after a blank line.
    const QString text = QStringLiteral("[main]\n") + mainLines.join(QLatin1Char('\n')) +
                         QStringLiteral("\n\n") + extraSections;
    WriteFile(SettingsFolder(configHome), QStringLiteral("Ledgrin.ini"), text.toUtf8());
}

void WriteProfile(const QString& configHome, const QString& name, const QStringList& lines) {
    const QString folder = SettingsFolder(configHome) + QStringLiteral("/CSV Mappings");
    QDir().mkpath(folder);
    // Mapping files get CR LF after every line, the last one included, and are encoded as Latin-1.
    WriteFile(folder, name + QStringLiteral(".csvmap"),
              (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

OfxReadBack CheckAndReadOfx(const QString& ofx) {
    EXPECT_TRUE(QFileInfo(ofx).isFile()) << ofx.toStdString();
    if (OfxToolsAvailable())
        EXPECT_TRUE(OfxValidates(ofx));
    else
        EXPECT_TRUE(OfxdumpAccepts(ofx));
    OfxReadBack read = ReadOfx(ofx);
    EXPECT_TRUE(read.Ok()) << read.Error.toStdString();
    return read;
}

testing::AssertionResult OfxdumpAccepts(const QString& file) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ofxdump"), {file});
    if (!process.waitForFinished(120000))
        return testing::AssertionFailure() << "ofxdump did not finish on " << file.toStdString();
    const QString report = QString::fromUtf8(process.readAll());
    // ofxdump's exit code is not enough on its own: a "LibOFX ERROR" line in its merged output
    // also counts as a rejection.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        !report.contains(QStringLiteral("LibOFX ERROR")))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "ofxdump rejects " << file.toStdString() << ":\n"
                                       << report.toStdString();
}

QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // If the file cannot be opened, nothing is written but the path is returned anyway.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace ledgrin::test
