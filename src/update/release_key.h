#pragma once

#include <QByteArray>

namespace ledgrin {

// The Ed25519 public key (32 bytes) whose private half signs the program's
// release archives (scripts/sign-release.sh). An archive that this key does
// not verify is never unpacked.
QByteArray ReleasePublicKey();

} // namespace ledgrin
