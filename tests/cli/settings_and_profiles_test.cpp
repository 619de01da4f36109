// Settings and profiles as a quiet run meets them: a settings file is never
// written back with losses, and a profile named on the command line that gives
// no mapping stops the run with the reason.

#include "reading/profiles/csv_config_file.h"
#include "support/run_ledgrin.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

const QByteArray kStatement = "Date,Description,Amount\r\n"
                              "03/01/2024,CAFE DU COIN,-4.20\r\n"
                              "03/02/2024,PAYROLL,2450.00\r\n";

// An unopenable or absent file reads as empty, so a comparison fails instead of the test stopping.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsAndProfiles : public LedgrinProcessTest {
protected:
    QString SettingsFile() const { return SettingsFolder(config.path()) + "/Ledgrin.ini"; }
    // The settings folder is made first, as a fresh config root may not hold it yet.
    void PutSettings(const QByteArray& bytes) {
        QDir().mkpath(SettingsFolder(config.path()));
        WriteFile(SettingsFolder(config.path()), "Ledgrin.ini", bytes);
    }
    // Profiles live in a "CSV Mappings" subfolder; the name given is what the command line uses,
    // with ".csvmap" added.
    QString PutProfile(const QString& name, const QByteArray& bytes) {
        const QString folder = SettingsFolder(config.path()) + "/CSV Mappings";
        QDir().mkpath(folder);
        return WriteFile(folder, name + ".csvmap", bytes);
    }
};

// Maps every column of kStatement's header, so a run with this profile converts both rows.
const QByteArray kProfile = "DATE=Date\r\nMEMO=Description\r\nAMOUNT=Amount\r\nHASHEADER=1\r\n"
                            "STARTLINE=1\r\nFIELDSEPARATOR=,\r\n";

} // namespace

// The rule's text holds the single byte 0xE9; after the run the same rule must be stored as the
// UTF-8 pair C3 A9.
TEST_F(SettingsAndProfiles, AnOlderWindows1252RuleSurvivesARun) {
    // No "installed" yet: the run writes it, and with it the whole file.
    PutSettings("[main]\npayeemapping=1\n\n[main_payeemapping]\n0=CAFE*=Caf\xE9\n");
    const QString input = Write("in.csv", kStatement);
    TLedgrinRun run = Run({input, Path("out.ofx")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(readAll(SettingsFile()).contains("0=CAFE*=Caf\xC3\xA9\n")) << "now UTF-8";
    EXPECT_TRUE(readAll(SettingsFile()).contains("installed="));

    // A preview after the rewrite shows the rule still applies, with the payee replaced in its own
    // tab-separated column.
    run = Run({"--preview", input});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QString::fromUtf8("\tCaf\xC3\xA9\t"))) << run.Out.toStdString();
}

// The run still succeeds and says why the settings were skipped, while the file's bytes stay
// exactly as written.
TEST_F(SettingsAndProfiles, ASettingsFileThatCannotBeDecodedIsLeftAlone) {
    // UTF-16 with a lone surrogate: written back, its text would change.
    const QByteArray bytes("\xFF\xFE[\0m\0a\0i\0n\0]\0\n\0k\0=\0\x00\xD8\n\0", 24);
    PutSettings(bytes);
    const TLedgrinRun run = Run({Write("in.csv", kStatement), Path("out.ofx")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("The settings file cannot be read (its text cannot be decoded)"))
        << run.Err.toStdString();
    EXPECT_EQ(readAll(SettingsFile()), bytes);
}

TEST_F(SettingsAndProfiles, ProfilesAreReadUpToTheSizeLimit) {
    const QString input = Write("in.csv", kStatement);
    // A profile of exactly the limit converts; one byte more stops the run.
    for (qint64 size : {ledgrin::MaxProfileFileBytes, ledgrin::MaxProfileFileBytes + 1}) {
        SCOPED_TRACE(size);
        QByteArray bytes = kProfile + "NOTES=";
        // kProfile is 88 bytes and "NOTES=" makes 94, so the padding is size minus 96, leaving
        // room for the closing CRLF.
        bytes += QByteArray(size - bytes.size() - 2, 'n') + "\r\n";
        ASSERT_EQ(bytes.size(), size);
        PutProfile("Bank", bytes);
        // A profile named first on the command line is one the run must use or stop on.
        const TLedgrinRun run = Run({"Bank", input, Path("out.ofx")});
        if (size <= ledgrin::MaxProfileFileBytes) {
            EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        } else {
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_TRUE(run.Err.contains("Bank.csvmap: The profile is too large"))
                << run.Err.toStdString();
        }
    }
}

TEST_F(SettingsAndProfiles, AProfileThatGivesNoMappingStopsTheRun) {
    const QString input = Write("in.csv", kStatement);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The binary case gives its length of 21 explicitly so that its three trailing zero bytes are
    // kept.
    const Case cases[] = {
        {"empty", "", "The profile holds no column settings."},
        {"only unknown keys", "COLOUR=blue\r\n\r\nnot a setting\r\n",
         "The profile holds no column settings."},
        {"binary",
         QByteArray("DATE=Date\r\n\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    21),
         "The profile is not a text file of column settings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutProfile("Bank", c.bytes);
        // The old output is put back before each case, so a failing run is caught if it writes
        // anything over it.
        WriteFile(work.path(), "out.ofx", "old");
        // A conversion and a preview must fail alike, with the reason prefixed by the profile's
        // file name and nothing on standard output.
        for (const QStringList& args : {QStringList{"Bank", input, Path("out.ofx")},
                                        QStringList{"--preview", "Bank", input}}) {
            const TLedgrinRun run = Run(args);
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_TRUE(run.Err.contains(QStringLiteral("Bank.csvmap: ") + c.message))
                << run.Err.toStdString();
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        }
        EXPECT_EQ(readAll(Path("out.ofx")), "old");
    }
    // The same profile stored as the current one (not named on the command line)
    // gives way to recognising the columns, with a warning.
    PutProfile("Bank", "");
    // Bank is now stored as the current profile and is not named in the arguments.
    PutSettings("[main]\ninstalled=45000\nCurrentProfile=Bank\n");
    const TLedgrinRun run = Run({input, Path("out.ofx")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("The profile holds no column settings.")) << run.Err.toStdString();
    // The fallback still writes the first row's amount.
    EXPECT_TRUE(readAll(Path("out.ofx")).contains("<TRNAMT>-4.20"));
}
