#!/usr/bin/env bash
# The functions that a library's start-order file names lie together in the
# built library: the linker followed the file, so a start maps in a small
# part of the library's code. Usage: start_order_check.sh LIBRARY ORDER_FILE
set -euo pipefail
library="$1"
order="$2"
export LC_ALL=C
symbols="$(mktemp)"
trap 'rm -f "$symbols"' EXIT
# nm prints addresses as 16 hex digits: sorted as text, they sort as numbers.
nm --defined-only "$library" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' | sort >"$symbols"
named=$(sed -n '/\*/!s/^\.text\.\(unlikely\.\)\{0,1\}//p' "$order" | sort -u | wc -l)
# The address of each named function found, in address order.
mapfile -t found < <(awk 'NR == FNR { sub(/^\.text\.(unlikely\.)?/, ""); named[$0] = 1; next }
                          ($2 in named) && !($2 in seen) { seen[$2] = 1; print $1 }' "$order" "$symbols")
echo "${#found[@]} of the $named functions named are in $(basename "$library")"
# A build whose names have drifted from the file's finds fewer of them.
if [ $((${#found[@]} * 2)) -lt "$named" ]; then
  echo "FAIL: fewer than half of them: record the order again (scripts/record-start-order.sh)"
  exit 1
fi
# Where the middle 95 % of them lie, against the whole code: a library linked
# without the order spreads them over all of it.
low=${found[$((${#found[@]} / 40))]}
high=${found[$((${#found[@]} - 1 - ${#found[@]} / 40))]}
span=$((16#$high - 16#$low))
code=$((16#$(tail -n 1 "$symbols" | cut -d' ' -f1) - 16#$(head -n 1 "$symbols" | cut -d' ' -f1)))
echo "the middle 95 % of them lie within $((span / 1024)) KB of its $((code / 1024)) KB of code"
if [ $((span * 3)) -gt "$code" ]; then
  echo "FAIL: they are spread over more than a third of the code: the order file was not applied"
  exit 1
fi
