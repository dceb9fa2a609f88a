#!/usr/bin/env bash
# Checks the Debian package made from a build folder: unpacks it into a
# scratch root, validates the desktop entry and the AppStream metadata, and
# starts the unpacked app offscreen with a throwaway HOME until it has drawn
# its main view.
# Usage: scripts/test-package.sh BUILD_DIR
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build_dir" && rm -f korva_*.deb && cpack -G DEB >/dev/null)
package="$(ls "$build_dir"/korva_*.deb)"
# Every dependency must name a real package; those of a working build are installed here.
for dependency in $(dpkg-deb --field "$package" Depends | tr ',' ' '); do
  if ! dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed"; then
    echo "the package depends on $dependency, which is not installed on this build machine" >&2
    exit 1
  fi
done
dpkg -x "$package" "$scratch/root"

share="$scratch/root/usr/share"
desktop-file-validate "$share/applications/app.korva.Korva.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/app.korva.Korva.metainfo.xml" >/dev/null
test -s "$share/icons/hicolor/scalable/apps/app.korva.Korva.svg"

# The unpacked app must find its own libraries, not those of the build folder.
if ldd "$scratch/root/usr/bin/Korva" | grep -E "libKorva(Core|UI)" | grep -vq "$scratch/root"; then
  echo "the packaged Korva loads its libraries from outside the package" >&2
  exit 1
fi

# Read-aloud's engine is loaded from beside KorvaUI on first use: it must be
# there, and everything it links must be found.
speech_module="$(dirname "$(find "$scratch/root" -name 'libKorvaUI.so.*' | head -n 1)")/libKorvaSpeech.so"
test -f "$speech_module"
if ldd "$speech_module" | grep -q "not found"; then
  echo "the packaged speech module lacks libraries:" >&2
  ldd "$speech_module" | grep "not found" >&2
  exit 1
fi

mkdir -m 700 "$scratch/home" "$scratch/runtime"
env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  timeout 60 "$scratch/root/usr/bin/Korva" --quit-when-ready
echo "package ok: $(basename "$package") unpacks, validates and reaches its main view"
