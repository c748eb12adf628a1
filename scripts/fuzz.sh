#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz and runs each for SECONDS,
# two at a time. Without target names every target in fuzz/ runs.
#
#   scripts/fuzz.sh 600                      every target, 10 minutes each
#   scripts/fuzz.sh 60 wrap_fuzz avatar_fuzz
#
# Each target starts from a writable copy of fuzz/corpus/<target>/ in
# build-fuzz/corpus/<target>/ (kept between runs, so coverage grows); logs go
# to build-fuzz/logs/<target>.log and crash inputs to build-fuzz/findings/.
# Exit status: 0 when every target ran clean, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [target...]" >&2
  exit 2
fi
seconds="$1"
shift

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVENTA_FUZZ=ON >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in fuzz/*_fuzz.cc; do
    targets+=("$(basename "$f" .cc)")
  done
fi
cmake --build "$build" -j2 --target "${targets[@]}"

mkdir -p "$build/logs" "$build/findings"
run_one() {
  local t="$1" corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$t" ] && cp -n "fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
  local dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  if "$build/fuzz/$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" >"$build/logs/$t.log" 2>&1; then
    echo "$t: clean, $(grep -m1 'stat::number_of_executed_units' "$build/logs/$t.log" |
      awk '{print $2}') runs in ${seconds}s"
  else
    echo "$t: FAILED, see $build/logs/$t.log and $build/findings/" >&2
    return 1
  fi
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -eq 2 ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for p in "${pids[@]}"; do
  wait "$p" || status=1
done
exit "$status"
