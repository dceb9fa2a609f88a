#!/usr/bin/env bash
# Rewrites core/KorvaCore.start-order and ui/KorvaUI.start-order, the
# functions a start runs, which the release libraries lay out together (see
# cmake/StartOrder.cmake). Builds Korva twice under build-start-order/: once
# as released, for the names its functions have there, and once
# instrumented; starts the instrumented one over an empty folder and over the
# benchmarks' long history, noting every function that runs. Run it after
# larger changes to what a start does; a stale file only costs memory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build
work="$root/build-start-order"
release="$work/release"
recording="$work/recording"

KORVA_BUILD_TARGETS=Korva "$root/scripts/build.sh" "$release" \
  -DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=OFF -DKORVA_RECORD_START_ORDER=OFF
KORVA_BUILD_TARGETS="Korva korva-start-order-recorder korva-start-history" "$root/scripts/build.sh" "$recording" \
  -DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=OFF -DKORVA_RECORD_START_ORDER=ON

# A home of its own for the instrumented app, empty or ($2) with the long
# history in its app folder.
prepare_home() {
  home="$work/home-$1"
  rm -rf "$home"
  mkdir -p "$home/data/Korva" "$home/run"
  chmod 700 "$home/run"
  if [ "${2:-}" = history ]; then
    "$recording/tools/korva-start-history" "$home/data/Korva"
  fi
}
# One start of the instrumented app in that home; the functions it runs are
# added to the file $1.
record_start() {
  (export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
   unset DBUS_SESSION_BUS_ADDRESS
   KORVA_START_ORDER_OUT="$1" LD_PRELOAD="$recording/tools/libkorva-start-order-recorder.so" \
     "$recording/app/Korva" --quit-when-ready >/dev/null)
}
rm -f "$work/empty.seen" "$work/history.seen"
# The very first start, and a start over what it left.
prepare_home empty
record_start "$work/empty.seen"
record_start "$work/empty.seen"
prepare_home history history
record_start "$work/history.seen"

export LC_ALL=C
# Names of the functions of library $1 seen in $2, through the instrumented
# library's symbols in "$work/symbols" (address and name, by address).
seen_names() {
  local library="$1" seen="$2"
  grep -F "/$(basename "$library" | sed 's/\.so.*//').so" "$seen" | cut -d' ' -f2 | sort -u >"$work/offsets"
  join "$work/offsets" "$work/symbols" | cut -d' ' -f2 | sort -u
}
# The released library's sections for the functions named on stdin, with
# their copies made for a call site (".isra.0", ".constprop.0"). A function
# the compiler found cold lies in ".text.unlikely." whole, or with its cold
# part there: both go along (cold parts are small, and some run at start).
# The static initializers are taken all at once.
released_sections() {
  awk -v names=/dev/stdin 'BEGIN { while ((getline n < names) > 0) seen[n] = 1 }
    $2 ~ /^[tTwW]$/ { split($3, part, "."); if ((part[1] in seen) && $3 !~ /\.cold$/ && $3 !~ /^_GLOBAL__sub_I_/) print ".text." $3 "\n.text.unlikely." $3 }' \
    <(nm --defined-only "$1") | sort -u
}

for target in core/KorvaCore ui/KorvaUI; do
  lib="lib$(basename "$target").so"
  nm --defined-only "$recording/$(dirname "$target")/$lib" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' \
    | sort -k1,1 >"$work/symbols"
  seen_names "$recording/$(dirname "$target")/$lib" "$work/empty.seen" >"$work/empty.names"
  seen_names "$recording/$(dirname "$target")/$lib" "$work/history.seen" >"$work/history.names"
  released_sections "$release/$(dirname "$target")/$lib" <"$work/empty.names" >"$work/empty.sections"
  released_sections "$release/$(dirname "$target")/$lib" <"$work/history.names" | comm -23 - "$work/empty.sections" \
    >"$work/history.sections"
  {
    echo "# Written by scripts/record-start-order.sh: the sections of the functions a"
    echo "# start runs, for the gold linker (see cmake/StartOrder.cmake). Static"
    echo "# initializers first, then what an empty start runs, then what a start over"
    echo "# a long history runs beyond that."
    echo ".text.startup.*"
    cat "$work/empty.sections" "$work/history.sections"
  } >"$root/$target.start-order"
  echo "$target.start-order: $(($(wc -l <"$work/empty.sections") / 2)) functions of an empty start, $(($(wc -l <"$work/history.sections") / 2)) more over a long history"
done
