// The whole update against a loopback server: check, offer, download,
// verification, unpacking, replacement and restart, and every way it must stop.
#include "update/self_updater.h"

#include "http_test_server.h"
#include "support/qt_print.h"
#include "update_test_support.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// What one check did, as the dialog would have seen it.
struct TRun {
    // Set only if OfferReady fired.
    std::optional<TUpdateOffer> Offer;
    // Every progress position in the order the signal sent them.
    std::vector<int> Positions;
    // The temporary download path, captured while the download is running, because afterwards the
    // updater reports it as empty.
    QString DownloadFile;
    // Set by Finished; Run fills in an empty report if the check never ends, so callers can always
    // dereference it.
    std::optional<TUpdateReport> Report;
};

// UpdateNow proceeds at the offer. Later cancels at the offer. LaterDuringDownload proceeds, then
// cancels on the first progress signal.
enum class TUser { UpdateNow, Later, LaterDuringDownload };

class SelfUpdater : public testing::Test {
protected:
    // The server must be listening before Options builds its addresses from the port.
    void SetUp() override {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(WriteBytes(program, MarkerProgram(), true));
        // An empty marker program would make every comparison of program bytes pass trivially.
        ASSERT_FALSE(MarkerProgram().isEmpty());
    }

    // The three addresses are the version file, the archive and the product page; the third one
    // shows up as Offer->ProductUrl. The default current version is 3.9.0.0.
    TSelfUpdaterOptions Options(const QString& current = QStringLiteral("3.9.0.0")) const {
        TSelfUpdaterOptions options;
        options.CurrentVersion = current;
        options.Addresses = {server.Url("/Ledgrin.inf"), server.Url("/Ledgrin.zip"),
                             QUrl("https://ledgrin.org/")};
        options.ProgramFile = program;
        options.PublicKey = keys.Public;
        return options;
    }

    // Serves a version file for archive (signed by keys) and the archive itself.
    void Publish(const QString& version, const QByteArray& archive,
                 TTestResponse archiveResponse = {}) {
        // The version file signs exactly the bytes served as the archive, so verification passes
        // unless a test later serves something else.
        server.Serve("/Ledgrin.inf", {SignedVersionFile(version, archive, keys)});
        // The caller's response supplies only the status, length and pacing; its body is always
        // replaced by the archive.
        archiveResponse.Body = archive;
        server.Serve("/Ledgrin.zip", archiveResponse);
    }

    TRun Run(const TSelfUpdaterOptions& options, TUser user = TUser::UpdateNow) {
        TRun run;
        // The updater lives on the stack. This works because WaitUntil runs the event loop while
        // the updater is still alive, so the reference captures below stay valid.
        TSelfUpdater updater(options);
        QObject::connect(&updater, &TSelfUpdater::OfferReady, [&](const TUpdateOffer& offer) {
            run.Offer = offer;
            if (user == TUser::Later)
                updater.Cancel();
            else
                updater.Proceed();
        });
        QObject::connect(&updater, &TSelfUpdater::ProgressChanged, [&](int position) {
            run.Positions.push_back(position);
            run.DownloadFile = updater.DownloadFile();
            // Cancelling inside the first progress signal means a declined download reports
            // exactly one position.
            if (user == TUser::LaterDuringDownload)
                updater.Cancel();
        });
        QObject::connect(&updater, &TSelfUpdater::Finished,
                         [&](const TUpdateReport& report) { run.Report = report; });
        // DoUpdate only starts the work; the signals arrive while WaitUntil processes events.
        updater.DoUpdate();
        EXPECT_TRUE(WaitUntil([&] { return run.Report.has_value(); })) << "the check never ended";
        if (!run.Report)
            run.Report = TUpdateReport{};
        // Once finished, whatever the outcome, the updater must no longer report a download file.
        EXPECT_TRUE(updater.DownloadFile().isEmpty());
        return run;
    }

    // The program folder holds the old program only: nothing replaced, started or left.
    void ExpectProgramUntouched() {
        // Only "ledgrin" may remain, with its old bytes: no "_previous", no started.marker and no
        // stray temporary file, hidden ones included.
        EXPECT_EQ(ReadBytes(program), MarkerProgram());
        EXPECT_EQ(QDir(install.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"ledgrin"}));
    }

    // Declaration order matters: install must exist before program and marker take paths from it.
    QTemporaryDir install;
    const QString program = install.filePath("ledgrin");
    const QString marker = install.filePath("started.marker");
    TTestHttpServer server;
    // A fresh random key pair for each test; the updater trusts only its public half.
    const TTestKeys keys = MakeTestKeys();
};

} // namespace

