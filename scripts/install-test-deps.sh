#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
#
#   scripts/install-test-deps.sh           the build and test packages
#   scripts/install-test-deps.sh --build   only what building needs (the demo)
#   KORVENTA_TEST_SAMBA=1 scripts/install-test-deps.sh
#                                          also Samba, for the interoperability test
#   scripts/install-test-deps.sh --check   only say what is missing
#
# As root it runs apt-get. As another user it uses `sudo -n` (sudo without a
# password prompt) when that works; otherwise it prints the exact command to
# run and changes nothing. Exit code 0 when everything asked for is there
# afterwards (a Samba that could not be installed only skips its test), 1
# when a package needed to build or test is missing.
set -euo pipefail

# ----------------------------------------------------------------------------
# Package lists: add a new build or test dependency here, one Debian package
# per line, with a word on what needs it.
# ----------------------------------------------------------------------------
BUILD_PACKAGES=(
  cmake          # the build
  g++            # the build
  libarchive-dev # the build: descriptions from archives (DescFromArchive)
  libgtest-dev   # the build (the tests are configured with it)
  rapidjson-dev  # the build: the JSON list's encoder (JsonFileList)
)
# Only for the tests (left out with --build).
TEST_PACKAGES=(
  strace             # holds two overlapping KORVENTA runs in step (that test is skipped without it)
  chromium           # the web lists' browser check (skipped without it)
  python3-html5lib   # the web lists' HTML5 check (skipped without it)
  python3-jsonschema # the JSON list's schema check (skipped without it)
  clang-format       # the formatting check, scripts/format.sh --check (skipped without it)
)
# Only with KORVENTA_TEST_SAMBA=1 (set by .ci/run): QUENDRIL's test against a
# real Samba server. Installing the samba package also enables and starts
# the smbd and nmbd system services, which a workstation may not want.
SAMBA_PACKAGES=(
  samba          # smbd
  smbclient      # the test's SMB client
)
# ----------------------------------------------------------------------------

check_only=0
build_only=0
case "${1:-}" in
  --check) check_only=1 ;;
  --build) build_only=1 ;;
esac
[ $build_only = 1 ] || BUILD_PACKAGES+=("${TEST_PACKAGES[@]}")

# The packages of the given list that are not installed. Without dpkg (not a
# Debian system) nothing can be checked: the build will tell what is missing.
missing_of() {
  local pkg
  command -v dpkg-query >/dev/null 2>&1 || return 0
  for pkg in "$@"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" = installed ] || echo "$pkg"
  done
}

mapfile -t missing_build < <(missing_of "${BUILD_PACKAGES[@]}")
missing_samba=()
if [ "${KORVENTA_TEST_SAMBA:-0}" = 1 ]; then
  mapfile -t missing_samba < <(missing_of "${SAMBA_PACKAGES[@]}")
fi
missing=("${missing_build[@]}" "${missing_samba[@]}")

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-test-deps: every package needed is installed"
  exit 0
fi

# How to run apt-get here: directly as root, through sudo when it asks no
# password, or not at all.
apt=()
if [ "$(id -u)" = 0 ]; then
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  apt=(sudo -n env DEBIAN_FRONTEND=noninteractive apt-get)
fi

if [ $check_only = 1 ] || [ ${#apt[@]} -eq 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-test-deps: missing packages: ${missing[*]}" >&2
  echo "install-test-deps: install them with:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  [ ${#missing_build[@]} -eq 0 ]
  exit
fi

echo "install-test-deps: installing ${missing[*]}"
if "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  exit 0
fi
echo "install-test-deps: apt-get could not install: ${missing[*]}" >&2
mapfile -t still < <(missing_of "${BUILD_PACKAGES[@]}")
[ ${#still[@]} -eq 0 ]
