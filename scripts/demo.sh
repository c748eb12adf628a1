#!/usr/bin/env bash
# Builds the programs, lays out the sample BBS and runs KORVENTA over it.
# The lists end up in build/demo/lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh --build   # the build packages when missing
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target korventa korventa16 quendril mkbbs

demo="$PWD/build/demo"
rm -rf "$demo"
mkdir -p "$demo/bbs" "$demo/lists"
build/bin/mkbbs sample "$demo/bbs"
cp data/sample/KORVENTA.CFG "$demo/bbs/MAX/KORVENTA.CFG"
# The BBS list frames itself with the header and trailer of the current
# directory; the IPF sources name the bitmap KORVENTA.BMP beside them.
cp "$demo/bbs/MAX/MISC/KORVENTA.HDR" "$demo/bbs/MAX/MISC/KORVENTA.TRL" "$demo/lists/"
if [ -f data/KORVENTA.BMP ]; then cp data/KORVENTA.BMP "$demo/lists/"; fi

cd "$demo/lists"
export OS2_DRIVE_C="$demo/bbs"
status=0
"$OLDPWD/build/bin/korventa" '@C:\MAX\KORVENTA.CFG' || status=$?

echo
echo "KORVENTA ended with exit code $status."
echo "The sample BBS is in   $demo/bbs   (drive C:)"
echo "The lists are in       $demo/lists"
ls -l "$demo/lists"
echo
echo "Lists are written in code page 437. To read one on a UTF-8 terminal:"
echo "  iconv -f CP437 -t UTF-8 '$demo/lists/KORVENTA.A~N' | less"
exit "$status"
