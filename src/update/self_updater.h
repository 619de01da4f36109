#pragma once

#include "update/release_key.h"
#include "update/update_address.h"
#include "update/update_outcome.h"
#include "update/version_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;

namespace ledgrin {

class TStorage;

// An archive larger than this is refused (the archive reader's own limits
// apply to its entries as well).
inline constexpr qint64 kMaxArchiveSize = 200 * 1024 * 1024;

// The progress bar's position for a download: received * 100 / total rounded
// to the nearest whole number (halves to even) when the server gave a length
// (total > 0) that received does not exceed; otherwise 100.
int DownloadPosition(qint64 received, qint64 total);

struct TSelfUpdaterOptions {
    QString CurrentVersion;     // e.g. 3.4.3.0 or 3.4.3.0-web
    TUpdateAddresses Addresses; // version file, archive, product page
    QString ProgramFile;        // the running program's file, replaced by the update
    QString SetupName = QStringLiteral("Ledgrin.zip");
    QByteArray PublicKey = ReleasePublicKey();    // verifies the archive's signature
    std::chrono::milliseconds ReadTimeout{15000}; // longest wait for the next bytes
    qint64 MaxVersionFileSize = kMaxVersionFileSize;
    qint64 MaxArchiveSize = kMaxArchiveSize;
    QStringList RestartArguments; // the command line of the restarted program
};

// The options of the running program: its version (with the origin), the
// addresses from storage, the program file.
TSelfUpdaterOptions ApplicationUpdaterOptions(const TStorage& storage);

// What the offer dialog shows.
struct TUpdateOffer {
    QString Version;
    QString Description;
    QUrl ProductUrl;
};

// Checks the update server and installs a newer program, without blocking:
// every step runs from the event loop and reports through signals.
//
//   DoUpdate() fetches the version file; ends (Finished) up to date, with
//             a check that failed, or with a program the user may not
//             replace; otherwise offers the new version (OfferReady), waits.
//   Proceed() ("Update Now") downloads the archive into a private temporary
//             folder (ProgressChanged 0..100), checks its digest and
//             signature, unpacks the program, puts it in the place of the
//             program file (the old one kept as "_previous") and starts it;
//             Finished then says Started and the caller ends the program.
//   Cancel()  ("Later", or the dialog closed) stops whatever runs, removes the
//             partial download and finishes Declined.
//
// Finished is emitted exactly once per DoUpdate, possibly before it returns.
// Nothing downloaded outlives the updater's finish: the temporary folder goes
// with it. Only HTTPS addresses are fetched (plain HTTP only from a loopback
// address), redirects included.
class TSelfUpdater : public QObject {
    Q_OBJECT
public:
    enum class TState { Idle, Checking, Offered, Downloading, Done };

    explicit TSelfUpdater(TSelfUpdaterOptions options, QObject* parent = nullptr);
    ~TSelfUpdater() override;

    void DoUpdate();
    void Proceed();
    void Cancel();

    TState State() const { return state_; }
    const TUpdateReport& Report() const { return report_; }
    // The archive's path while it downloads; empty otherwise.
    QString DownloadFile() const;

Q_SIGNALS:
    void OfferReady(const ledgrin::TUpdateOffer& offer);
    void ProgressChanged(int position);
    void Finished(const ledgrin::TUpdateReport& report);

private:
    QNetworkReply* Get(const QUrl& url);
    void VersionFileArrived();
    void ArchiveBytesArrived();
    void ArchiveArrived();
    void Install();
    // A failure of the step that runs: the check's or the installation's.
    void Fail(const QString& reason);
    void Finish(TUpdateOutcome outcome, const QString& reason = QString());
    void DropReply();

    TSelfUpdaterOptions options_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    QByteArray versionBytes_;
    TVersionFile versionFile_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QFile> archive_;
    qint64 received_ = 0;
    TState state_ = TState::Idle;
    TUpdateReport report_;
};

} // namespace ledgrin
