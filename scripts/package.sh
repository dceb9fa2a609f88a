#!/usr/bin/env bash
# Builds Korva in release mode and makes the Debian package, korva_<version>_<arch>.deb,
# in build-package/. Install it with: apt install ./build-package/korva_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build-package}"
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=OFF
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/korva_*.deb
