#!/usr/bin/env bash
# Builds and runs every test in three steps, and ends with one summary line
# counted over all of them:
#   1. the normal build (build/) and its test suite;
#   2. the same suite under AddressSanitizer and UBSan (build-asan/);
#   3. a staged `cmake --install` whose programs must answer with their help.
# The last line of the output is "N passed, N failed" (", N skipped" added
# when tests were skipped); the exit code is 0 only when nothing failed.
#
# Missing build and test packages are installed first (see
# scripts/install-test-deps.sh, which holds the lists). Samba, for QUENDRIL's
# interoperability test, only with KORVENTA_TEST_SAMBA=1 (as .ci/run does);
# without it that test is skipped unless Samba is already there.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
passed=0
failed=0
skipped=0
skip_notes=()

summary() {
  local line="$passed passed, $failed failed"
  [ "$skipped" -gt 0 ] && line+=", $skipped skipped"
  for note in "${skip_notes[@]}"; do echo "$note"; done
  echo "$line"
}

# Adds the results of a ctest run (its JUnit file) to the counts and keeps a
# note with the reason of every skipped test.
count_junit() {
  local junit="$1" what="$2" n
  if [ ! -s "$junit" ]; then
    echo "test.sh: $what: ctest wrote no results" >&2
    failed=$((failed + 1))
    return
  fi
  n=$(grep -c '<testcase .*status="run"' "$junit"); passed=$((passed + n))
  n=$(grep -c '<testcase .*status="fail"' "$junit"); failed=$((failed + n))
  n=$(grep -c '<testcase .*status="\(skipped\|notrun\|disabled\)"' "$junit"); skipped=$((skipped + n))
  # Each skipped test with its reason: a script's "SKIPPED: reason" line, or
  # the line after GoogleTest's "file:line: Skipped".
  while IFS= read -r name; do
    local reason
    reason=$(awk -v name="$name" '
        index($0, "<testcase name=\"" name "\"") { inside = 1; next }
        !inside { next }
        /<\/testcase>/ { exit }
        after { print; exit }
        /: Skipped$/ { after = 1; next }
        /SKIPPED: / { sub(/.*SKIPPED: /, ""); print; exit }' "$junit")
    skip_notes+=("test.sh: skipped ($what): $name${reason:+: $reason}")
  done < <(sed -n 's/.*<testcase name="\([^"]*\)".*status="\(skipped\|notrun\|disabled\)".*/\1/p' "$junit")
}

# Configures and builds one tree, then runs its suite; a build that fails
# counts as one failure and its suite does not run.
build_and_test() {
  local dir="$1" what="$2"
  shift 2
  local -a configure=("$@")
  if ! cmake -S . -B "$dir" "${configure[@]}" || ! cmake --build "$dir" -j"$jobs"; then
    echo "test.sh: $what: the build failed" >&2
    failed=$((failed + 1))
    return 1
  fi
  local junit="$PWD/$dir/ctest-results.xml"
  rm -f "$junit"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --output-junit "$junit"
  count_junit "$junit" "$what"
}

# The installed programs: every file in place, and both help screens.
stage=""
trap 'rm -rf "${stage:-}"' EXIT
install_check() {
  local rc help f missing=0
  stage="$(mktemp -d)"
  if ! cmake --install build --prefix "$stage" >/dev/null; then
    echo "test.sh: cmake --install failed" >&2
    failed=$((failed + 1))
    return
  fi
  for f in bin/korventa bin/korventa16 bin/quendril share/man/man1/korventa.1.gz \
           share/man/man1/korventa16.1.gz share/man/man1/quendril.1.gz \
           share/doc/korventa/manual.md share/doc/korventa/README.md \
           share/doc/korventa/LICENSE share/doc/korventa/copyright \
           share/doc/korventa/changelog.gz share/korventa/KORVENTA.CFG; do
    [ -e "$stage/$f" ] || { echo "test.sh: $f was not installed" >&2; missing=1; }
  done
  if [ $missing = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

  rc=0
  help="$("$stage/bin/korventa" /H)" || rc=$?
  if [ "$rc" -eq 1 ] && grep -qF 'Syntax:  [drive:][path]KORVENTA  [@filespec]  [/H | /Q | /V]' <<<"$help"; then
    passed=$((passed + 1))
  else
    echo "test.sh: installed korventa /H gave exit code $rc and:" >&2
    echo "$help" >&2
    failed=$((failed + 1))
  fi
  rc=0
  help="$("$stage/bin/quendril")" || rc=$?
  if [ "$rc" -eq 1 ] && grep -qF 'Syntax:  QUENDRIL  filespec [/s] [/q]' <<<"$help"; then
    passed=$((passed + 1))
  else
    echo "test.sh: installed quendril without arguments gave exit code $rc and:" >&2
    echo "$help" >&2
    failed=$((failed + 1))
  fi
  echo "test.sh: install check done"
}

if ! scripts/install-test-deps.sh; then
  echo "test.sh: packages needed to build and test are missing (see above)" >&2
  failed=$((failed + 1))
  summary
  exit 1
fi
if [ "${KORVENTA_TEST_SAMBA:-0}" != 1 ] && ! command -v smbclient >/dev/null 2>&1; then
  echo "test.sh: Samba is not installed and not asked for (KORVENTA_TEST_SAMBA=1 installs it);" \
       "the Samba interoperability test will be skipped"
fi

# 1. The normal build.
normal_ok=1
build_and_test build "normal build" -DKORVENTA_WERROR=ON || normal_ok=0

# 2. The same suite under AddressSanitizer and UBSan (leaks included). Debug
# keeps the build quick and spares GCC's optimiser false alarms under -Werror.
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test build-asan "sanitizer build" \
    -DCMAKE_BUILD_TYPE=Debug -DKORVENTA_SANITIZE=ON -DKORVENTA_WERROR=ON

# 3. Install into a staging directory and run the installed programs' help.
if [ $normal_ok = 1 ]; then
  install_check
else
  echo "test.sh: install check not run: the normal build failed" >&2
fi

summary
[ "$failed" -eq 0 ]
