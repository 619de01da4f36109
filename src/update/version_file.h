#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ledgrin {

// The update server's version file: UTF-8 lines "name=value". Names are
// matched ignoring letter case; names and values are trimmed; lines without
// "=" and unknown names are ignored.
struct TVersionFile {
    QString Version;     // "version": the newest version, e.g. 3.4.3.0
    QString Description; // "description": what is new; several such lines join with line breaks
    QString Sha256;      // "sha256": hex digest of the archive
    QString Signature;   // "signature": Ed25519 signature of the archive, base64
};

// A version file is a few lines; anything larger is refused unread.
inline constexpr qint64 kMaxVersionFileSize = 64 * 1024;

// Reads the version file's bytes. A text over kMaxVersionFileSize gives an
// empty result. For "version", "sha256" and "signature" the first line counts.
// Never throws.
TVersionFile ParseVersionFile(const QByteArray& bytes);

} // namespace ledgrin
