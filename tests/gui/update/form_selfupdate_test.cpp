// "Check For Updates..." as the user meets it: the messages, the "Auto
// Update" dialog, "Later" and "Update Now", against a loopback server.
#include "gui/update/form_selfupdate.h"
#include "gui/update/update_check.h"

#include "http_test_server.h"
#include "support/qt_print.h"
#include "update_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// Messages as the window's message boxes would have shown them.
class TRecordedMessages : public IMessageSink {
public:
    // Keeps only each message's text, in order, so a test compares exactly what would have been
    // shown.
    void ShowAppMessage(const TAppMessage& message) override { Texts.append(message.Text); }
    QStringList Texts;
};

class UpdateDialog : public testing::Test {
protected:
    // The marker program at install/ledgrin is what an update replaces; Listen must succeed before
    // Start asks the server for its addresses.
    void SetUp() override {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(WriteBytes(program, MarkerProgram(), true));
    }

    // Signs the version file with signer over the archive, so passing any pair other than keys
    // makes the check fail. The caller's response gives the transfer settings, and its body is
    // always replaced by the archive.
    void Publish(const QString& version, const TTestKeys& signer, TTestResponse response = {}) {
        const QByteArray archive = ProgramArchive(NewMarkerProgram());
        server.Serve("/Ledgrin.inf", {SignedVersionFile(version, archive, signer)});
        response.Body = archive;
        server.Serve("/Ledgrin.zip", response);
    }

    // Starts "Check For Updates..." and waits for the dialog, or for the end.
    void Start() {
        TSelfUpdaterOptions options;
        options.CurrentVersion = QStringLiteral("3.9.0.0");
        // Version file, archive, then the product page, which the offer dialog shows as
        // laProductURL's tooltip.
        options.Addresses = {server.Url("/Ledgrin.inf"), server.Url("/Ledgrin.zip"),
                             QUrl("https://ledgrin.org/download")};
        options.ProgramFile = program;
        options.PublicKey = keys.Public;
        // Held in an optional so each test builds it after Publish; emplace constructs it in
        // place.
        check.emplace(options, messages, &window);
        // Counts the request to end the program instead of ending the test process.
        check->EndProgram = [this] { ++programEnded; };
        QObject::connect(&*check, &TUpdateCheck::Done,
                         [this](const TUpdateReport& r) { report = r; });
        check->Start();
        // Returns once the check has either reported or is showing its dialog, whichever comes
        // first.
        WaitUntil([this] { return report || (check->Dialog() && check->Dialog()->isVisible()); });
    }

    template <typename W> W* Control(const char* name) {
        // Yields null when no dialog is open, recording the missing name.
        W* control =
            check->Dialog() ? check->Dialog()->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Click(const char* button) {
        QPushButton* control = Control<QPushButton>(button);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton);
    }

    bool WaitForEnd() {
        return WaitUntil([this] { return report.has_value(); });
    }

    // Declared before program, which is built from install.filePath, because members start in
    // declaration order.
    QTemporaryDir install;
    const QString program = install.filePath("ledgrin");
    TTestHttpServer server;
    const TTestKeys keys = MakeTestKeys();
    QWidget window;
    TRecordedMessages messages;
    std::optional<TUpdateCheck> check;
    std::optional<TUpdateReport> report;
    int programEnded = 0;
};

} // namespace

TEST_F(UpdateDialog, UpToDateSaysSoWithoutADialog) {
    Publish("3.9.0.0", keys);
    Start();
    ASSERT_TRUE(WaitForEnd());
    // Same version as the current one: a message and no dialog.
    EXPECT_EQ(check->Dialog(), nullptr);
    EXPECT_EQ(messages.Texts, QStringList({"The application is up to date"}));
}

TEST_F(UpdateDialog, UnreachableServerSaysWhy) {
    // With the server closed the check fails before any offer.
    server.Close();
    Start();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith("Could not check for updates\n"))
        << messages.Texts[0].toStdString();
    // A reason must follow the fixed first line, so the message is longer than that line.
    EXPECT_GT(messages.Texts[0].size(), QString("Could not check for updates\n").size());
}

