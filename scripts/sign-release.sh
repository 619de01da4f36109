#!/usr/bin/env bash
# Signs a release archive for the self-update and writes its version file.
#
#   scripts/sign-release.sh --new-key KEY.pem
#       makes a new Ed25519 private key (readable by you only) and prints its
#       public key as src/update/release_key.cpp wants it
#   scripts/sign-release.sh --public-key KEY.pem
#       prints the public key of KEY.pem (64 hex digits)
#   scripts/sign-release.sh KEY.pem ARCHIVE.zip VERSION [DESCRIPTION_FILE] > Ledgrin.inf
#       prints the version file: version, description (one line each of the
#       file), sha256 of the archive and its Ed25519 signature (base64)
#
# The private key must live outside the repository (an offline disk, a key
# store); the script refuses a key inside it.
set -euo pipefail

die() { echo "sign-release.sh: $*" >&2; exit 2; }
command -v openssl >/dev/null || die "openssl is needed"

root=$(cd "$(dirname "$0")/.." && pwd -P)

refuse_key_in_repository() {
    local dir
    dir=$(cd "$(dirname "$1")" 2>/dev/null && pwd -P) || die "no folder for $1"
    case "$dir/" in
    "$root"/*) die "the private key $1 lies inside the repository; keep it elsewhere" ;;
    esac
}

public_key_hex() {
    # The DER public key ends with the 32 raw key bytes.
    openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n'
}

case "${1:-}" in
--new-key)
    [[ $# -eq 2 ]] || die "usage: --new-key KEY.pem"
    refuse_key_in_repository "$2"
    [[ -e $2 ]] && die "$2 exists already"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
    public_key_hex "$2"
    echo
    ;;
--public-key)
    [[ $# -eq 2 ]] || die "usage: --public-key KEY.pem"
    public_key_hex "$2"
    echo
    ;;
*)
    [[ $# -eq 3 || $# -eq 4 ]] || die "usage: KEY.pem ARCHIVE.zip VERSION [DESCRIPTION_FILE]"
    key=$1 archive=$2 version=$3 description=${4:-}
    refuse_key_in_repository "$key"
    [[ -f $archive ]] || die "no archive $archive"
    [[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || die "the version must be dotted numbers, e.g. 3.4.3.0"
    echo "version=$version"
    if [[ -n $description ]]; then
        [[ -f $description ]] || die "no description file $description"
        while IFS= read -r line || [[ -n $line ]]; do
            echo "description=${line%$'\r'}"
        done < "$description"
    fi
    echo "sha256=$(openssl dgst -sha256 -r "$archive" | cut -d' ' -f1)"
    echo "signature=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$archive" | openssl base64 -A)"
    ;;
esac
