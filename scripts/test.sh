#!/usr/bin/env bash
# Configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null || [ ! -f /usr/include/gtest/gtest.h ] ||
    [ ! -f /usr/include/archive.h ]; then
  apt-get update && apt-get install -y cmake g++ libgtest-dev libarchive-dev
fi
# Samba and smbclient for the interoperability test, strace for the test of
# overlapping runs (each skipped without them).
if [ "$(id -u)" = 0 ]; then
  scripts/install-test-deps.sh || echo "test.sh: could not install samba or strace; their tests will be skipped" >&2
fi
cmake -S . -B build -DKORVENTA_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The same suite under AddressSanitizer and UBSan (leaks included). Debug
# keeps the build quick and spares GCC's optimiser false alarms under -Werror.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVENTA_SANITIZE=ON -DKORVENTA_WERROR=ON
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

# Install into a staging directory and run the installed programs' help.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage" >/dev/null
for f in bin/korventa bin/korventa16 bin/quendril share/man/man1/korventa.1.gz \
         share/man/man1/quendril.1.gz share/doc/korventa/manual.md \
         share/doc/korventa/LICENSE share/doc/korventa/copyright share/doc/korventa/changelog.gz \
         share/korventa/KORVENTA.CFG; do
  [ -e "$stage/$f" ] || { echo "test.sh: $f was not installed" >&2; exit 1; }
done
rc=0
help="$("$stage/bin/korventa" /H)" || rc=$?
if [ "$rc" -ne 1 ] || ! grep -qF 'Syntax:  [drive:][path]KORVENTA  [@filespec]  [/H | /Q | /V]' <<<"$help"; then
  echo "test.sh: installed korventa /H gave exit code $rc and:" >&2
  echo "$help" >&2
  exit 1
fi
rc=0
help="$("$stage/bin/quendril")" || rc=$?
if [ "$rc" -ne 1 ] || ! grep -qF 'Syntax:  QUENDRIL  filespec [/s] [/q]' <<<"$help"; then
  echo "test.sh: installed quendril without arguments gave exit code $rc and:" >&2
  echo "$help" >&2
  exit 1
fi
echo "test.sh: installed programs answer with their help screens"