TEST_F(UpdateDialog, OfferShowsTheNewVersionAndLaterClosesQuietly) {
    Publish("3.10.0.0", keys);
    Start();
    TfmSelfUpdate* dialog = check->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Auto Update");
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(Control<QLabel>("laNewVersion")->text(), "New version 3.10.0.0 is available!");
    EXPECT_EQ(Control<QLabel>("laDetails")->text(), "Additional details:");
    EXPECT_EQ(Control<QPlainTextEdit>("meDescription")->toPlainText(),
              "Faster loading\nFewer surprises");
    EXPECT_TRUE(Control<QPlainTextEdit>("meDescription")->isReadOnly());
    EXPECT_EQ(Control<QLabel>("laProductURL")->toolTip(), "https://ledgrin.org/download");
    EXPECT_FALSE(Control<QProgressBar>("pbProgress")->isVisible());
    EXPECT_TRUE(Control<QPushButton>("btUpdateNow")->isDefault());
    EXPECT_EQ(Control<QPushButton>("btUpdateNow")->text(), "Update Now");
    EXPECT_EQ(Control<QPushButton>("btLater")->text(), "Later");
    // Checks direct children of the dialog only, skipping Qt's internal "qt_" widgets and unnamed
    // ones.
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (control->objectName().startsWith("qt_") || !control->objectName().size() ||
            !control->parent() || control->parent() != dialog)
            continue;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }

    QUrl opened;
    // Replaces the opener so activating the link records the address instead of launching a
    // browser.
    dialog->OpenUrl = [&opened](const QUrl& url) { opened = url; };
    Q_EMIT Control<QLabel>("laProductURL")->linkActivated("https://ledgrin.org/download");
    EXPECT_EQ(opened, QUrl("https://ledgrin.org/download"));

    Click("btLater");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(report->Outcome, TUpdateOutcome::Declined);
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(programEnded, 0);
    // Declining never fetches the archive, and the program stays unchanged.
    EXPECT_EQ(server.Requests("/Ledgrin.zip"), 0);
    EXPECT_EQ(ReadBytes(program), MarkerProgram());
}

TEST_F(UpdateDialog, EscapeClosesLikeLater) {
    Publish("3.10.0.0", keys);
    Start();
    ASSERT_NE(check->Dialog(), nullptr);
    QTest::keyClick(check->Dialog(), Qt::Key_Escape);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(report->Outcome, TUpdateOutcome::Declined);
    // Escape ends the check as Declined, removes the dialog and shows no message.
    EXPECT_EQ(check->Dialog(), nullptr);
    EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(UpdateDialog, LaterDuringTheDownloadStopsIt) {
    Publish("3.10.0.0", keys, {{}, 200, true, -1, 512, 100});
    Start();
    ASSERT_NE(check->Dialog(), nullptr);
    Click("btUpdateNow");
    EXPECT_FALSE(Control<QPushButton>("btUpdateNow")->isEnabled());
    // Waits until a download file exists and the progress bar shows, so Later lands mid-download.
    ASSERT_TRUE(WaitUntil([this] {
        return !check->Updater().DownloadFile().isEmpty() &&
               Control<QProgressBar>("pbProgress")->isVisible();
    }));
    const QString partial = check->Updater().DownloadFile();
    EXPECT_TRUE(QFile::exists(partial));
    Click("btLater");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(report->Outcome, TUpdateOutcome::Declined);
    // Stopping removes the partial download and leaves the program as it was.
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(ReadBytes(program), MarkerProgram());
}

TEST_F(UpdateDialog, UpdateNowInstallsRestartsAndEndsTheProgram) {
    Publish("3.10.0.0", keys);
    Start();
    ASSERT_NE(check->Dialog(), nullptr);
    Click("btUpdateNow");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(report->Outcome, TUpdateOutcome::Started) << report->Reason.toStdString();
    EXPECT_EQ(check->Dialog(), nullptr);
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(programEnded, 1);
    // The new program replaces the old one, which is kept as ledgrin_previous.
    EXPECT_EQ(ReadBytes(program), NewMarkerProgram());
    EXPECT_EQ(ReadBytes(install.filePath("ledgrin_previous")), MarkerProgram());
    // The marker file shows up later, so the test waits for it in the install folder.
    EXPECT_TRUE(WaitUntil([this] { return QFile::exists(install.filePath("started.marker")); }));
}

TEST_F(UpdateDialog, UpdateNowWithABadSignatureSaysUpdatesAreNotAvailable) {
    // A fresh key pair differs from keys, so the signature check fails after Update Now and the
    // program is left alone.
    Publish("3.10.0.0", MakeTestKeys());
    Start();
    ASSERT_NE(check->Dialog(), nullptr);
    Click("btUpdateNow");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(report->Outcome, TUpdateOutcome::Failed);
    EXPECT_EQ(check->Dialog(), nullptr);
    EXPECT_EQ(messages.Texts, QStringList({"Updates are not available at this moment"}));
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(ReadBytes(program), MarkerProgram());
}

int main(int argc, char** argv) {
    // An overwrite flag of 0 keeps any value the caller already set.
    setenv("LC_ALL", "C.UTF-8", 0);
    setenv("TZ", "UTC", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // tzset applies the TZ just set, and setlocale with "" takes the locale from the environment.
    tzset();
    std::setlocale(LC_ALL, "");
    QTemporaryDir configHome;
    // Overwrites the config home with a temporary folder that lives until main returns, so stored
    // settings never touch the user's own.
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);

    // Built after the environment is set, since the platform choice is read when QApplication
    // starts.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
