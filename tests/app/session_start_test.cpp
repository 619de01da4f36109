/*
 * Tests that starting a session reads its choice settings from an INI file and that saving writes
 * them back. The fixture points XDG_CONFIG_HOME at a temporary folder and creates the settings
 * subfolder there. It resets the storage files around each test, and puts the old variable back in
 * teardown. SettingsText builds the file as the window writes it, so a start and save round trip
 * can be compared byte for byte.
 */
#include "app/session_start.h"

#include "app/app_storage.h"
#include "app/session.h"
#include "app/transaction_view_text.h"
#include "support/option_print.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace Qt::StringLiterals;

namespace {

// Any message fails the test, because start and save are expected to stay silent on these files.
class NoMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage& message) override {
        ADD_FAILURE() << "unexpected message: " << message.Text.toStdString();
    }
};

// Start and close of the window's session on a settings file of our own.
class SessionSettings : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The old value is kept so TearDown can restore it. The test's settings file is then read
        // from under the temporary folder.
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        // ResetStorageFiles is also called in TearDown and before each case's start, so each start
        // reads the file as it was just written.
        ResetStorageFiles();
        // QFile does not create folders, so the subfolder must exist before WriteSettings opens
        // the file in it.
        ASSERT_TRUE(QDir(home.path()).mkpath("Vellumcore"));
    }
    void TearDown() override {
        ResetStorageFiles();
        qputenv("XDG_CONFIG_HOME", saved);
    }
    QString SettingsFile() const { return home.filePath("Vellumcore/Ledgrin.ini"); }
    void WriteSettings(const QByteArray& bytes) {
        QFile f(SettingsFile());
        // A fatal assertion here leaves only this helper, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray ReadSettings() const {
        QFile f(SettingsFile());
        // A missing file reads as an empty array, which no expected text equals.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QByteArray saved;
    NoMessages messages;
};

// A settings file as the window writes it on close, every key it writes there,
// in the order of the writes, with the choice boxes' texts filled in.
QByteArray SettingsText(const char* dateFormat, const char* outputEncoding, const char* target,
                        const char* inputEncoding, const char* showDates) {
    // Keys and their order must match what saving writes, because the round-trip test compares
    // bytes; the closing blank line belongs to the written file too.
    return QByteArray("[main]\n"
                      "installed=45000\n"
                      "inputdateformat=") +
           dateFormat +
           "\n"
           "OpenAfterSave=0\n"
           "deterministicreference=1\n"
           "DefaultCurrency=CAD\n"
           "ForceCurrency=0\n"
           "DefaultBankID=000123456\n"
           "BranchNumber=7\n"
           "ofxoutputencoding=" +
           outputEncoding +
           "\n"
           "memopayeeduplicate=1\n"
           "allowemptyname=0\n"
           "ofxversion=" +
           target +
           "\n"
           "nobodydetection=0\n"
           "creditcardswitch=1\n"
           "inputencoding=" +
           inputEncoding +
           "\n"
           "showdates=" +
           showDates + "\n\n";
}

} // namespace

// Settings written before the choices were held as ids read back as the same
// choices, and closing writes the file back byte for byte.
TEST_F(SessionSettings, StoredChoicesReadAsTheirIdsAndAreWrittenBackUnchanged) {
    // Each case pairs the five stored texts with the ids they must read as.
    struct Case {
        const char* dateFormat;
        const char* outputEncoding;
        const char* target;
        const char* inputEncoding;
        const char* showDates;
        TInputDateFormat expectedDateFormat;
        TOutputEncoding expectedOutputEncoding;
        TOFXTarget expectedTarget;
        TInputEncoding expectedInputEncoding;
        TShowDates expectedShowDates;
    };
    const Case cases[] = {
        {"M/D/Y", "Western", "Regular OFX", "[auto]", "MM/DD/YYYY", TInputDateFormat::MonthDayYear,
         TOutputEncoding::Western, TOFXTarget::RegularOFX, TInputEncoding::Auto,
         TShowDates::MonthDayYear},
        {"D/M/Y", "Hebrew",
         "Dom\xC3\xADnio Cont\xC3\xA1"
         "bil",
         "Polish", "DD.MM.YYYY", TInputDateFormat::DayMonthYear, TOutputEncoding::Hebrew,
         TOFXTarget::DominioContabil, TInputEncoding::Polish, TShowDates::DottedDayMonthYear},
        {"Y/M/D", "Japanese", "Simply Accounting", "Western (ANSI)", "YYYY-MM-DD",
         TInputDateFormat::YearMonthDay, TOutputEncoding::Japanese, TOFXTarget::SimplyAccounting,
         TInputEncoding::Western, TShowDates::YearMonthDay},
        {"D/M/Y", "Unicode", "YNAB", "UTF8", "DD/MM/YYYY", TInputDateFormat::DayMonthYear,
         TOutputEncoding::Unicode, TOFXTarget::YNAB, TInputEncoding::Utf8,
         TShowDates::DayMonthYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QByteArray before =
            SettingsText(c.dateFormat, c.outputEncoding, c.target, c.inputEncoding, c.showDates);
        WriteSettings(before);
        // Reset after writing, so this case's start reads the file just written and not what the
        // previous case left.
        ResetStorageFiles();
        {
            TSession session(messages);
            StartSession(session);
            const TSessionOptions& o = session.Options;
            EXPECT_EQ(o.InputDateFormat, c.expectedDateFormat);
            EXPECT_EQ(o.Output.Encoding, c.expectedOutputEncoding);
            EXPECT_EQ(o.Output.Target, c.expectedTarget);
            EXPECT_EQ(o.InputEncoding, c.expectedInputEncoding);
            EXPECT_EQ(o.ShowDates, c.expectedShowDates);
            EXPECT_EQ(o.Output.Currency, "CAD");
            EXPECT_TRUE(o.ChargesPositive);
            SaveSessionSettings(session);
        }
        // The texts written back for the ids read equal the texts that were read in.
        EXPECT_EQ(ReadSettings(), before);
    }
}

// A stored text that names no entry (a target that went away, another
// spelling) selects the first entry, which closing then stores.
TEST_F(SessionSettings, TextsThatNameNoEntrySelectTheFirst) {
    // None of these five texts names an entry exactly: each differs in case or spelling, or names
    // nothing known.
    WriteSettings(SettingsText("D.M.Y", "western", "Quicken 2004", "latin-9", "DD-MM-YY"));
    TSession session(messages);
    StartSession(session);
    const TSessionOptions& o = session.Options;
    EXPECT_EQ(o.InputDateFormat, TInputDateFormat::MonthDayYear);
    EXPECT_EQ(o.Output.Encoding, TOutputEncoding::Western);
    EXPECT_EQ(o.Output.Target, TOFXTarget::RegularOFX);
    EXPECT_EQ(o.InputEncoding, TInputEncoding::Auto);
    EXPECT_EQ(o.ShowDates, TShowDates::MonthDayYear);
    SaveSessionSettings(session);
    // Saving stores the first entry's text for each choice, so the unknown texts are gone from the
    // file.
    EXPECT_EQ(ReadSettings(),
              SettingsText("M/D/Y", "Western", "Regular OFX", "[auto]", "MM/DD/YYYY"));
}
