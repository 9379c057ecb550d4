#!/usr/bin/env bash
# The table of recordings to share: for the --demo run, each format and setting's
# size, the time the whole run takes to record it (wall clock, littleintro and
# ffmpeg together), and its SSIM against the lossless .mkv of the same run at the
# same size and frame rate (ffmpeg's ssim filter, frame by frame; the reference is
# converted to the video's pixel format by ffmpeg).
#
#   tools/recording_sizes.sh PROGRAM [SETTING...]
#
# A SETTING is a file name and the options for it, as "x.mp4" or
# "x.mp4 --record-quality high" (the defaults: every format at every quality). Run
# it in an empty folder: the recordings stay there. Figures, never asserted.
set -eu
bin=$(realpath "$1")
shift
settings=("$@")
[ ${#settings[@]} -gt 0 ] || settings=("demo.gif" "demo.mkv"
  "share.mp4" "high.mp4 --record-quality high" "lossless.mp4 --record-quality lossless"
  "share.webm" "high.webm --record-quality high"
  "share1.mp4 --record-scale 1" "share70.mp4 --record-fps 70.086")
run=(--headless --clock 00:00 --demo)

# The scale and frame rate a file is made at, as littleintro reports them through ffprobe.
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"; }
ssim() {
  ffmpeg -i "$1" -i "$2" -lavfi "[0:v]settb=1/1000,setpts=N*20[a];[1:v]settb=1/1000,setpts=N*20[b];[a][b]ssim" \
    -f null - 2>&1 | grep -o 'All:[0-9.]*' | tail -1 | cut -d: -f2
}

printf '| file | options | size | recording time | SSIM |\n|---|---|---|---|---|\n'
for setting in "${settings[@]}"; do
  read -r -a words <<<"$setting"
  file=${words[0]}
  options=("${words[@]:1}")
  start=$(date +%s.%N)
  "$bin" "${run[@]}" "${options[@]}" --record "$file" 2>/dev/null
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  megabytes=$(echo "$(stat -c %s "$file") / 1000000" | bc -l)
  quality=exact
  case $file in
  *.mp4 | *.webm)
    width=$(probe "$file" width)
    rate=$(probe "$file" r_frame_rate)
    reference="reference-$width-${rate%%/*}.mkv"
    [ -e "$reference" ] || "$bin" "${run[@]}" --record-scale $((width / 640)) --record-fps "$(echo "$rate" | bc -l)" \
      --record "$reference" 2>/dev/null
    quality=$(ssim "$file" "$reference")
    ;;
  esac
  printf '| %s | %s | %.1f MB | %.1f s | %s |\n' "$file" "${options[*]:-}" "$megabytes" "$seconds" "$quality"
done
