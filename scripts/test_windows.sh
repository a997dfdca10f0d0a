#!/usr/bin/env bash
# Cross-builds the core, the CLI and their tests for 64-bit Windows (the `windows` preset) and runs
# the tests under Wine twice: with the system code page 1252 (an English locale) and with 1251 (a
# Russian one). The Wine prefix and the Russian locale are made inside build/windows on first use,
# so a clean clone needs nothing but the packages (scripts/packages.sh, WINDOWS_PACKAGES).
# Each test program runs whole under Wine (see tests/CMakeLists.txt); every case it skips is listed
# with its reason.
#   scripts/test_windows.sh [JOBS]
set -euo pipefail
trap 'echo "scripts/test_windows.sh: line $LINENO failed" >&2' ERR
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
build=build/windows

start=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
echo "-- built in $((SECONDS - start)) s"

# The Windows icon is made from the SVG by scripts/windows_icon.sh; Explorer wants these sizes.
icons="$(icotool --list data/org.example.tolvarin_codec.ico |
  sed -nE 's/.*--width=([0-9]+).*/\1/p' | paste -sd ' ')"
if [ "$icons" != "16 24 32 48 64 256" ]; then
  echo "data/org.example.tolvarin_codec.ico holds the sizes $icons" >&2
  exit 1
fi

# Wine takes the Windows code page from the Unix locale. glibc finds a locale made with localedef
# through LOCPATH, so the Russian one needs no root and no change to the system's locales.
locales="$PWD/$build/locale"
if [ ! -d "$locales/ru_RU.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
fi

# Wine's own helper processes (services, devices) start with the first program of a session and
# inherit its output; under CTest that kept one test's pipe open, and its slot busy, until the last
# test ended. So each run keeps one Wine session up from before the first test to after the last,
# its helpers started with no output to hold.
export WINEPREFIX="$PWD/$build/wine-prefix"
if [ -x /usr/lib/wine/wineserver64 ]; then
  wineserver=/usr/lib/wine/wineserver64
else
  wineserver=wineserver
fi
# Stops the session and waits until its server has gone, so that the next session starts afresh.
stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}
trap stop_wine EXIT

# Runs every test once under Wine in the environment given; prints each program's result, every
# skipped case with its reason, and the whole output of a program that failed.
run_tests() {
  local what="$1"
  shift
  local log="$build/ctest-${what// /-}.log"
  local status=0
  local started=$SECONDS
  echo "-- Windows code page $what"
  env "$@" "$build/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 # the prefix, made once
  "$wineserver" -w || true
  # A server that has not quite stopped yet refuses a second one; the tests then only run slower.
  env "$@" "$wineserver" -p </dev/null >/dev/null 2>&1 || true
  env "$@" "$build/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
  env "$@" ctest --preset windows -j"$jobs" -V >"$log" 2>&1 || status=$?
  stop_wine
  grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" || true
  # ctest -V puts "N: " before each line of test N's output.
  awk '
    match($0, /^[0-9]+: /) {
      n = substr($0, 1, RLENGTH - 2); line = substr($0, RLENGTH + 1)
      if (line ~ /^\[ RUN +\] /) { reason[n] = ""; trace[n] = 0; next }
      if (line ~ /^\[  SKIPPED \] / && line ~ / \([0-9]+ ms\)$/) {
        sub(/^\[  SKIPPED \] /, "", line); sub(/ \([0-9]+ ms\)$/, "", line)
        print "   skipped " line ":" reason[n]; next
      }
      if (line ~ /^Google Test trace:/) { trace[n] = 1 }
      else if (line !~ /: Skipped$/ && line !~ /^\[/ && !trace[n]) { reason[n] = reason[n] " " line }
    }' "$log"
  if [ "$status" -ne 0 ]; then
    local failed
    failed="$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#([0-9]+):.*\*\*\*.*/\1/p' "$log")"
    for n in $failed; do
      echo "-- output of test $n"
      grep -E "^$n: " "$log" || true
    done
    tail -n 5 "$log"
    echo "-- Windows tests failed with code page $what (the whole run: $log)" >&2
    return "$status"
  fi
  grep -E 'tests passed' "$log"
  echo "-- code page $what: $((SECONDS - started)) s under Wine"
}

run_tests 1252 LC_ALL=C.UTF-8 LANG=C.UTF-8 TOLVARIN_EXPECT_CODE_PAGE=1252
run_tests 1251 LOCPATH="$locales" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 TOLVARIN_EXPECT_CODE_PAGE=1251

# The zip a Windows user downloads: tolvarin.exe, the README, the copyright and the manual, and
# nothing else; the tool in it runs alone (no DLL beside it).
echo "-- the Windows zip"
rm -rf "$build/packages"
cpack --preset windows >/dev/null
zip="$(ls "$PWD/$build"/packages/tolvarin-codec-*-win64.zip)"
top="$(basename "$zip" .zip)"
entries="$(cmake -E tar tf "$zip" | sed "s|^$top/||" | grep -v '/$' | sort)"
expected="$( (echo README.md copyright tolvarin.exe; git ls-files 'docs/*.md' 'docs/*.png') |
  tr ' ' '\n' | sort)"
if [ "$entries" != "$expected" ]; then
  echo "$zip holds:" >&2
  echo "$entries" >&2
  echo "and should hold:" >&2
  echo "$expected" >&2
  exit 1
fi
rm -rf "$build/zip-check" && mkdir -p "$build/zip-check"
(cd "$build/zip-check" && cmake -E tar xf "$zip")
version="$("$build/wine-run.sh" "$build/zip-check/$top/tolvarin.exe" --version </dev/null 2>&1)"
"$wineserver" -w || true
echo "   $zip: $(echo "$entries" | wc -l) files; its tolvarin.exe says: $version"
case "$version" in
  *"$(sed -nE 's/^project\(tolvarin-codec VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"*) ;;
  *) echo "the zipped tolvarin.exe does not run alone" >&2; exit 1 ;;
esac
