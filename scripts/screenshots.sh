#!/usr/bin/env bash
# Builds the screenshot program and draws every screen offscreen over sample
# data, one PNG per screen, into build/screenshots/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build
build_dir="$root/build"
# The build folder and options of scripts/run.sh: no test build needed.
KORVA_BUILD_TARGETS=korva-screenshots "$root/scripts/build.sh" "$build_dir" -DKORVA_BUILD_TESTS=OFF
out_dir="$build_dir/screenshots"
QT_QPA_PLATFORM=offscreen "$build_dir/tools/korva-screenshots" "$out_dir" >/dev/null
echo "Screenshots are in $out_dir"
