#!/usr/bin/env bash
# Configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null || [ ! -f /usr/include/gtest/gtest.h ]; then
  apt-get update && apt-get install -y cmake g++ libgtest-dev
fi
# Samba and smbclient for the interoperability test (skipped without them).
if [ "$(id -u)" = 0 ]; then
  scripts/install-test-deps.sh || echo "test.sh: could not install samba; its test will be skipped" >&2
fi
cmake -S . -B build -DKORVENTA_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
