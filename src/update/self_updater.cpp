/*
 * Runs the self-update as a state machine on one network manager. DoUpdate fetches the version
 * file (Checking). VersionFileArrived decides whether to offer it (Offered). Proceed downloads the
 * archive into a private temporary folder (Downloading), and Install verifies, unpacks and
 * replaces the program. Only one reply is live at a time in reply_, and each size limit is checked
 * against both Content-Length and the bytes actually read. Every end goes through Finish, which
 * sets Done, drops the reply and the temporary files, and emits Finished with report_.
 */
#include "update/self_updater.h"

#include "app/program_replacement.h"
#include "app/storage.h"
#include "app/version.h"
#include "update/archive_signature.h"
#include "update/current_version.h"
#include "update/program_unpack.h"
#include "update/version_compare.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

namespace ledgrin {

// The percentage of total received, rounded to nearest with ties to even, computed in 128 bits so
// received * 100 cannot overflow. A zero or unknown total, or counts outside 0..total, give 100.
// With total 200, received 1 gives 0 with rest 100, a tie with even 0, so 0; received 3 gives 1
// with rest 100, a tie with odd 1, so 2.
int DownloadPosition(qint64 received, qint64 total) {
    if (total <= 0 || received < 0 || received > total)
        return 100;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(received) * 100;
    const auto whole = static_cast<int>(scaled / quint64(total));
    const quint64 rest = static_cast<quint64>(scaled % quint64(total));
    // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2.
    if (2 * static_cast<unsigned __int128>(rest) > quint64(total) ||
        (2 * static_cast<unsigned __int128>(rest) == quint64(total) && whole % 2 == 1))
        return whole + 1;
    return whole;
}

TSelfUpdaterOptions ApplicationUpdaterOptions(const TStorage& storage) {
    TSelfUpdaterOptions options;
    options.CurrentVersion =
        CurrentVersionText(applicationVersion(), QCoreApplication::applicationDirPath());
    options.Addresses = ReadUpdateAddresses(storage);
    options.ProgramFile = QCoreApplication::applicationFilePath();
    return options;
}

TSelfUpdater::TSelfUpdater(TSelfUpdaterOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

TSelfUpdater::~TSelfUpdater() {
    DropReply();
}

QString TSelfUpdater::DownloadFile() const {
    return archive_ ? archive_->fileName() : QString();
}

QNetworkReply* TSelfUpdater::Get(const QUrl& url) {
    QNetworkRequest request(url);
    // The timeout bounds a stall without data, not the whole transfer; AlwaysNetwork keeps a
    // cached version file or archive from being used.
    request.setTransferTimeout(int(options_.ReadTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // With UserVerifiedRedirectPolicy, a redirect is followed only once redirectAllowed is
    // emitted; otherwise Fail drops the reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    // A redirect must meet the same rule as the address it leaves.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        QString reason;
        if (IsAllowedUpdateUrl(target, reason))
            Q_EMIT reply->redirectAllowed();
        else
            Fail(reason);
    });
    return reply;
}

void TSelfUpdater::DoUpdate() {
    // A second call while a check or download runs, or after Finish, does nothing, so an updater
    // runs once.
    if (state_ != TState::Idle)
        return;
    state_ = TState::Checking;
    QString reason;
    if (!IsAllowedUpdateUrl(options_.Addresses.VersionUrl, reason))
        return Finish(TUpdateOutcome::CheckFailed, reason);

    reply_ = Get(options_.Addresses.VersionUrl);
    // Content-Length is only a first check; readyRead counts the real bytes, since the header can
    // be missing or wrong.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > options_.MaxVersionFileSize)
            Fail(QStringLiteral("the version file is larger than %1 bytes")
                     .arg(options_.MaxVersionFileSize));
    });
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        versionBytes_ += reply_->readAll();
        if (versionBytes_.size() > options_.MaxVersionFileSize)
            Fail(QStringLiteral("the version file is larger than %1 bytes")
                     .arg(options_.MaxVersionFileSize));
    });
    connect(reply_, &QNetworkReply::finished, this, &TSelfUpdater::VersionFileArrived);
}

void TSelfUpdater::VersionFileArrived() {
    if (reply_->error() != QNetworkReply::NoError)
        return Fail(reply_->errorString());
    // Bytes not yet taken by readyRead are added before the reply is dropped, and the size is
    // checked again on the full total.
    versionBytes_ += reply_->readAll();
    DropReply();
    if (versionBytes_.size() > options_.MaxVersionFileSize)
        return Fail(QStringLiteral("the version file is larger than %1 bytes")
                        .arg(options_.MaxVersionFileSize));
    versionFile_ = ParseVersionFile(versionBytes_);
    // report_.Version is set before the version is validated, so a failure report still names what
    // arrived.
    report_.Version = versionFile_.Version;
    if (!VersionNumbers(versionFile_.Version))
        return Fail(QStringLiteral("the version file names no valid version"));
    // An older or equal version ends as UpToDate, without needing a digest or signature.
    if (!IsNewerVersion(versionFile_.Version, options_.CurrentVersion))
        return Finish(TUpdateOutcome::UpToDate);
    // Finished as Failed, not CheckFailed: the check found a newer version, but it cannot be
    // verified.
    if (versionFile_.Sha256.isEmpty() || versionFile_.Signature.isEmpty())
        return Finish(TUpdateOutcome::Failed,
                      QStringLiteral("the version file carries no archive digest or signature"));
    QString reason;
    // When the program file cannot be replaced, the outcome is SystemInstall and nothing is
    // offered.
    if (!CanReplaceProgram(options_.ProgramFile, reason))
        return Finish(TUpdateOutcome::SystemInstall, reason);
    state_ = TState::Offered;
    Q_EMIT OfferReady(
        {versionFile_.Version, versionFile_.Description, options_.Addresses.ProductUrl});
}

