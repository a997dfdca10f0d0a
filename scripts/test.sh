#!/usr/bin/env bash
# Builds everything and runs every test: the core, the command-line tool and the window (in a real
# X server under Xvfb), all under AddressSanitizer and UndefinedBehaviorSanitizer with warnings as
# errors; then builds the release packages and checks what they install (scripts/check_install.sh);
# then cross-builds the core, the CLI and their tests for Windows and runs them under Wine in two
# code pages (scripts/test_windows.sh); then builds the benchmarks (docs/performance.md says how to
# run them) and runs each fuzzer briefly.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  "${INSTALL_CHECK_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
ensure_node
jobs="$(nproc)"

echo "== formatting (clang-format 14)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

echo "== build and test (ASan + UBSan, -Werror)"
cmake --preset ci >/dev/null
# The npm package bps, which checks our BPS patches (the tests would fetch it too).
scripts/patch_checkers.sh build/ci/patch-checkers
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"

echo "== packages: build the .deb and the tarball, check what they install"
JOBS="$jobs" scripts/check_install.sh

echo "== Windows: cross-build with mingw-w64, test under Wine (code pages 1252 and 1251)"
scripts/test_windows.sh "$jobs"

echo "== build the benchmarks"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

if [ -x fuzz/run.sh ]; then
  echo "== fuzz each target briefly"
  fuzz/run.sh "${FUZZ_SECONDS:-20}"
fi
echo "== all tests passed"
