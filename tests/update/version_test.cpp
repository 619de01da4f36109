// The update check's pure rules: the version file, version comparison, the
// current version with its origin, progress positions, allowed addresses,
// addresses from the settings and what the user is told.
#include "update/current_version.h"
#include "update/self_updater.h"
#include "update/update_address.h"
#include "update/update_outcome.h"
#include "update/update_texts.h"
#include "update/version_compare.h"
#include "update/version_file.h"

#include "app/storage.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(VersionFile, ReadsItsNamesAndIgnoresTheRest) {
    const TVersionFile file = ParseVersionFile(
        "\xEF\xBB\xBF# comment\r\nVersion = 3.10.0.0 \r\nother=x\r\ndescription=Faster\r\n"
        "no equals sign\r\nDESCRIPTION=Safer = better\r\nsha256=ab12\r\nsignature=c2ln==\r\n"
        "version=9.9.9.9\r\n");
    EXPECT_EQ(file.Version, "3.10.0.0"); // the first one counts
    EXPECT_EQ(file.Description, "Faster\nSafer = better");
    EXPECT_EQ(file.Sha256, "ab12");
    EXPECT_EQ(file.Signature, "c2ln==");
}

// Each input must leave both Version and Signature empty: no bytes, a name without an equals sign,
// a short run of raw bytes around an equals sign, and a valid version line followed by
// kMaxVersionFileSize filler bytes. The last case shows that a file over the limit is refused
// whole, not read up to the cut, even though its first line is valid.
TEST(VersionFile, EmptyBrokenAndOversizedTextsGiveNothing) {
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("version"), QByteArray("\xff\xfe\x00=\x01", 5),
          QByteArray("version=1.2\n") + QByteArray(kMaxVersionFileSize, 'x')}) {
        // Only the first 40 bytes go into the trace, so the oversized case does not flood the
        // failure output.
        SCOPED_TRACE(bytes.left(40).toStdString());
        const TVersionFile file = ParseVersionFile(bytes);
        EXPECT_TRUE(file.Version.isEmpty());
        EXPECT_TRUE(file.Signature.isEmpty());
    }
}

// Both sides are split at dots and compared number by number, with the shorter list padded with
// zeros. So 3.10 against 3.9 compares 10 with 9 and is newer, and 3.4.3 equals 3.4.3.0. A remote
// text with letters, spaces, an empty part or a part too large for quint32 is never newer. The
// same holds for an unreadable current version. The current version's origin suffix after the
// hyphen is left out of the comparison.
TEST(VersionCompare, ComparesDottedNumbersAsNumbers) {
    struct Case {
        const char* remote;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        {"3.10.0.0", "3.9.0.0", true}, // ordinal text order would say no
        {"3.9.0.0", "3.10.0.0", false},
        {"3.4.3.0", "3.4.3.0", false},
        {"3.4.3.0", "3.4.3.0-web", false}, // the origin takes no part
        {"3.4.3.1", "3.4.3.0-web", true},
        {"3.4.3", "3.4.3.0", false}, // missing numbers count as 0
        {"3.4.3.0.1", "3.4.3", true},
        {"10", "9.99.99", true},
        {"03.1", "3.0", true},
        {"", "3.0", false},
        {"3..1", "3.0", false},
        {"3.1.", "3.0", false},
        {"v3.1", "3.0", false},
        {"3.1 beta", "3.0", false},
        {"9999999999.0", "3.0", false}, // more digits than a version has
        {"4.0", "garbage", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " vs " + c.current);
        EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.remote), QString::fromLatin1(c.current)),
                  c.newer);
    }
    // VersionNumbers drops the origin suffix and returns the dotted parts as quint32 values.
    EXPECT_EQ(VersionNumbers("3.10.0.0-web"), (std::vector<quint32>{3, 10, 0, 0}));
}

