#!/usr/bin/env bash
# Cross-builds the core, the CLI and their tests for 64-bit Windows (the `windows` preset) and runs
# the tests under Wine twice: with the system code page 1252 (an English locale) and with 1251 (a
# Russian one). The Wine prefix and the Russian locale are made inside build/windows on first use,
# so a clean clone needs nothing but the packages (scripts/packages.sh, WINDOWS_PACKAGES).
#   scripts/test_windows.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"

# Wine takes the Windows code page from the Unix locale. glibc finds a locale made with localedef
# through LOCPATH, so the Russian one needs no root and no change to the system's locales.
locales="$PWD/build/windows/locale"
if [ ! -d "$locales/ru_RU.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
fi

echo "-- Windows code page 1252"
env LC_ALL=C.UTF-8 LANG=C.UTF-8 TOLVARIN_EXPECT_CODE_PAGE=1252 \
  ctest --preset windows -j"$jobs"
echo "-- Windows code page 1251"
env LOCPATH="$locales" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 TOLVARIN_EXPECT_CODE_PAGE=1251 \
  ctest --preset windows -j"$jobs"
