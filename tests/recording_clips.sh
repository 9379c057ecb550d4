#!/usr/bin/env bash
# Recordings of part of a run, several to a run, and the video settings:
#   recording_clips.sh LITTLEINTRO
# A clip holds exactly the frames of the whole run's recording at its reads; a run
# stopped by --max-reads keeps what it recorded and says where it was cut; a clip the
# run never reaches is missing, and said so. Videos need ffmpeg (skipped without).
set -u
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
frames() { ffmpeg -v error -i "$1" -pix_fmt rgb24 -f framemd5 - | grep -v '^#' | cut -d, -f6; }
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"; }

# The first routine, never left: every read is one frame at 70.086 a second.
flowing=(--clock 00:00 --keys 5=39,6=B9 --max-reads 1000)
if command -v ffmpeg >/dev/null; then
  "$bin" --headless "${flowing[@]}" --record whole.mkv --record 200-900:clip.mkv --record 990-:tail.mkv 2>err.txt
  status=$?
  [ "$status" -eq 3 ] || fail "a run stopped at --max-reads exited $status, not 3"
  frames whole.mkv >whole.md5
  frames clip.mkv >clip.md5
  [ "$(wc -l <whole.md5)" -eq 1000 ] || fail "the whole run has $(wc -l <whole.md5) frames, not 1000"
  sed -n 200,900p whole.md5 | cmp -s - clip.md5 || fail "clip.mkv is not frames 200 to 900 of whole.mkv"
  sed -n 990,1000p whole.md5 | cmp -s - <(frames tail.mkv) || fail "tail.mkv is not frames 990 to 1000 of whole.mkv"
  grep -qF "recorded whole.mkv, reads 1 to 1000: the run was stopped there" err.txt ||
    fail "the cut recording was not told: $(cat err.txt)"

  # The settings: size, frame rate and codec as asked; the lossless H.264 is exact.
  short=(--clock 00:00 --keys 5=39,6=B9 --max-reads 60)
  "$bin" --headless "${short[@]}" --record-scale 3 --record-fps 30 --record scaled.mkv \
    --record-quality lossless --record exact.mp4 2>/dev/null
  [ "$(probe scaled.mkv width,height,r_frame_rate)" = "1920,1440,30/1" ] ||
    fail "--record-scale 3 --record-fps 30 gave $(probe scaled.mkv width,height,r_frame_rate)"
  cmp -s <(frames scaled.mkv) <(frames exact.mp4) ||
    fail "the lossless .mp4 differs from the lossless .mkv"
  "$bin" --headless "${short[@]}" --record small.mp4 --record small.webm 2>/dev/null
  for file in small.mp4:1280,960,yuv420p small.webm:1280,960,yuv420p; do
    got=$(probe "${file%%:*}" width,height,pix_fmt)
    [ "$got" = "${file#*:}" ] || fail "${file%%:*} is $got, not ${file#*:}"
  done
else
  echo "skip: videos: no ffmpeg"
fi

# A GIF clip, and one the run never reaches: that file is missing and the run says so.
if ! "$bin" --headless --max-reads 1 --record probe.gif 2>&1 | grep -q "no GIF recorder"; then
  script=(--clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01)
  "$bin" --headless "${script[@]}" --record 10-30:part.gif --record 200-300:never.gif 2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "a run that never reached a clip exited $status, not 1"
  [ -s part.gif ] || fail "part.gif was not made"
  [ -e never.gif ] && fail "never.gif was made"
  grep -qF "never.gif not recorded: the run ended at read 125, before read 200" err.txt ||
    fail "the missing clip was not told: $(cat err.txt)"
  "$bin" --headless --keys 5=39 --max-reads 100 --record cut.gif 2>/dev/null
  [ $? -eq 3 ] && [ -s cut.gif ] || fail "a GIF of a run stopped at --max-reads was not kept"
fi

if [ "$failures" -eq 0 ]; then echo "recording clips: all passed"; else echo "recording clips: $failures failed"; fi
[ "$failures" -eq 0 ]
