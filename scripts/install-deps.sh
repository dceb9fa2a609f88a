#!/usr/bin/env bash
# Installs the Debian packages Korva needs, skipping those already present.
# Usage: scripts/install-deps.sh [build|test|sanitize|bench|fuzz|all]
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qtkeychain-qt6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qtqml-workerscript
  libqt6svg6 libsecret-1-0 libespeak-ng-dev espeak-ng-data
  libsimdjson-dev
  qt6-translations-l10n fonts-noto-cjk fonts-dejavu-core breeze-icon-theme
  qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme
)
# qml6-module-qtqml gives qmllint the descriptions of QtQml's own types.
test_packages=(qml6-module-qttest qml6-module-qtqml gnome-keyring dbus desktop-file-utils appstream dpkg)
bench_packages=(libbenchmark-dev curl)
# llvm gives the sanitizers' reports their function names and lines.
sanitize_packages=(libasan8 libubsan1 llvm)
fuzz_packages=(clang-14 libclang-rt-14-dev llvm)

wanted=("${build_packages[@]}")
case "${1:-all}" in
  build) ;;
  test) wanted+=("${test_packages[@]}") ;;
  sanitize) wanted+=("${test_packages[@]}" "${sanitize_packages[@]}") ;;
  bench) wanted+=("${bench_packages[@]}") ;;
  fuzz) wanted+=("${fuzz_packages[@]}") ;;
  all) wanted+=("${test_packages[@]}" "${sanitize_packages[@]}" "${bench_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: $0 [build|test|sanitize|bench|fuzz|all]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
