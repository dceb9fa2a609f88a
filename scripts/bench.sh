#!/usr/bin/env bash
# Builds in release mode and runs every benchmark.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$root/build-bench"
"$root/scripts/install-deps.sh" all
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=ON -DKORVA_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
for bench in "$build_dir"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true
done
