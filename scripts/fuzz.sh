#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them.
# Usage: scripts/fuzz.sh [TIME] [TARGET…]
#   TIME: how long to fuzz each target, in seconds (default 60). With 0
#   nothing is fuzzed: the stored corpus goes through each target once.
# New inputs that widen coverage go to build-fuzz/corpus/<target>; the seeds
# in fuzz/corpus/<target> are never changed. A finding stops with the input
# saved as build-fuzz/<target>-crash-*.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${KORVA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_session_import fuzz_event_stream fuzz_http_response fuzz_records_json fuzz_names fuzz_worldbook_prompt fuzz_roleplay_import)

"$root/scripts/install-deps.sh" fuzz
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build_dir" -G Ninja \
    -DKORVA_BUILD_FUZZ=ON -DKORVA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target "${targets[@]}" -- -j"$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
cd "$build_dir"
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$target"
  if [ "$seconds" = 0 ]; then
    echo "== $target: replaying $(ls "$seeds" | wc -l) seeds"
    "./fuzz/$target" -runs=0 "$seeds"
  else
    mkdir -p "corpus/$target"
    echo "== $target: $seconds s"
    status=0
    "./fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build_dir/$target-" "corpus/$target" "$seeds" \
      >"$target.log" 2>&1 || status=$?
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$target.log" || true
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$target.log" >&2
      echo "$target found a fault; the input is saved as $build_dir/$target-*" >&2
      exit 1
    fi
  fi
done
