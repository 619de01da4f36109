// --save-profile: the mapping a command-line conversion used kept as a profile
// that a later run names, and the names it refuses.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

class SaveProfile : public LedgrinProcessTest {
protected:
    // Profiles live in "CSV Mappings" below the settings folder, one .csvmap file per name.
    QString ProfilesFolder() const { return SettingsFolder(config.path()) + "/CSV Mappings"; }
    // Returns an empty list when the profile file is absent, which the refusal tests compare
    // against.
    QStringList ProfileLines(const QString& name) const {
        QFile file(ProfilesFolder() + "/" + name + ".csvmap");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The lines are split on CRLF, so a profile written with bare LF would come back as a
        // single string and fail the contains checks.
        return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    // Runs ofxdump on the file, and the validator only where the OFX tools exist. It returns "date
    // amount" per transaction in file order.
    QStringList Amounts(const QString& ofx) {
        EXPECT_TRUE(OfxdumpAccepts(ofx));
        if (OfxToolsAvailable()) {
            EXPECT_TRUE(OfxValidates(ofx));
        }
        const OfxReadBack read = ReadOfx(ofx);
        EXPECT_TRUE(read.Ok()) << read.Error.toStdString();
        QStringList out;
        for (const OfxAccount& a : read.Accounts)
            for (const OfxTransaction& t : a.Transactions)
                out.append(t.Date.left(10) + " " + t.Amount);
        return out;
    }
};

// Semicolons, day first, a decimal comma, and a header recognition reads.
const QByteArray kGerman = "Datum;Text;Betrag\n"
                           "01.02.2024;Miete;-500,00\n"
                           "03.02.2024;Gehalt;2000,00\n";

} // namespace

TEST_F(SaveProfile, KeepsTheRecognisedMappingForALaterRunThatNamesIt) {
    Write("feb.csv", kGerman);
    const TLedgrinRun first =
        Run({"--save-profile", "Bank DE", "--date-format", "D/M/Y", "feb.csv", "feb.ofx"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
    // A plain run with --save-profile and no --verbose says nothing on stderr.
    EXPECT_TRUE(first.Err.isEmpty()) << first.Err.toStdString();
    const QStringList lines = ProfileLines("Bank DE");
    EXPECT_TRUE(lines.contains("DATE=Datum")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("AMOUNT=Betrag")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("HASHEADER=1"));
    EXPECT_TRUE(lines.contains("FIELDSEPARATOR=;"));
    const QStringList expected = {"2024-02-01 -500.00", "2024-02-03 2000.00"};
    EXPECT_EQ(Amounts(Path("feb.ofx")), expected);

    // The profile is listed and converts the next file alike; it is not made
    // the stored current profile behind the user's back.
    const TLedgrinRun list = Run({"--list-profiles"});
    // Exactly one profile, the one just saved, and nothing else is listed.
    EXPECT_EQ(list.Out, "Bank DE\n");
    Write("mar.csv", kGerman);
    // The profile name comes before the files, which selects the saved mapping for this run.
    const TLedgrinRun second = Run({"--date-format", "D/M/Y", "Bank DE", "mar.csv", "mar.ofx"});
    ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
    EXPECT_EQ(Amounts(Path("mar.ofx")), expected);
    QFile settings(SettingsFolder(config.path()) + "/Ledgrin.ini");
    // Only checked when the settings file exists; no settings file also means the profile was not
    // made current.
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settings.readAll().contains("CurrentProfile=Bank DE"));
    }

    // --verbose tells where it went; the same name again replaces the file.
    const TLedgrinRun again =
        Run({"--verbose", "--save-profile", "Bank DE", "--preview", "Bank DE", "mar.csv"});
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_TRUE(again.Err.contains("saved as the profile \"Bank DE\"")) << again.Err.toStdString();
    // The second save with the same name yields the same lines in the same order, so the file is
    // replaced rather than appended to.
    EXPECT_EQ(ProfileLines("Bank DE"), lines);
}

TEST_F(SaveProfile, CopiesANamedProfileAsThisRunReadIt) {
    WriteProfile(config.path(), "Original",
                 {"DATE=Datum", "MEMO=Text", "AMOUNT=Betrag", "HASHEADER=1", "STARTLINE=1",
                  "FIELDSEPARATOR=;", "OUTPUTACCOUNTID=4711"});
    Write("feb.csv", kGerman);
    const TLedgrinRun run = Run({"--save-profile", "Copy", "Original", "feb.csv", "feb.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The copy keeps keys this run did not need, such as OUTPUTACCOUNTID, in the same order as the
    // original.
    EXPECT_EQ(ProfileLines("Copy"), ProfileLines("Original"));
    EXPECT_TRUE(ProfileLines("Copy").contains("OUTPUTACCOUNTID=4711"));
}

TEST_F(SaveProfile, RefusesNamesOutsideTheProfilesFolderAndRunsWithoutTransactions) {
    Write("feb.csv", kGerman);
    // Four refused names: one that climbs out of the folder, one with a subfolder, an empty one
    // and one that is only spaces.
    for (const QString& bad :
         {QString("../outside"), QString("sub/name"), QString(""), QString("   ")}) {
        SCOPED_TRACE(bad.toStdString());
        const TLedgrinRun run = Run({"--save-profile", bad, "feb.csv", "feb.ofx"});
        // Exit code 2 marks a refused argument, unlike the 1 of a failed conversion. With no
        // feb.ofx written, the refusal comes before any conversion.
        EXPECT_EQ(run.ExitCode, 2) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("--save-profile")) << run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path("feb.ofx")));
    }
    // This is where "../outside" would have landed: one folder above the profiles folder.
    EXPECT_FALSE(QFileInfo::exists(SettingsFolder(config.path()) + "/outside.csvmap"));
    EXPECT_TRUE(QDir(ProfilesFolder()).entryList(QDir::Files).isEmpty());

    // --list-targets takes no input file, so there is no mapping to keep and the option is
    // refused.
    const TLedgrinRun lists = Run({"--save-profile", "X", "--list-targets"});
    EXPECT_EQ(lists.ExitCode, 2);
    EXPECT_TRUE(lists.Err.contains("--save-profile needs an input file"))
        << lists.Err.toStdString();

    // Nothing converted: no mapping worth keeping, and the run says so.
    Write("empty.csv", "nothing here\n");
    const TLedgrinRun none = Run({"--save-profile", "Empty", "empty.csv", "empty.ofx"});
    // The input yields no transactions: the run fails with exit code 1, and no Empty profile file
    // is written.
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_TRUE(none.Err.contains("No profile was saved")) << none.Err.toStdString();
    EXPECT_TRUE(ProfileLines("Empty").isEmpty());
}

TEST_F(SaveProfile, IsInTheHelp) {
    const TLedgrinRun help = Run({"--help"});
    EXPECT_TRUE(help.Out.contains("--save-profile NAME")) << help.Out.toStdString();
}
