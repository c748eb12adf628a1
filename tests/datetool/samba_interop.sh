#!/usr/bin/env bash
# Creation dates shared with a real Samba server.
#
#   samba_interop.sh QUENDRIL-BINARY
#
# Starts a private smbd on a loopback port with its own configuration and
# share in a temporary directory, then checks both directions:
#   1. a creation date set by QUENDRIL is the create_time `smbclient allinfo`
#      reports (and survives smbd rewriting the attribute);
#   2. a creation date set over SMB (`smbclient utimes`) is the one QUENDRIL
#      shows.
# Stops exactly the smbd it started. Exits 77 (skipped) when smbd or
# smbclient is missing or when not run as root (smbd needs root to serve a
# guest share). QUENDRIL_SMB_PORT chooses the first port tried (14450).
set -u

QUENDRIL=${1:?usage: samba_interop.sh QUENDRIL-BINARY}
SKIP=77

skip() { echo "SKIPPED: $*"; exit "$SKIP"; }
fail() { echo "FAILED: $*"; FAILED=1; }

command -v smbd >/dev/null 2>&1 || [ -x /usr/sbin/smbd ] || skip "smbd is not installed (KORVENTA_TEST_SAMBA=1 scripts/test.sh installs it)"
command -v smbclient >/dev/null 2>&1 || skip "smbclient is not installed (KORVENTA_TEST_SAMBA=1 scripts/test.sh installs it)"
[ "$(id -u)" = 0 ] || skip "smbd needs root to serve a guest share"
[ -x "$QUENDRIL" ] || { echo "FAILED: $QUENDRIL is not built"; exit 1; }
SMBD=$(command -v smbd || echo /usr/sbin/smbd)

export TZ=UTC OS2_COUNTRY=MDY/:12
FAILED=0
T=$(mktemp -d "${TMPDIR:-/tmp}/quendril-samba.XXXXXX")
chmod 755 "$T"   # the guest account must reach the share
SMBD_PID=

cleanup() {
  if [ -n "$SMBD_PID" ]; then
    local helpers
    helpers=$(pgrep -P "$SMBD_PID" 2>/dev/null || true)
    kill "$SMBD_PID" 2>/dev/null
    wait "$SMBD_PID" 2>/dev/null
    # smbd's own helper processes end with it; make sure they did.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      local alive=
      for h in $helpers; do kill -0 "$h" 2>/dev/null && alive="$alive $h"; done
      [ -z "$alive" ] && break
      sleep 0.5
    done
    for h in ${alive:-}; do kill "$h" 2>/dev/null; done
  fi
  rm -rf "$T"
}
trap cleanup EXIT

# A free loopback port.
PORT=${QUENDRIL_SMB_PORT:-14450}
for _ in $(seq 1 20); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null || break
  PORT=$((PORT + 1))
done

mkdir -p "$T"/run/{lock,state,cache,private,pid,ncalrpc} "$T/share"
chmod 777 "$T/share"
cat > "$T/smb.conf" <<EOF
[global]
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = $PORT
  disable netbios = yes
  lock directory = $T/run/lock
  state directory = $T/run/state
  cache directory = $T/run/cache
  private dir = $T/run/private
  pid directory = $T/run/pid
  ncalrpc dir = $T/run/ncalrpc
  map to guest = Bad User
  guest account = nobody
  load printers = no
  disable spoolss = yes
[share]
  path = $T/share
  read only = no
  guest ok = yes
  store dos attributes = yes
EOF

# smbd makes its own process group: when it ends it signals its whole group,
# which must not include this script or its caller.
"$SMBD" -s "$T/smb.conf" -F --debug-stdout > "$T/run/smbd.out" 2>&1 &
SMBD_PID=$!

smb() { smbclient "//127.0.0.1/share" -p "$PORT" -N -s "$T/smb.conf" -c "$1" 2>&1; }

ready=
for _ in $(seq 1 40); do
  kill -0 "$SMBD_PID" 2>/dev/null || break
  if smb 'ls' >/dev/null 2>&1; then ready=1; break; fi
  sleep 0.25
done
if [ -z "$ready" ]; then
  echo "FAILED: smbd did not start on 127.0.0.1:$PORT"
  cat "$T/run/smbd.out"
  exit 1
fi

# allinfo's create_time line for a file, e.g. "Fri Jul  4 12:34:56 2003 UTC".
create_time() { smb "allinfo $1" | sed -n 's/^create_time: *//p'; }
# QUENDRIL's line for a file, cut to the creation date and time.
quendril_c() { "$QUENDRIL" "$T/share/$1" | sed -n 's/^.\{13\}  C:\(.*\)  A:.*/\1/p'; }

# --- 1. QUENDRIL sets, Samba reads ----------------------------------------
echo data > "$T/share/A.ZIP"
chmod 666 "$T/share/A.ZIP"
touch -d @1057322096 "$T/share/A.ZIP"   # written 2003-07-04 12:34:56 UTC
# Start from another creation date, set over SMB (smbd stores its own form).
smb 'utimes A.ZIP 2010:01:02-03:04:06 -1 -1 -1' >/dev/null
before=$(create_time A.ZIP)
[ "$before" = "Sat Jan  2 03:04:06 2010 UTC" ] || fail "smbclient utimes did not take: '$before'"
want="Fri Jul  4 12:34:56 2003 UTC"
out=$("$QUENDRIL" "$T/share/A.ZIP" /s)
echo "quendril: $out"
case $out in *failed*) fail "QUENDRIL could not set A.ZIP: $out" ;; esac
got=$(create_time A.ZIP)
[ "$got" = "$want" ] || fail "smbclient allinfo shows create_time '$got', want '$want'"
# smbd rewrites the attribute in its own form when it sets attributes; the
# creation date must survive that (Samba understood every field we wrote).
smb 'setmode A.ZIP +h' >/dev/null
got=$(create_time A.ZIP)
[ "$got" = "$want" ] || fail "after setmode, create_time is '$got', want '$want'"
got=$(quendril_c A.ZIP)
[ "$got" = " 7/04/103 12:34:56p" ] || fail "QUENDRIL shows '$got' for A.ZIP after smbd rewrote it"

# --- 2. Samba sets, QUENDRIL reads ----------------------------------------
echo data > "$T/upload"
smb "put $T/upload B.ZIP; utimes B.ZIP 1999:12:31-23:59:58 -1 -1 -1" >/dev/null
got=$(create_time B.ZIP)
[ "$got" = "Fri Dec 31 23:59:58 1999 UTC" ] || fail "smbclient utimes did not take: '$got'"
got=$(quendril_c B.ZIP)
[ "$got" = "12/31/99 11:59:58p" ] || fail "QUENDRIL shows '$got' for B.ZIP, want '12/31/99 11:59:58p'"
echo "quendril: $("$QUENDRIL" "$T/share/B.ZIP")"

if grep -q 'bad ndr decode' "$T/run/smbd.out"; then
  fail "smbd could not decode a user.DOSATTRIB value"
  grep -B2 -A2 'bad ndr decode' "$T/run/smbd.out"
fi

[ "$FAILED" = 0 ] && echo "PASSED: creation dates agree with Samba (127.0.0.1:$PORT)"
exit "$FAILED"
