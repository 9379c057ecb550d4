#!/usr/bin/env bash
# Short lossless recordings of each phase, headless, checked by the flash analyser:
# at the VGA's pace the title, the first routine and the second pass pixel by
# pixel; in reduced motion they pass with the light pooled in 16-pixel cells too;
# and at 12 times the pace the first routine fails, as it should.
#
#   tests/flash_check.sh build/src/host/littleintro build/tools/flash/flashcheck
#
# Needs ffmpeg (exits 77, skipped, without it).
set -u
program=$(realpath "$1")
check=$(realpath "$2")
command -v ffmpeg >/dev/null || { echo "skip: no ffmpeg"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS RECORDING FROM TO BLOCK WHAT
expect() {
  local status=0
  "$check" --from "$3" --to "$4" --block "$5" "$2" >out.txt 2>&1 || status=$?
  [ "$status" -eq "$1" ] || fail "$6: flashcheck exited $status, not $1: $(cat out.txt)"
}

# The title for a second, the first routine for four (both at 70.086 reads a
# second), the second routine for four (59.94 reads a second, or 5 in reduced motion).
"$program" --headless --clock 00:00 --keys 70=39,71=B9,352=01,353=81,593=01 --record normal.mkv 2>/dev/null ||
  fail "the recording at the VGA's pace failed"
"$program" --headless --clock 00:00 --reduced-motion --keys 70=39,71=B9,352=01,353=81,374=01 \
  --record reduced.mkv 2>/dev/null || fail "the recording in reduced motion failed"
# phase | from | to (seconds of the recording)
for entry in "title|0.1|0.9" "first routine|1.2|5" "second routine|5.2|9"; do
  IFS='|' read -r phase from to <<<"$entry"
  expect 0 normal.mkv "$from" "$to" 1 "the $phase at the VGA's pace, pixel by pixel"
  expect 0 reduced.mkv "$from" "$to" 1 "the $phase in reduced motion, pixel by pixel"
  expect 0 reduced.mkv "$from" "$to" 16 "the $phase in reduced motion, in 16-pixel cells"
done

# 12 times the pace: the first routine's pixels change about 70 times a second.
"$program" --headless --clock 00:00 --fps 841.03 --keys 10=39,11=B9,1300=01,1301=81,1303=01 \
  --record fast.mkv 2>/dev/null || fail "the recording at 12 times the pace failed"
expect 1 fast.mkv 0.1 1.5 1 "the first routine at 12 times the pace"

if [ "$failures" -eq 0 ]; then echo "flash check: all passed"; else echo "flash check: $failures failed"; fi
[ "$failures" -eq 0 ]
