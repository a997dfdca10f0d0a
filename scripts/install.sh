#!/usr/bin/env bash
# Builds the Debian package and installs it: both programs, the menu entry, the icon and the
# manual pages. Installs the Debian packages the build needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
rm -rf build/packages
cpack --preset release >/dev/null
deb=$(ls build/packages/tolvarin-codec_*.deb)
if [ "$(id -u)" -eq 0 ]; then
  apt-get install -y "./$deb"
else
  sudo apt-get install -y "./$deb"
fi
