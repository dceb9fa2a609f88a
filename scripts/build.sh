#!/usr/bin/env bash
# Configures and builds Korva into a build folder.
# Usage: scripts/build.sh BUILD_DIR [extra cmake arguments…]
# KORVA_BUILD_TARGETS="a b …" builds only those targets and what they need.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"; shift
# Let clones in other folders share compiled objects through ccache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
else
  cmake "$build_dir" "$@" >/dev/null
fi
targets=()
read -ra targets <<<"${KORVA_BUILD_TARGETS:-}"
cmake --build "$build_dir" ${targets[@]:+--target "${targets[@]}"} -- -j"$(nproc)"
