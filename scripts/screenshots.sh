#!/usr/bin/env bash
# Builds the screenshot program and draws every screen offscreen over sample
# data, one PNG per screen, into build/screenshots/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" test
build_dir="$root/build"
# Let clones in other folders share compiled objects through ccache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DKORVA_BUILD_TESTS=ON >/dev/null
else
  cmake "$build_dir" -DKORVA_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build_dir" --target korva-screenshots -- -j"$(nproc)"
out_dir="$build_dir/screenshots"
QT_QPA_PLATFORM=offscreen "$build_dir/tools/korva-screenshots" "$out_dir" >/dev/null
echo "Screenshots are in $out_dir"
