#!/bin/sh
# Remakes the README's pictures in docs/media, all drawn by the program itself:
# a still of each phase (title.png, semi-fractal.png, real-plane.png) and a short
# animated GIF of a run through all three (intro.gif, kept well under 5 MB).
#
#   tools/make-readme-media.sh [path/to/littleintro]
#
# Without a program it builds one in build-media. The run is scripted at the
# default pace, so the GIF plays at the intro's own speed: the title for 1.5 s,
# the first routine for 2 s, the second for 4 s.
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

# Reads at 70.086 Hz (title, first routine) and 59.94 Hz (second routine).
"$program" --headless --clock 12:34 \
    --keys 106=39,110=B9,250=01,255=81,495=01 \
    --snapshot 100:"$media/title.png" \
    --snapshot 245:"$media/semi-fractal.png" \
    --snapshot 490:"$media/real-plane.png" \
    --record "$media/intro.gif"

size=$(wc -c < "$media/intro.gif")
echo "docs/media/intro.gif: $size bytes"
if [ "$size" -ge 4000000 ]; then
    echo "intro.gif has grown past 4 MB; shorten the run" >&2
    exit 1
fi
