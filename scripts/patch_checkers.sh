#!/usr/bin/env bash
# Installs the patch appliers the tests check our patches with (the npm package bps, pinned by
# tests/patch/npm/package-lock.json) into the folder given, normally inside the build tree.
# Quick when they are already there. Needs Node.js and npm (scripts/packages.sh installs them).
set -euo pipefail
dest="${1:?usage: patch_checkers.sh FOLDER}"
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$dest"
cp "$here/tests/patch/npm/package.json" "$here/tests/patch/npm/package-lock.json" "$dest/"
if cmp -s "$dest/package-lock.json" "$dest/node_modules/.package-lock.json.installed" 2>/dev/null \
  && [ -f "$dest/node_modules/bps/bps.cli.js" ]; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is missing: run scripts/test.sh once, or install Node.js and npm" >&2
  exit 1
fi
cd "$dest"
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json node_modules/.package-lock.json.installed
test -f node_modules/bps/bps.cli.js
