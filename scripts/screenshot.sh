#!/bin/sh
# Remakes docs/screenshot.png: the window showing a short pointer list read from a small made-up
# image, and docs/screenshot-dialog.png: the Load ROM dialog beside it, both drawn in a virtual X
# server (Xvfb) so that no desktop is needed.
#
#   scripts/screenshot.sh [BUILD_DIR]    (default build/screenshot)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/screenshot}
output=$root/docs/screenshot.png
dialog=$root/docs/screenshot-dialog.png

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVARIN_GUI=ON -DTOLVARIN_TESTS=ON \
  -DTOLVARIN_CLI=OFF -DTOLVARIN_SANITIZE=OFF >/dev/null
cmake --build "$build" -j2 --target gui_screenshot
helper=$build/tests/gui/gui_screenshot

mkdir -p "$root/docs"
if command -v xvfb-run >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$helper" "$output" "$dialog"
else
  echo "xvfb-run not found (apt-get install xvfb xauth); drawing offscreen instead" >&2
  QT_QPA_PLATFORM=offscreen "$helper" "$output" "$dialog"
fi
echo "wrote $output and $dialog"
