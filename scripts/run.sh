#!/usr/bin/env bash
# Builds Korva and starts it. Without a graphical display it draws the
# screens offscreen instead and says where the pictures are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so Korva draws its screens into PNG files instead."
  exec "$root/scripts/screenshots.sh"
fi
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" "$root/build" -DKORVA_BUILD_TESTS=OFF
exec "$root/build/app/Korva"
