#!/bin/sh
# Remakes the README's pictures in docs/media, all drawn by the program itself:
# a still of each phase (title.png, semi-fractal.png, real-plane.png) at 4:3, the
# sizes of the window's Ctrl+F5 screenshots, and a short animated GIF of a run
# through all three (intro.gif, kept under 2.5 MB). Needs ImageMagick.
#
#   tools/make-readme-media.sh [path/to/littleintro]
#
# Without a program it builds one in build-media. The run is scripted at the
# default pace, so the GIF plays at the intro's own speed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
if [ -z "$program" ]; then
    cmake -S "$root" -B "$root/build-media" -G Ninja -DLITTLEINTRO_TESTS=OFF -DLITTLEINTRO_BENCH=OFF >/dev/null
    cmake --build "$root/build-media" --target littleintro
    program="$root/build-media/src/host/littleintro"
fi
media="$root/docs/media"
mkdir -p "$media"

# Reads at 70.086 Hz (title, first routine) and 59.94 Hz (second routine): the
# title for 1.5 s, the first routine flowing for 0.9 s and frozen for 1 s (a
# frozen picture settles and then costs the GIF nothing), the second for 2 s.
stills=$(mktemp -d)
trap 'rm -rf "$stills"' EXIT
"$program" --headless --clock 12:34 \
    --keys 106=39,110=B9,170=39,174=B9,240=01,245=81,365=01 \
    --snapshot 100:"$stills/title.png" \
    --snapshot 165:"$stills/semi-fractal.png" \
    --snapshot 360:"$stills/real-plane.png" \
    --record "$media/intro.gif"

# The snapshots are at the VGA's own sizes; Ctrl+F5 repeats their pixels to 4:3:
# 720x400 to 1440x1080, 320x200 to 1600x1200, 640x480 as it is. Row y of the
# picture is source row y * height / new height, rounded down: ImageMagick's
# sampling point, 1% of a pixel in, rounds down the same (0 would round some whole
# rows, 27 * 400 / 1080 for one, down one row too far).
at_4_3() { convert "$stills/$1" -define sample:offset=1 -sample "$2!" -strip "$media/$1"; }
at_4_3 title.png 1440x1080
at_4_3 semi-fractal.png 1600x1200
at_4_3 real-plane.png 640x480
identify -format '%f: %wx%h, %b\n' "$media/title.png" "$media/semi-fractal.png" "$media/real-plane.png"

size=$(wc -c < "$media/intro.gif")
echo "docs/media/intro.gif: $size bytes"
if [ "$size" -ge 2500000 ]; then
    echo "intro.gif has grown past 2.5 MB; shorten the run" >&2
    exit 1
fi
