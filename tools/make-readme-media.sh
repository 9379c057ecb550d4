#!/bin/sh
# Remakes the README's pictures in docs/media, all drawn by the program itself:
# a still of each phase (title.png, semi-fractal.png, real-plane.png) and a short
# animated GIF of a run through all three (intro.gif, kept under 2.5 MB).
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
"$program" --headless --clock 12:34 \
    --keys 106=39,110=B9,170=39,174=B9,240=01,245=81,365=01 \
    --snapshot 100:"$media/title.png" \
    --snapshot 165:"$media/semi-fractal.png" \
    --snapshot 360:"$media/real-plane.png" \
    --record "$media/intro.gif"

size=$(wc -c < "$media/intro.gif")
echo "docs/media/intro.gif: $size bytes"
if [ "$size" -ge 2500000 ]; then
    echo "intro.gif has grown past 2.5 MB; shorten the run" >&2
    exit 1
fi
