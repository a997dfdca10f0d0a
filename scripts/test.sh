#!/usr/bin/env bash
# Builds everything and runs every test: the formatting and the shell scripts are checked; the core,
# the command-line tool and the window (in a real X server under Xvfb) are built and tested under
# AddressSanitizer and UndefinedBehaviorSanitizer with warnings as errors; the core, the CLI and
# their tests are built by clang too and run; then the release packages are built and what they
# install is checked (scripts/check_install.sh); then the core, the CLI and their tests are
# cross-built for Windows and run under Wine in two code pages (scripts/test_windows.sh); then the
# benchmarks are built (docs/performance.md says how to run them) and each fuzzer runs briefly
# (FUZZ_SECONDS each, 10 by default). Prints the time each stage took.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage says its name when it starts and its time when the next starts; the times are listed
# again at the end, so a slow stage shows in CI's log.
stage_name=""
stage_start=$SECONDS
stage_times=()
stage() {
  if [ -n "$stage_name" ]; then
    stage_times+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$stage_name")")
    echo "-- $stage_name: $((SECONDS - stage_start)) s"
  fi
  stage_name="$1"
  stage_start=$SECONDS
  if [ -n "$stage_name" ]; then
    echo "== $stage_name"
  fi
}

stage "packages"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${LINT_PACKAGES[@]}" \
  "${PACKAGE_PACKAGES[@]}" "${INSTALL_CHECK_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
ensure_node
jobs="$(nproc)"

stage "formatting (clang-format 14)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

stage "shell scripts (shellcheck)"
# Every tracked shell script: by name, or by a shell in its first line (.ci/run).
scripts=()
while IFS= read -r -d '' file; do
  case "$file" in
    *.sh | *.sh.in) scripts+=("$file") ;;
    *) if head -n 1 "$file" | grep -qE '^#!.*[/ ](ba|da)?sh$'; then scripts+=("$file"); fi ;;
  esac
done < <(git ls-files -z -- . ':!:fuzz/corpus' ':!:*.cpp' ':!:*.h' ':!:*.png')
shellcheck --external-sources "${scripts[@]}"
echo "${#scripts[@]} scripts checked"

stage "build and test (ASan + UBSan, -Werror)"
cmake --preset ci >/dev/null
# The npm package bps, which checks our BPS patches (the tests would fetch it too).
scripts/patch_checkers.sh build/ci/patch-checkers
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"

stage "build and test the core and the CLI with clang (-Werror)"
cmake --preset clang >/dev/null
scripts/patch_checkers.sh build/clang/patch-checkers
cmake --build --preset clang -j"$jobs"
ctest --preset clang -j"$jobs"

stage "packages: build the .deb and the tarball, check what they install"
JOBS="$jobs" scripts/check_install.sh

stage "Windows: cross-build with mingw-w64, test under Wine (code pages 1252 and 1251)"
scripts/test_windows.sh "$jobs"

# In the release build that the package check has just made, so that only the benchmarks compile;
# the release preset turns them off again for the next package build.
stage "build the benchmarks"
cmake --preset release -DTOLVARIN_BENCH=ON >/dev/null
cmake --build --preset release -j"$jobs"

if [ -x fuzz/run.sh ]; then
  stage "fuzz each target briefly"
  fuzz/run.sh "${FUZZ_SECONDS:-10}"
fi
stage ""
echo "== time of each stage"
printf '%s\n' "${stage_times[@]}"
echo "== all tests passed"
