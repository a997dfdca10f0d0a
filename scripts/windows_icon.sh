#!/usr/bin/env bash
# Makes data/org.example.tolvarin_codec.ico, the Windows icon, from the SVG icon: the sizes Explorer
# and the task bar ask for, 256 pixels as PNG inside the .ico. Run after changing the SVG and commit
# the result (a Windows build then needs neither rsvg-convert nor icoutils).
#   scripts/windows_icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64 256)
for size in "${sizes[@]}"; do
  rsvg-convert --width="$size" --height="$size" --output="$work/$size.png" \
    data/org.example.tolvarin_codec.svg
done
icotool --create --output=data/org.example.tolvarin_codec.ico "$work"/{16,24,32,48,64}.png \
  --raw="$work/256.png"
icotool --list data/org.example.tolvarin_codec.ico