// CurrentVersionText reads origin.txt in the given folder. It trims the first line, including the
// leading mark, and when that line is not blank it appends a hyphen and the line cut to 50
// characters. A missing file or a blank first line leaves the bare version, even when a later line
// holds text.
TEST(CurrentVersion, AppendsTheFirstLineOfOriginTxt) {
    struct Case {
        const char* name;
        QByteArray origin; // empty: no file
        const char* version;
    };
    const Case cases[] = {
        {"no file", {}, "3.4.3.0"},
        {"one word", "web\r\nsecond line\r\n", "3.4.3.0-web"},
        {"trimmed with a mark", "\xEF\xBB\xBF  store \t\n", "3.4.3.0-store"},
        {"blank first line", " \r\nweb\n", "3.4.3.0"},
        {"cut to 50", QByteArray(60, 'a'),
         "3.4.3.0-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so an origin.txt written by an earlier case cannot reach
        // the next one.
        QTemporaryDir folder;
        if (!c.origin.isEmpty()) {
            QFile file(folder.filePath("origin.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.origin);
        }
        EXPECT_EQ(CurrentVersionText("3.4.3.0", folder.path()), QString::fromLatin1(c.version));
    }
}

// The position is received/total as a percent, rounded half to even. 1 of 200 is 0.5 and becomes
// 0, 5 of 200 is 2.5 and becomes 2, and 7 of 200 is 3.5 and becomes 4. A total of zero or below
// gives 100, and received beyond total is held at 100. The largest case, kMaxArchiveSize of twice
// that, still gives exactly 50.
TEST(DownloadPosition, RoundsHalvesToEvenAndShows100WithoutALength) {
    struct Case {
        qint64 received, total;
        int position;
    };
    const Case cases[] = {
        {0, 1000, 0},      {1, 3, 33},        {2, 3, 67},
        {1, 200, 0}, // 0.5 -> 0
        {3, 200, 2},       {5, 200, 2},       {7, 200, 4},
        {1000, 1000, 100}, {10, -1, 100},     {0, -1, 100},
        {0, 0, 100},       {1001, 1000, 100}, {kMaxArchiveSize, kMaxArchiveSize * 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " of " + std::to_string(c.total));
        EXPECT_EQ(DownloadPosition(c.received, c.total), c.position);
    }
}

TEST(UpdateAddress, HttpsOnlyExceptNumericLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://updates.ledgrin.org/Ledgrin.inf", true},
        {"HTTPS://example.com:8443/x", true},
        {"http://127.0.0.1:8080/Ledgrin.inf", true},
        {"http://[::1]:8080/Ledgrin.inf", true},
        {"http://updates.ledgrin.org/Ledgrin.inf", false},
        {"http://localhost/Ledgrin.inf", false}, // a name may resolve anywhere
        {"http://10.0.0.1/Ledgrin.inf", false},
        {"ftp://127.0.0.1/Ledgrin.inf", false},
        {"file:///tmp/Ledgrin.inf", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QString reason;
        EXPECT_EQ(IsAllowedUpdateUrl(QUrl(QString::fromLatin1(c.url)), reason), c.allowed);
        EXPECT_EQ(reason.isEmpty(), c.allowed);
    }
}

// Before a file is assigned, TStorage yields the default addresses. Once Ledgrin.ini holds a
// version address, only that address changes; the setup and product addresses keep their defaults.
// Both the read set and the defaults must pass IsAllowedUpdateUrl.
TEST(UpdateAddress, SettingsOverrideTheDefaults) {
    QTemporaryDir folder;
    TStorage storage;
    EXPECT_EQ(ReadUpdateAddresses(storage).VersionUrl, DefaultUpdateAddresses().VersionUrl);
    storage.AssignFile(folder.filePath("Ledgrin.ini"));
    ASSERT_TRUE(storage.WriteString(update_keys::VersionUrl, "https://mirror.example/L.inf"));
    const TUpdateAddresses addresses = ReadUpdateAddresses(storage);
    EXPECT_EQ(addresses.VersionUrl, QUrl("https://mirror.example/L.inf"));
    EXPECT_EQ(addresses.SetupUrl, DefaultUpdateAddresses().SetupUrl);
    EXPECT_EQ(addresses.ProductUrl, DefaultUpdateAddresses().ProductUrl);
    for (const TUpdateAddresses& a : {addresses, DefaultUpdateAddresses()}) {
        QString reason;
        EXPECT_TRUE(IsAllowedUpdateUrl(a.VersionUrl, reason));
        EXPECT_TRUE(IsAllowedUpdateUrl(a.SetupUrl, reason));
    }
    storage.Close();
}

// Result codes are 0 for up to date, 1 for started, 2 for failed, system install and restart by
// hand, and 3 for a failed check and a decline. Started and Declined never produce a message. An
// automatic check stays silent when up to date or when the check failed, while outcomes the user
// must act on are shown either way.
TEST(UpdateOutcome, ResultCodesAndMessages) {
    struct Case {
        TUpdateOutcome outcome;
        int code;
        const char* asked;     // message when the user asked; nullptr: none
        const char* automatic; // message of a check the program made alone
    };
    const Case cases[] = {
        {TUpdateOutcome::UpToDate, 0, "The application is up to date", nullptr},
        {TUpdateOutcome::Started, 1, nullptr, nullptr},
        {TUpdateOutcome::Failed, 2, "Updates are not available at this moment",
         "Updates are not available at this moment"},
        {TUpdateOutcome::SystemInstall, 2,
         "Version 3.5 is available. This copy of the program was installed for all users: please "
         "update it through the package manager that installed it.",
         "Version 3.5 is available. This copy of the program was installed for all users: please "
         "update it through the package manager that installed it."},
        {TUpdateOutcome::RestartByHand, 2,
         "The new version is installed. Please start the program again.",
         "The new version is installed. Please start the program again."},
        {TUpdateOutcome::CheckFailed, 3, "Could not check for updates\nConnection refused",
         nullptr},
        {TUpdateOutcome::Declined, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        // The report's version 3.5 goes into the SystemInstall text. Its error text follows the
        // CheckFailed text on a new line.
        const TUpdateReport report{c.outcome, "3.5", "Connection refused"};
        EXPECT_EQ(UpdateResultCode(c.outcome), c.code);
        const auto asked = UpdateMessage(report, TUpdateCheckKind::UserAsked);
        const auto automatic = UpdateMessage(report, TUpdateCheckKind::Automatic);
        EXPECT_EQ(asked ? asked->Text : QString(), QString::fromUtf8(c.asked));
        EXPECT_EQ(automatic ? automatic->Text : QString(), QString::fromUtf8(c.automatic));
    }
}

// Each text has a fixed numeric key. A lookup installed by SetUpdateTextLookup receives section,
// key and English text, and whatever it returns replaces the English. Here only Later, under
// section TfmSelfUpdate and key 12005, is replaced, and Update Now falls back to its English.
TEST(UpdateTexts, TranslatorLookupReplacesTheEnglishTexts) {
    EXPECT_EQ(UpdateTextEntry(TUpdateText::DialogCaption).Key, 12001);
    EXPECT_EQ(UpdateTextEntry(TUpdateText::Downloading).Key, 64006);
    EXPECT_EQ(UpdateText(TUpdateText::Later), "Later");
    SetUpdateTextLookup([](const QString& section, int key, const QString& english) {
        if (section == "TfmSelfUpdate" && key == 12005)
            return QStringLiteral("Später");
        return english;
    });
    EXPECT_EQ(UpdateText(TUpdateText::Later), "Später");
    EXPECT_EQ(UpdateText(TUpdateText::UpdateNow), "Update Now");
    // An empty function restores the built-in English; without this reset the replaced text would
    // stay for later tests in the same process.
    SetUpdateTextLookup({});
    EXPECT_EQ(UpdateText(TUpdateText::Later), "Later");
}
