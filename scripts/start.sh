#!/usr/bin/env bash
# Builds the program and starts it: installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/app/gui/tolvarin-codec "$@"
