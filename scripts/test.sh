#!/usr/bin/env bash
# Builds Korva with its tests and runs every test headless. Keychain tests get
# a private, unlocked gnome-keyring on a private session bus, with a throwaway
# HOME, so the user's own keyring is never touched.
# In CI (CI=true) the core tests then run again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and the fuzzers replay their seed
# corpus (build-fuzz/); KORVA_TEST_EXTRAS=1 or 0 asks for or skips that anywhere.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${KORVA_TEST_BUILD_DIR:-$root/build-tests}"
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh" "$build_dir" -DKORVA_BUILD_TESTS=ON -DKORVA_WERROR=ON "$@"
# The QML module passes qmllint (ui/.qmllint.ini says what counts as a warning);
# instrumented builds (KORVA_QMLLINT=0) skip it.
if [ "${KORVA_QMLLINT:-1}" = 1 ]; then
  cmake --build "$build_dir" --target KorvaUI_qmllint
fi

scratch_home="$(mktemp -d)"
runtime_dir="$(mktemp -d)"
chmod 700 "$runtime_dir"
trap 'rm -rf "$scratch_home" "$runtime_dir"' EXIT

# The throwaway home stays with the tests: the steps after them keep the
# user's own (and with it the compiler cache).
(
  export HOME="$scratch_home" XDG_RUNTIME_DIR="$runtime_dir"
  export XDG_DATA_HOME="$scratch_home/.local/share" XDG_CONFIG_HOME="$scratch_home/.config"
  export QT_QPA_PLATFORM=offscreen
  # Extra ctest arguments, e.g. "-R ^core/" (scripts/sanitize.sh passes them).
  export KORVA_CTEST_ARGS="${KORVA_CTEST_ARGS:-}"
  cd "$build_dir"
  dbus-run-session -- sh -c '
    printf %s test-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    exec ctest --output-on-failure -j"$(nproc)" $KORVA_CTEST_ARGS
  '
)

# The Debian package made from this build unpacks, validates and starts
# (not for instrumented builds: KORVA_TEST_PACKAGE=0).
if [ "${KORVA_TEST_PACKAGE:-1}" = 1 ]; then
  "$root/scripts/test-package.sh" "$build_dir"
fi

# The sanitized core tests and the fuzz seed replay, each in its own build folder.
[ "${CI:-}" = true ] && extras_by_default=1 || extras_by_default=0
if [ "${KORVA_TEST_EXTRAS:-$extras_by_default}" = 1 ]; then
  "$root/scripts/sanitize.sh" '^core/'
  "$root/scripts/fuzz.sh" 0
fi
