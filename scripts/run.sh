#!/usr/bin/env bash
# Builds Korva and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" "$root/build" -DKORVA_BUILD_TESTS=OFF
exec "$root/build/app/Korva"
