#!/usr/bin/env bash
# The flash analyser's table: each phase of the intro recorded losslessly, headless,
# at the VGA's pace, in reduced motion, and at 2, 4 and 12 times the pace (as
# Ctrl+F12 gives), then analysed pixel by pixel and with the light pooled in 8- and
# 16-pixel cells. Each cell of the table is the failing seconds of general and of
# red flashes among the seconds analysed.
#
#   tools/flash_table.sh BUILD [SECONDS] [MM:SS]
#
# BUILD holds src/host/littleintro and tools/flash/flashcheck; SECONDS (default 60)
# is the length of each routine's stretch; MM:SS the clock that seeds the second
# routine (default 00:00). Run it in an empty folder with a few GB free: the 12×
# recordings hold every read.
set -eu
build=$(realpath "$1")
seconds=${2:-60}
clock=${3:-00:00}
program=$build/src/host/littleintro
check=$build/tools/flash/flashcheck

# fps_for PACE MODE-REFRESH: the --fps for a pace, empty for the VGA's own.
fps_for() {
  case $1 in
  normal | reduced) echo "" ;;
  *x) awk -v m="${1%x}" -v r="$2" 'BEGIN { printf "%.4f", m * r }' ;;
  esac
}
# figures RECORDING FROM TO BLOCK: "general/red failing of seconds".
figures() {
  local out
  out=$("$check" --block "$4" --from "$2" --to "$3" "$1" || true)
  awk '/^general/ { g = $3; n = $5 } /^red/ { r = $3 } END { printf "%s/%s of %s", g, r, n }' <<<"$out"
}

echo "| phase | pace | per pixel | 8-pixel cells | 16-pixel cells |"
echo "|---|---|---|---|---|"
for pace in normal reduced 2x 4x 12x; do
  motion=()
  [ "$pace" = reduced ] && motion=(--reduced-motion)
  # The title for 2 s and the first routine for SECONDS, at the pace of mode 13h
  # (the recording's own rate is the pace it starts at: every read is a frame).
  fps=$(fps_for "$pace" 70.086)
  rate=${fps:-70.086}
  title_reads=$(awk -v r="$rate" 'BEGIN { printf "%d", 2 * r }')
  esc=$(awk -v t="$title_reads" -v r="$rate" -v s="$seconds" 'BEGIN { printf "%d", t + 2 + (s + 1) * r }')
  "$program" --headless --clock "$clock" ${fps:+--fps "$fps"} "${motion[@]}" \
    --keys "$title_reads=39,$((title_reads + 1))=B9,$esc=01,$((esc + 1))=81,$((esc + 3))=01" \
    --max-reads $((esc + 10)) --record first.mkv 2>/dev/null
  for phase in title first; do
    if [ "$phase" = title ]; then from=0.1 to=1.9; else from=2.5 to=$((seconds + 2)).5; fi
    echo "| $phase | $pace | $(figures first.mkv $from $to 1) | $(figures first.mkv $from $to 8) | $(figures first.mkv $from $to 16) |"
  done
  rm -f first.mkv
  # The second routine for SECONDS, at the pace of mode 12h.
  fps=$(fps_for "$pace" 59.94)
  reads=$(awk -v s="$seconds" -v p="$pace" -v f="${fps:-59.94}" 'BEGIN { r = p == "reduced" ? 5 : f; printf "%d", (s + 1) * r }')
  "$program" --headless --clock "$clock" ${fps:+--fps "$fps"} "${motion[@]}" \
    --keys "2=39,3=B9,4=01,5=81,$((reads + 6))=01" --max-reads $((reads + 20)) --record second.mkv 2>/dev/null
  echo "| second | $pace | $(figures second.mkv 0.5 $((seconds)).5 1) | $(figures second.mkv 0.5 $((seconds)).5 8) | $(figures second.mkv 0.5 $((seconds)).5 16) |"
  rm -f second.mkv
done
