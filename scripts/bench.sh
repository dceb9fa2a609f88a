#!/usr/bin/env bash
# Builds in release mode, runs every benchmark and ends with one table: each
# figure, its bar and whether it holds. The programs' own output is kept in
# BUILD_DIR/bench-logs. Usage: scripts/bench.sh [BUILD_DIR]
# Exits with status 1 when a bar is missed or a program fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build-bench}"
"$root/scripts/install-deps.sh" all
# Only what the benchmarks need (the libraries, the app, the programs).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=OFF \
  -DKORVA_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target benchmarks -- -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
logs="$build_dir/bench-logs"
mkdir -p "$logs"
figures="$logs/figures.tsv"
: >"$figures"
for bench in "$build_dir"/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  name="$(basename "$bench")"
  echo "== $name"
  # Figure lines: KORVA-FIGURE <tab> name <tab> value <tab> unit <tab> bar <tab> holds
  status=0
  "$bench" --benchmark_counters_tabular=true --benchmark_color=false 2>&1 | tee "$logs/$name.log" || status=$?
  grep -ao 'KORVA-FIGURE	.*' "$logs/$name.log" | cut -f2- >>"$figures" || true
  if [ "$status" -ne 0 ]; then
    printf '%s: the program failed (status %s)\t-\t\t-\tNO\n' "$name" "$status" >>"$figures"
  fi
done

echo
awk -F'\t' '
  { name[NR] = $1; value[NR] = ($2 == "-" ? "-" : $2 " " $3); bar[NR] = $4; holds[NR] = $5
    if (length(name[NR]) > w1) w1 = length(name[NR])
    if (length(value[NR]) > w2) w2 = length(value[NR])
    if (length(bar[NR]) > w3) w3 = length(bar[NR])
    if ($5 == "NO") missed++ }
  END {
    if (w1 < 6) w1 = 6; if (w2 < 5) w2 = 5; if (w3 < 3) w3 = 3
    printf "%-" w1 "s  %" w2 "s  %-" w3 "s  %s\n", "figure", "value", "bar", "holds"
    for (i = 1; i <= NR; i++)
      printf "%-" w1 "s  %" w2 "s  %-" w3 "s  %s\n", name[i], value[i], bar[i], holds[i]
    printf "\nfigures: %d, bars missed: %d\n", NR, missed + 0
    exit (missed > 0)
  }' "$figures"
