#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds.
#   scripts/setup.sh [--sanitize|--fuzz|--bench] [BUILD_DIR]
# Default build folder: build/ (build-asan/, build-fuzz/, build-bench/ for the variants).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

variant=plain
if [[ ${1:-} == --* ]]; then variant=${1#--}; shift; fi
case $variant in
    plain) dir=${1:-$root/build}; flags=() ;;
    sanitize) dir=${1:-$root/build-asan}; flags=(-DLEDGRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    fuzz) dir=${1:-$root/build-fuzz}
          flags=(-DLEDGRIN_BUILD_FUZZ=ON -DLEDGRIN_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang
                 -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    bench) dir=${1:-$root/build-bench}
           flags=(-DLEDGRIN_BUILD_BENCH=ON -DLEDGRIN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release) ;;
    *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac

missing=()
while read -r pkg; do
    [[ -z $pkg || $pkg == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < "$root/scripts/packages.txt"
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""; [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" --parallel "$(nproc)"
