#!/bin/sh
# The window under Xvfb, scaling on the CPU and through SDL's renderer, driven by a
# script through all three phases: it must end by itself with status 0, its dumps
# must equal the headless run's, and the pixels it presents must be the scaled
# picture (each source pixel's centre in the window has the colour of the headless
# snapshot's pixel).
#
#   tests/window/check_window.sh build/src/host/littleintro
#
# Needs xvfb-run (package xvfb) and ImageMagick (compare, convert).
set -eu
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

keys=5=39,6=B9,20=01,25=81,125=01
reads="3 19 124"  # the title, the first routine, the second
captures=""
for r in $reads; do
    captures="$captures --dump $r:$r.raw --snapshot $r:$r.png"
done

# shellcheck disable=SC2086
"$program" --headless --clock 00:00 --keys $keys $captures
presented=""
for r in $reads; do presented="$presented --capture-presented $r:shown-$r.png"; done

# Both ways of scaling: the CPU's scaler into the window surface, and SDL's renderer
# (here on Mesa's software rasteriser, forced, as a GPU would run it).
failed=0
for renderer in cpu gpu; do
    mkdir "$renderer"
    cd "$renderer"
    # A 1920x1440 window: every mode is at least twice across and down, so every
    # source pixel has a solid centre.
    status=0
    # Mesa's OpenGL driver keeps allocations that a sanitized build would report as
    # leaks, and they cannot be told from ours: no leak check on the GPU's path.
    leaks=""
    [ "$renderer" = gpu ] && leaks=":detect_leaks=0"
    # shellcheck disable=SC2086
    LSAN_OPTIONS="${LSAN_OPTIONS:-}$leaks" timeout 60 xvfb-run -a -s "-screen 0 1920x1440x24" \
        "$program" --renderer "$renderer" --scale 3 --clock 00:00 --keys $keys $captures $presented || status=$?
    cd ..
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the window ($renderer) ended with status $status" >&2
        failed=1
        continue
    fi
    for r in $reads; do
        if ! cmp -s "$r.raw" "$renderer/$r.raw"; then echo "FAIL: $renderer: dump at read $r differs" >&2; failed=1; fi
        if ! cmp -s "$r.png" "$renderer/$r.png"; then echo "FAIL: $renderer: snapshot at read $r differs" >&2; failed=1; fi
        size=$(identify -format '%wx%h' "$r.png")
        # Sample the window at the centres of the source pixels, back to the source size.
        convert "$renderer/shown-$r.png" -sample "$size!" "sampled-$r.png"
        differing=$(compare -metric AE "$r.png" "sampled-$r.png" null: 2>&1 || true)
        if [ "$differing" != "0" ]; then
            echo "FAIL: $renderer: at read $r, $differing of the window's pixel centres differ from the picture" >&2
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] && echo "window, cpu and gpu: ends by itself, dumps and snapshots equal, pixels scaled right"
exit "$failed"
