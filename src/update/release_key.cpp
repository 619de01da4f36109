#include "update/release_key.h"

namespace ledgrin {

QByteArray ReleasePublicKey() {
    // Made by "scripts/sign-release.sh --new-key"; the maintainer who makes
    // releases keeps the private key away from this repository. A new key
    // pair means a new value here.
    return QByteArray::fromHex("57ffd3be359b35f4a9a656b2724ffc1cbd37551bb089a4b4f6593b339e4b631a");
}

} // namespace ledgrin