TEST_F(SelfUpdater, SameVersionIsUpToDate) {
    Publish("3.9.0.0", ProgramArchive(NewMarkerProgram()));
    const TRun run = Run(Options());
    // Same version: outcome UpToDate, result code 0, no offer, and the archive is never requested.
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::UpToDate);
    EXPECT_EQ(UpdateResultCode(run.Report->Outcome), 0);
    EXPECT_FALSE(run.Offer);
    EXPECT_EQ(server.Requests("/Ledgrin.zip"), 0);
    ExpectProgramUntouched();
}

TEST_F(SelfUpdater, NewerSignedVersionReplacesAndRestartsTheProgram) {
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()));
    // The comparison is numeric per part: 3.10 is newer than 3.9, though "3.10" sorts before "3.9"
    // as text. The "-web" tail does not stop the current version from parsing.
    const TRun run = Run(Options("3.9.0.0-web"));
    ASSERT_TRUE(run.Offer);
    EXPECT_EQ(run.Offer->Version, "3.10.0.0");
    // The two description lines of the version file are joined with "\n", and their CRLF endings
    // are dropped.
    EXPECT_EQ(run.Offer->Description, "Faster loading\nFewer surprises");
    EXPECT_EQ(run.Offer->ProductUrl, QUrl("https://ledgrin.org/"));
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Started) << run.Report->Reason.toStdString();
    EXPECT_EQ(UpdateResultCode(run.Report->Outcome), 1);
    ASSERT_FALSE(run.Positions.empty());
    EXPECT_EQ(run.Positions.back(), 100);

    EXPECT_EQ(ReadBytes(program), NewMarkerProgram());
    EXPECT_EQ(ReadBytes(install.filePath("ledgrin_previous")), MarkerProgram());
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // The marker appears only if the replaced program was actually started.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); })) << "the new program never ran";
    EXPECT_FALSE(QFile::exists(run.DownloadFile)); // the private folder is gone
}

TEST_F(SelfUpdater, RefusesArchivesThatDoNotVerify) {
    const QByteArray archive = ProgramArchive(NewMarkerProgram());
    const QByteArray other = ProgramArchive(NewMarkerProgram() + "tampered");
    // A second, unrelated pair, used to make a signature the updater's key cannot verify.
    const TTestKeys strangerKeys = MakeTestKeys();
    const auto withLine = [&](const char* name, const QString& value) {
        return QStringLiteral("version=3.10.0.0\n%1=%2\n").arg(QString::fromLatin1(name), value);
    };
    struct Case {
        const char* name;
        QByteArray versionFile;
        QByteArray served;
        bool downloads; // false: refused before the download
    };
    // Cases marked true must be caught only after the download, by checking the bytes. Cases
    // marked false must be refused from the version file alone.
    const Case cases[] = {
        {"bad digest", SignedVersionFile("3.10.0.0", archive, keys), other, true},
        {"bad signature", SignedVersionFile("3.10.0.0", archive, strangerKeys), archive, true},
        {"missing signature", withLine("sha256", Sha256Hex(archive)).toUtf8(), archive, false},
        {"missing digest", withLine("signature", SignBase64(archive, keys)).toUtf8(), archive,
         false},
        {"signature of zeros",
         (withLine("sha256", Sha256Hex(archive)) + "signature=" + QString(86, 'A') + "==\n")
             .toUtf8(),
         archive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve("/Ledgrin.inf", {c.versionFile});
        server.Serve("/Ledgrin.zip", {c.served});
        // The request counts build up across cases, so each case compares its count against the
        // value before it ran.
        const int before = server.Requests("/Ledgrin.zip");
        const TRun run = Run(Options());
        EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Failed);
        EXPECT_EQ(UpdateResultCode(run.Report->Outcome), 2);
        EXPECT_FALSE(run.Report->Reason.isEmpty());
        // A version file that lacks a signature or digest must not cause an archive request.
        EXPECT_EQ(server.Requests("/Ledgrin.zip") - before, c.downloads ? 1 : 0);
        if (c.downloads) {
            EXPECT_FALSE(QFile::exists(run.DownloadFile));
        }
        ExpectProgramUntouched();
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(SelfUpdater, RefusesBrokenDownloads) {
    const QByteArray good = ProgramArchive(NewMarkerProgram());
    struct Case {
        const char* name;
        QByteArray published; // what the version file signs
        QByteArray served;
        TTestResponse response;
    };
    // Each case signs "published" but serves "served" with the given status and length handling.
    // Every case must end as Failed with the program untouched.
    const Case cases[] = {
        {"truncated, the length announced",
         good,
         good.left(good.size() - 100),
         {{}, 200, true, good.size()}},
        {"truncated, no length", good, good.left(good.size() / 2), {{}, 200, false}},
        {"server error", good, good, {{}, 500}},
        {"no program inside",
         ProgramArchive(NewMarkerProgram(), "other-name"),
         ProgramArchive(NewMarkerProgram(), "other-name"),
         {}},
        {"damaged archive", "PK\x05\x06 not a zip", "PK\x05\x06 not a zip", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish("3.10.0.0", c.published, c.response);
        TTestResponse served = c.response;
        served.Body = c.served;
        // This replaces the archive that Publish just served with the broken body, while keeping
        // the case's status and length handling.
        server.Serve("/Ledgrin.zip", served);
        const TRun run = Run(Options());
        EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Failed);
        EXPECT_FALSE(run.Report->Reason.isEmpty());
        ExpectProgramUntouched();
    }
}

TEST_F(SelfUpdater, WithoutContentLengthProgressIs100AtOnce) {
    // No Content-Length, with 4096-byte pieces 1 ms apart. With the total unknown, the first
    // progress reported must already be 100.
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()), {{}, 200, false, -1, 4096, 1});
    const TRun run = Run(Options());
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Started) << run.Report->Reason.toStdString();
    ASSERT_FALSE(run.Positions.empty());
    EXPECT_EQ(run.Positions.front(), 100);
}