void TSelfUpdater::Proceed() {
    if (state_ != TState::Offered)
        return;
    state_ = TState::Downloading;
    QString reason;
    if (!IsAllowedUpdateUrl(options_.Addresses.SetupUrl, reason))
        return Fail(reason);
    // A private folder of a fresh name: nobody else can plant or swap a file in
    // it, and nothing from an earlier run is found there.
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid())
        return Fail(
            QStringLiteral("no temporary folder can be made: %1").arg(folder_->errorString()));
    // Only the file-name part of SetupName is used, so a name with folders cannot place the
    // archive outside the temporary folder.
    archive_ = std::make_unique<QFile>(folder_->filePath(QFileInfo(options_.SetupName).fileName()));
    if (!archive_->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Fail(QStringLiteral("%1 cannot be made: %2")
                        .arg(archive_->fileName(), archive_->errorString()));
    // received_ counts the bytes written so far, for the size limit and for the final length
    // check.
    received_ = 0;

    reply_ = Get(options_.Addresses.SetupUrl);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > options_.MaxArchiveSize)
            Fail(
                QStringLiteral("the archive is larger than %1 bytes").arg(options_.MaxArchiveSize));
    });
    connect(reply_, &QNetworkReply::readyRead, this, &TSelfUpdater::ArchiveBytesArrived);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        Q_EMIT ProgressChanged(DownloadPosition(received, total));
    });
    connect(reply_, &QNetworkReply::finished, this, &TSelfUpdater::ArchiveArrived);
}

void TSelfUpdater::ArchiveBytesArrived() {
    const QByteArray bytes = reply_->readAll();
    received_ += bytes.size();
    if (received_ > options_.MaxArchiveSize)
        return Fail(
            QStringLiteral("the archive is larger than %1 bytes").arg(options_.MaxArchiveSize));
    // A short write ends the download; Finish then deletes the partial file along with its folder.
    if (archive_->write(bytes) != bytes.size())
        Fail(QStringLiteral("%1 cannot be written: %2")
                 .arg(archive_->fileName(), archive_->errorString()));
}

void TSelfUpdater::ArchiveArrived() {
    if (reply_->error() != QNetworkReply::NoError)
        return Fail(reply_->errorString());
    // Takes the bytes still in the reply; that call can fail and finish the updater, which the
    // state check right after catches.
    ArchiveBytesArrived();
    if (state_ != TState::Downloading)
        return;
    // The header is read before DropReply deletes the reply; a stated length that differs from the
    // bytes received means a cut transfer.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    DropReply();
    if (length.isValid() && length.toLongLong() != received_)
        return Fail(QStringLiteral("the archive arrived incomplete (%1 of %2 bytes)")
                        .arg(received_)
                        .arg(length.toLongLong()));
    // Flushed and closed before verification, which reads the file from disk by its name.
    if (!archive_->flush())
        return Fail(QStringLiteral("%1 cannot be written: %2")
                        .arg(archive_->fileName(), archive_->errorString()));
    archive_->close();
    Install();
}

void TSelfUpdater::Install() {
    const QString archivePath = archive_->fileName();
    QString reason;
    if (!VerifyArchive(archivePath, versionFile_.Sha256, versionFile_.Signature, options_.PublicKey,
                       reason)) {
        // The unverified archive is removed at once, before Finish removes its folder.
        QFile::remove(archivePath);
        return Fail(reason);
    }
    const QString entry = ProgramEntryName(options_.SetupName);
    // Unpacked beside the archive in the private folder, under a name that differs from the
    // archive's.
    const QString program = folder_->filePath(entry + QStringLiteral(".unpacked"));
    if (!UnpackProgram(archivePath, entry, program, reason))
        return Fail(reason);
    if (!ReplaceProgramFile(program, options_.ProgramFile, reason))
        return Fail(reason);
    // The program has already been replaced here, so a failed start is reported as RestartByHand
    // rather than Failed.
    if (!StartProgram(options_.ProgramFile, options_.RestartArguments))
        return Finish(TUpdateOutcome::RestartByHand,
                      QStringLiteral("%1 could not be started").arg(options_.ProgramFile));
    Finish(TUpdateOutcome::Started);
}

void TSelfUpdater::Cancel() {
    // Cancelling works while checking, offered or downloading, and ends as Declined.
    if (state_ == TState::Idle || state_ == TState::Done)
        return;
    Finish(TUpdateOutcome::Declined);
}

void TSelfUpdater::Fail(const QString& reason) {
    // Failures during Checking report CheckFailed; any later failure reports Failed.
    Finish(state_ == TState::Checking ? TUpdateOutcome::CheckFailed : TUpdateOutcome::Failed,
           reason);
}

void TSelfUpdater::Finish(TUpdateOutcome outcome, const QString& reason) {
    // Guards against a second Finish, so Finished is emitted at most once.
    if (state_ == TState::Done)
        return;
    state_ = TState::Done;
    DropReply();
    // archive_ is closed before folder_ is reset, so removing the folder also removes the
    // downloaded file.
    archive_.reset();
    folder_.reset(); // removes the download and the unpacked program
    report_.Outcome = outcome;
    report_.Reason = reason;
    Q_EMIT Finished(report_);
}

void TSelfUpdater::DropReply() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnected before abort, so the finished signal that abort raises cannot reenter
    // VersionFileArrived or ArchiveArrived. deleteLater is used because this may run inside one of
    // the reply's own signals.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

} // namespace ledgrin
