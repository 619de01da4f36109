#pragma once

#include <QByteArray>
#include <QString>

namespace ledgrin {

// Whether a downloaded archive is the one the maker released: its SHA-256
// digest equals sha256Hex (64 hex digits, either letter case) and
// signatureBase64 is a valid Ed25519 signature of its whole bytes by
// publicKey (32 bytes). False with the reason otherwise, also for a missing or
// malformed digest, signature or key. Reads the file, never changes it.
bool VerifyArchive(const QString& path, const QString& sha256Hex, const QString& signatureBase64,
                   const QByteArray& publicKey, QString& reason);

// The file's SHA-256 digest as lower-case hex; empty with the reason when the
// file cannot be read.
QString FileSha256Hex(const QString& path, QString& reason);

} // namespace ledgrin
