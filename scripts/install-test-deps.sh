#!/usr/bin/env bash
# Installs what the optional tests need and is missing: Debian's samba
# (smbd) and smbclient, for QUENDRIL's Samba test, and strace, which the
# test of two overlapping KORVENTA runs uses to hold them in step.
# Run as root on a Debian or Ubuntu system; does nothing when both exist.
set -euo pipefail

missing=()
{ command -v smbd >/dev/null 2>&1 || [ -x /usr/sbin/smbd ]; } || missing+=(samba)
command -v smbclient >/dev/null 2>&1 || missing+=(smbclient)
command -v strace >/dev/null 2>&1 || missing+=(strace)
if [ ${#missing[@]} -eq 0 ]; then
  echo "samba, smbclient and strace are installed"
  exit 0
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-test-deps: no apt-get; please install: ${missing[*]}" >&2
  exit 1
fi
SUDO=
[ "$(id -u)" = 0 ] || SUDO=sudo
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