TEST_F(SelfUpdater, ProgressClimbsWithTheContentLength) {
    // With Content-Length and 256-byte pieces 5 ms apart, there must be at least two positions,
    // the first below 100, never falling, and ending at 100.
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()), {{}, 200, true, -1, 256, 5});
    const TRun run = Run(Options());
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Started) << run.Report->Reason.toStdString();
    ASSERT_GE(run.Positions.size(), 2u);
    EXPECT_LT(run.Positions.front(), 100);
    EXPECT_TRUE(std::is_sorted(run.Positions.begin(), run.Positions.end()));
    EXPECT_EQ(run.Positions.back(), 100);
}

TEST_F(SelfUpdater, LaterStopsQuietly) {
    // A slow server: "Later" comes while the archive is still arriving.
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()), {{}, 200, true, -1, 1024, 50});
    TRun run = Run(Options(), TUser::LaterDuringDownload);
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Declined);
    EXPECT_EQ(UpdateResultCode(run.Report->Outcome), 3);
    // Declining is a quiet result: no message even when the user asked for the check.
    EXPECT_FALSE(UpdateMessage(*run.Report, TUpdateCheckKind::UserAsked));
    ASSERT_EQ(run.Positions.size(), 1u);
    EXPECT_LT(run.Positions.front(), 100);
    ASSERT_FALSE(run.DownloadFile.isEmpty());
    EXPECT_FALSE(QFile::exists(run.DownloadFile));
    // The download file and the folder that held it must both be gone.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(run.DownloadFile).path()));
    ExpectProgramUntouched();

    // Cancelling at the offer must end the same way, with no progress at all.
    run = Run(Options(), TUser::Later); // in the offer, before any download
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Declined);
    EXPECT_TRUE(run.Positions.empty());
    ExpectProgramUntouched();
}

