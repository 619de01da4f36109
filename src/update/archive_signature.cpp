/*
 * Checks a downloaded file against a published SHA-256 digest and Ed25519 signature using
 * libsodium. VerifyArchive first checks the form of the digest, the signature and the key. It then
 * hashes the file through FileSha256Hex and, only when the digests match, verifies the signature
 * over the file's whole bytes. Each failure returns false with a short reason.
 */
#include "update/archive_signature.h"

#include <QFile>

#include <sodium.h>

namespace ledgrin {

namespace {

bool SodiumReady(QString& reason) {
    // sodium_init returns 0 on first success and 1 when already initialised, so any nonnegative
    // value counts.
    if (sodium_init() >= 0)
        return true;
    reason = QStringLiteral("the signature library cannot start");
    return false;
}

bool IsHex(const QString& text) {
    for (const QChar c : text) {
        // Accepts digits and a to f in either letter case; the empty string passes, so the caller
        // checks the length.
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    }
    return true;
}

} // namespace

QString FileSha256Hex(const QString& path, QString& reason) {
    if (!SodiumReady(reason))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return {};
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    // Hashes in 1 MiB blocks, so memory does not grow with the file.
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    while ((n = file.read(block.data(), block.size())) > 0)
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  quint64(n));
    // read returns -1 on error, and a loop that stopped there must not yield a digest of only part
    // of the file.
    if (n < 0) {
        reason = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return {};
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    // toHex writes lower-case digits, 64 of them for the 32-byte digest.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

bool VerifyArchive(const QString& path, const QString& sha256Hex, const QString& signatureBase64,
                   const QByteArray& publicKey, QString& reason) {
    if (!SodiumReady(reason))
        return false;
    // The checks on the version file's values and on the key come before any file is read.
    if (sha256Hex.size() != 2 * crypto_hash_sha256_BYTES || !IsHex(sha256Hex)) {
        reason = QStringLiteral("the version file carries no valid archive digest");
        return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors makes malformed text fail rather than be skipped; the decoded
    // signature must be exactly 64 bytes.
    if (!signatureBase64.size() || !decoded || decoded.decoded.size() != crypto_sign_BYTES) {
        reason = QStringLiteral("the version file carries no valid archive signature");
        return false;
    }
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        reason = QStringLiteral("the program holds no valid release key");
        return false;
    }

    const QString digest = FileSha256Hex(path, reason);
    if (digest.isEmpty())
        return false;
    if (digest.compare(sha256Hex, Qt::CaseInsensitive) != 0) {
        reason = QStringLiteral("the archive's digest differs from the version file's");
        return false;
    }

    // Ed25519 signs the whole message: the file is mapped, not copied.
    QFile file(path);
    // An empty file is refused here, since there would be no bytes to map.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        reason = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const uchar* bytes = file.map(0, file.size());
    if (!bytes) {
        reason = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const bool valid = crypto_sign_verify_detached(
                           reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                           bytes, quint64(file.size()),
                           reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
    file.unmap(const_cast<uchar*>(bytes));
    if (!valid)
        reason = QStringLiteral("the archive's signature does not verify");
    return valid;
}

} // namespace ledgrin
