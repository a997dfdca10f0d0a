#!/usr/bin/env bash
# Builds pack_fast_tests for ARM64 and runs them under qemu, so the NEON path is checked on an
# x86-64 machine. Needs Debian's g++-aarch64-linux-gnu and qemu-user; GoogleTest is built from
# the sources that libgtest-dev installs in /usr/src/googletest.
#
#   tests/pack/arm64_qemu.sh [extra gtest arguments]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
gtest=/usr/src/googletest/googletest
cxx=aarch64-linux-gnu-g++
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-arm64-XXXXXX")
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -I"$root" -I"$gtest/include")
# Every source of pack/, so that a new one is never left out, and what they need from base/.
sources=()
for source in "$root"/pack/*.cpp; do
  sources+=("pack/$(basename "$source")")
done
sources+=(base/error.cpp base/platform_posix.cpp tests/pack/pack_fast_test.cpp)
pids=()
for source in "${sources[@]}"; do
  "$cxx" "${flags[@]}" -c "$root/$source" -o "$work/$(basename "$source" .cpp).o" &
  pids+=($!)
done
"$cxx" -std=c++20 -O1 -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest-all.cc" -o "$work/gtest-all.o"
"$cxx" -std=c++20 -O1 -I"$gtest/include" -c "$gtest/src/gtest_main.cc" -o "$work/gtest_main.o"
for pid in "${pids[@]}"; do
  wait "$pid"
done
# Static, so qemu needs no ARM64 system libraries. The linker warns that GoogleTest's unused
# streaming listener calls getaddrinfo; its output is shown only when linking fails.
"$cxx" -static "$work"/*.o -o "$work/pack_fast_tests" -lpthread 2>"$work/link.log" ||
  { cat "$work/link.log" >&2; exit 1; }
qemu-aarch64 "$work/pack_fast_tests" "$@"