TEST_F(SelfUpdater, UnreachableOrUnusableVersionFileEndsTheCheck) {
    // Binding and then closing a listener yields a port where connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl down(QStringLiteral("http://127.0.0.1:%1/Ledgrin.inf").arg(closed.serverPort()));
    closed.close();

    // The body exceeds kMaxVersionFileSize by the length of the version line. The second copy
    // below drops the length, so the limit must be enforced by counting bytes.
    server.Serve("/big.inf", {"version=4.0\n" + QByteArray(kMaxVersionFileSize, '#')});
    server.Serve("/big-unannounced.inf",
                 {"version=4.0\n" + QByteArray(kMaxVersionFileSize, '#'), 200, false});
    // Headers, then silence far longer than the read time-out.
    server.Serve("/silent.inf", {"version=4.0\n", 200, true, -1, 1, 60000});
    server.Serve("/no-version.inf", {"description=nothing else\n"});
    server.Serve("/bad-version.inf", {"version=four\n"});
    // A 302 to a non-loopback http address must be refused like a direct plain-HTTP address.
    server.Serve("/redirect.inf", {{}, 302, true, -1, 0, 0, "http://example.com/Ledgrin.inf"});
    const struct {
        const char* name;
        QUrl url;
    } cases[] = {
        {"server down", down},
        {"not found", server.Url("/missing.inf")},
        {"read time-out", server.Url("/silent.inf")},
        {"too large", server.Url("/big.inf")},
        {"too large, no length", server.Url("/big-unannounced.inf")},
        {"no version", server.Url("/no-version.inf")},
        {"no number", server.Url("/bad-version.inf")},
        {"plain HTTP", QUrl("http://updates.ledgrin.org/Ledgrin.inf")},
        {"redirect to plain HTTP", server.Url("/redirect.inf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSelfUpdaterOptions options = Options();
        options.Addresses.VersionUrl = c.url;
        options.ReadTimeout = std::chrono::milliseconds(300);
        const TRun run = Run(options);
        // Every case ends as CheckFailed with result code 3 and no offer.
        EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::CheckFailed);
        EXPECT_EQ(UpdateResultCode(run.Report->Outcome), 3);
        EXPECT_FALSE(run.Offer);
        EXPECT_FALSE(run.Report->Reason.isEmpty());
        const auto asked = UpdateMessage(*run.Report, TUpdateCheckKind::UserAsked);
        ASSERT_TRUE(asked);
        // A user-asked check gets a message starting with this line; an automatic check shows
        // nothing.
        EXPECT_TRUE(asked->Text.startsWith("Could not check for updates\n"))
            << asked->Text.toStdString();
        EXPECT_FALSE(UpdateMessage(*run.Report, TUpdateCheckKind::Automatic));
    }
    ExpectProgramUntouched();
}

TEST_F(SelfUpdater, PlainHttpArchiveAddressIsRefused) {
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()));
    TSelfUpdaterOptions options = Options();
    // Only the archive address changes; the version file is still fetched from the loopback
    // server.
    options.Addresses.SetupUrl = QUrl("http://updates.ledgrin.org/Ledgrin.zip");
    const TRun run = Run(options);
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Failed);
    ExpectProgramUntouched();
}

TEST_F(SelfUpdater, OversizedArchiveIsRefused) {
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "counted");
        Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()), {{}, 200, announced});
        TSelfUpdaterOptions options = Options();
        // The signed archive holds the whole marker program; the test expects it to exceed this
        // 1000-byte limit.
        options.MaxArchiveSize = 1000;
        const TRun run = Run(options);
        EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::Failed);
        // With the length announced, the refusal can come from the header. Counted, it must come
        // from the bytes received. Either way, the reason says "larger".
        EXPECT_TRUE(run.Report->Reason.contains("larger")) << run.Report->Reason.toStdString();
        ExpectProgramUntouched();
    }
}

TEST_F(SelfUpdater, UnwritableProgramFolderIsLeftToThePackageManager) {
    Publish("3.10.0.0", ProgramArchive(NewMarkerProgram()));
    TReadOnlyFolder readOnly(install.path());
    if (!readOnly.IsReadOnly())
        GTEST_SKIP() << "no folder here can be made unwritable for this user";
    const TRun run = Run(Options());
    // An unwritable program folder must still report the newer version, but with no offer, no
    // archive request, and a message pointing to the package manager.
    EXPECT_EQ(run.Report->Outcome, TUpdateOutcome::SystemInstall);
    EXPECT_EQ(run.Report->Version, "3.10.0.0");
    EXPECT_FALSE(run.Offer);
    EXPECT_EQ(server.Requests("/Ledgrin.zip"), 0);
    const auto message = UpdateMessage(*run.Report, TUpdateCheckKind::UserAsked);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->Text.contains("package manager")) << message->Text.toStdString();
    ExpectProgramUntouched();
}
