#!/usr/bin/env bash
# Builds the release packages and checks them as a user's system will see them: lintian finds no
# error in the .deb; the .deb, unpacked into a fresh staging folder (no root needed), holds the two
# programs, the desktop entry, the icons, the metadata and the manual pages, and the validators
# accept the entry and the metadata; the installed `tolvarin` prints its version and the installed
# window opens in a virtual X server. The tarball holds the same programs.
#
#   scripts/check_install.sh     (scripts/test.sh runs it; it installs nothing itself)
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=org.example.tolvarin_codec
version=$(sed -n 's/^project(tolvarin-codec VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

fail() {
  echo "check_install: $*" >&2
  exit 1
}

cmake --preset release >/dev/null
cmake --build --preset release -j"${JOBS:-$(nproc)}"
rm -rf build/packages
cpack --preset release >/dev/null
deb=build/packages/tolvarin-codec_${version}_$(dpkg --print-architecture).deb
tarball=build/packages/tolvarin-codec-${version}-Linux.tar.gz
[ -f "$deb" ] || fail "no package $deb"
[ -f "$tarball" ] || fail "no tarball $tarball"

echo "-- lintian $deb"
# Lintian warns about being run as root, which CI is; errors alone fail the check.
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage/deb"
mkdir "$stage/tar"
tar -xzf "$tarball" -C "$stage/tar"
root=$stage/deb/usr

echo "-- installed files"
for path in bin/tolvarin bin/tolvarin-codec; do
  [ -x "$root/$path" ] || fail "$path is missing or not executable"
  [ -x "$stage/tar/tolvarin-codec-${version}-Linux/$path" ] || fail "$path is not in the tarball"
done
for size in 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "no ${size}x${size} PNG icon"
done
file "$root/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q 'SVG' || fail "no SVG icon"
for page in tolvarin tolvarin-codec; do
  # man prints its formatter's warnings on stderr; any of them fails the check.
  warnings=$(man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1 has formatting warnings: $warnings"
  zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"tolvarin-codec $version\" " ||
    fail "$page.1 does not name version $version in its title line"
done
desktop-file-validate "$root/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml"

echo "-- installed tolvarin --version"
printed=$("$root/bin/tolvarin" --version)
[ "$printed" = "tolvarin $version" ] || fail "tolvarin --version printed '$printed'"

echo "-- installed window under Xvfb"
# The window counts as opened once the X server lists a window with its caption; the program is
# then closed. It must still be running at that moment (a crash at start-up fails). The script is
# the inner shell's, which gets the program as $1.
# shellcheck disable=SC2016
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q "\"Tolvarin (SNES) codec\""; then
      kill -0 "$pid" && kill "$pid" && wait "$pid" 2>/dev/null
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the window program ended at start-up" >&2; exit 1; }
    sleep 0.2
  done
  kill "$pid"
  echo "no window appeared within 20 seconds" >&2
  exit 1
' check-window "$root/bin/tolvarin-codec" || fail "the installed window did not open"

echo "-- install check passed"
