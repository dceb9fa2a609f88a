#!/usr/bin/env bash
# Builds Korva and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs the tests as scripts/test.sh does (headless, with a
# private keyring). Any memory error, leak or undefined behaviour fails its test.
# Usage: scripts/sanitize.sh [CTEST_REGEX]   e.g. scripts/sanitize.sh '^core/'
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export KORVA_TEST_BUILD_DIR="${KORVA_SANITIZE_BUILD_DIR:-$root/build-asan}"
export KORVA_CTEST_ARGS="${1:+-R $1}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export KORVA_TEST_PACKAGE=0 KORVA_TEST_EXTRAS=0 KORVA_QMLLINT=0
# The core tests need neither the screens nor the app: build only them.
if [ "${1:-}" = '^core/' ]; then
  KORVA_BUILD_TARGETS="$(cd "$root/tests/core" && ls tst_*.cpp | sed 's/\.cpp$//' | tr '\n' ' ')"
  export KORVA_BUILD_TARGETS
fi
"$root/scripts/install-deps.sh" sanitize
exec "$root/scripts/test.sh" -DKORVA_SANITIZE=ON
