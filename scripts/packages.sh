# shellcheck shell=bash
# Sourced by the set-up scripts: makes sure the Debian packages they need are installed.
# Installs what is missing when run as root or with sudo; otherwise names the one line to run.
# The lists below are read by the scripts that source this file.
# shellcheck disable=SC2034

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "These packages are missing. Run, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# What building the program and the command-line tool needs (rsvg-convert renders the icons), and
# Qt's own Russian texts for its dialogs.
BUILD_PACKAGES=(g++ cmake make qt6-base-dev libcli11-dev libpng-dev zlib1g-dev librsvg2-bin
  qt6-translations-l10n)
# What making the Debian package and the tarball needs on top of that.
PACKAGE_PACKAGES=(dpkg-dev file)
# What building and running every test, benchmark and fuzzer needs on top of that; ImageMagick
# and Pillow rewrite tiles' PNGs as image editors do, for untile's round trip.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev clang-format-14
  imagemagick python3-pil)
# What checking the packages needs: their linter, the desktop entry's and the metadata's
# validators, man for the manual pages and xwininfo to see the installed window open.
INSTALL_CHECK_PACKAGES=(lintian desktop-file-utils appstream man-db x11-utils)
# The Windows build of the core and the CLI, cross-compiled and tested under Wine: mingw-w64 with
# posix threads, zlib for mingw-w64, GoogleTest's sources (built for Windows by the build), Wine,
# the locale sources from which a Russian locale (code page 1251 for Wine) is made, and icoutils,
# whose icotool checks the Windows icon.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  googletest libcli11-dev wine wine64 locales icoutils)
# What checks the sources beside the compilers: shellcheck for every shell script.
LINT_PACKAGES=(shellcheck)

# Node.js and npm run the BPS applier that checks our patches (scripts/patch_checkers.sh). A
# machine may have them from elsewhere than Debian; only when npm is missing are Debian's installed.
ensure_node() {
  if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    return 0
  fi
  ensure_packages nodejs npm
}
