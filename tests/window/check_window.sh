#!/bin/sh
# The window under Xvfb, scaling on the CPU and through SDL's renderer, driven by a
# script through all three phases: it must end by itself with status 0, its dumps
# must equal the headless run's, and the pixels it presents must be the scaled
# picture (each source pixel's centre in the window has the colour of the headless
# snapshot's pixel).
#
#   tests/window/check_window.sh build/src/host/littleintro
#
# Then the faults of the display: no display at all, a --scale larger than the
# desktop, and a close at a very slow pace.
#
# Needs xvfb-run (package xvfb), ImageMagick (compare, convert), xdotool and python3.
set -eu
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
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
    # shellcheck disable=SC2086
    timeout 60 xvfb-run -a -s "-screen 0 1920x1440x24" \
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

# No display (none named, or one with no server): one line that suggests --headless,
# and status 2, at once. A driver that shows nothing runs only when named.
for display in none :59999; do
    status=0
    if [ "$display" = none ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$program" 2>err.txt || status=$?
    else
        env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$display timeout 10 "$program" 2>err.txt || status=$?
    fi
    if [ "$status" -ne 2 ] || [ "$(wc -l <err.txt)" -ne 1 ] || ! grep -q -- "--headless" err.txt; then
        echo "FAIL: with display $display: status $status, said: $(cat err.txt)" >&2
        failed=1
    fi
done
# Under the sanitizers too, with the leaks looked for: the libraries SDL loads for
# the driver stay loaded to the end in that build, so that what they keep is theirs.
for driver in offscreen dummy; do
    status=0
    env -u DISPLAY SDL_VIDEODRIVER=$driver timeout 10 "$program" --max-reads 5 2>err.txt || status=$?
    if [ "$status" -ne 3 ]; then
        echo "FAIL: SDL_VIDEODRIVER=$driver, asked for, did not run: status $status, $(cat err.txt)" >&2
        failed=1
    fi
done
# A whole run in the offscreen window: a script, a GIF, the window's pixels, and the
# largest window smoothed all the way; it ends with status 0 (no leak reported).
for args in "--record off.gif --capture-presented 30:off.png" "--scale 8 --filter linear"; do
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY SDL_VIDEODRIVER=offscreen timeout 120 "$program" --clock 00:00 \
        --keys 5=39,6=B9,20=01,25=81,125=01 $args 2>err.txt || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the offscreen window with $args: status $status, $(grep -m 3 -e ERROR -e 'leak of' err.txt)" >&2
        failed=1
    fi
done

# A headless run never loads SDL: the window is a module littleintro loads to open
# one. Without the module, asking for a window is refused in one line, status 2.
if LD_DEBUG=libs "$program" --headless --max-reads 1 2>&1 | grep -q 'libSDL2'; then
    echo "FAIL: a headless run loaded SDL" >&2
    failed=1
fi
mkdir alone
cp "$program" alone/
status=0
env -u SDL_VIDEODRIVER timeout 10 alone/littleintro --max-reads 1 2>err.txt || status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l <err.txt)" -ne 1 ] || ! grep -q "cannot open a window: .*littleintro-window.so" err.txt; then
    echo "FAIL: without the window's module: status $status, said: $(cat err.txt)" >&2
    failed=1
fi

# With no graphics device (as here, under Xvfb on a machine without one), the
# automatic choice scales on the CPU without starting an OpenGL renderer first.
if [ ! -e /dev/dri ] && [ ! -e /dev/nvidia0 ]; then
    status=0
    timeout 60 xvfb-run -a "$program" --max-reads 5 --pace-report 2>err.txt || status=$?
    if [ "$status" -ne 3 ] || ! grep -q "scaled by cpu (window surface; renderer: none tried" err.txt; then
        echo "FAIL: --renderer auto with no graphics device: status $status, $(cat err.txt)" >&2
        failed=1
    fi
fi

# --scale 3 on a 1280x1024 desktop: a note, and the largest window that fits, 2x.
status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --scale 3 --max-reads 5 --capture-presented 4:clamped.png 2>err.txt || status=$?
if [ "$status" -ne 3 ] || ! grep -q "larger than the desktop's 1280×1024: opening 1280×960" err.txt ||
    [ "$(identify -format '%wx%h' clamped.png 2>/dev/null)" != "1280x960" ]; then
    echo "FAIL: --scale 3 on 1280x1024: status $status, $(cat err.txt)" >&2
    failed=1
fi

# At --fps 0.01 a tick is 100 s; closing the window (as a window manager's close
# button does) must end the run at once with status 0, and SIGTERM at once with 143.
for how in close:0 SIGTERM:143; do
    status=0
    # shellcheck disable=SC2016
    timeout 60 xvfb-run -a sh -c '
        "$1" --fps 0.01 2>/dev/null &
        pid=$!
        id=$(timeout 10 xdotool search --sync --name "^littleintro" 2>/dev/null | head -n 1)
        [ -n "$id" ] || exit 10
        sleep 0.5
        start=$(date +%s%N)
        if [ "$3" = close ]; then python3 "$2" "$id" || exit 11; else kill -TERM "$pid"; fi
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq "$4" ] || exit 12
        echo $(( ($(date +%s%N) - start) / 1000000 )) >ended-after-ms
    ' sh "$program" "$here/close_window.py" "${how%%:*}" "${how##*:}" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: ending the window by ${how%%:*} at --fps 0.01 failed (step $status)" >&2
        failed=1
    elif [ "$(cat ended-after-ms)" -ge 1000 ]; then
        echo "FAIL: at --fps 0.01 the run ended $(cat ended-after-ms) ms after the ${how%%:*}" >&2
        failed=1
    fi
done
# At --fps 2 a tick is half a second: a quick SPACE (its press and release well
# within one tick, as xdotool sends them) must still take the title on to the
# first routine, whose raw memory is 64,000 bytes, not the title's 4,000.
status=0
# shellcheck disable=SC2016
timeout 60 xvfb-run -a sh -c '
    "$1" --fps 2 --clock 00:00 --max-reads 14 --dump 14:tapped.raw 2>/dev/null &
    pid=$!
    id=$(timeout 10 xdotool search --sync --name "^littleintro" 2>/dev/null | head -n 1)
    [ -n "$id" ] || exit 10
    sleep 1
    xdotool windowfocus --sync "$id" key space || exit 11
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 3 ] || exit 12
' sh "$program" || status=$?
if [ "$status" -ne 0 ] || [ "$(wc -c <tapped.raw 2>/dev/null)" != 64000 ]; then
    echo "FAIL: a quick SPACE at --fps 2 did not leave the title (step $status, $(wc -c <tapped.raw 2>/dev/null) bytes dumped)" >&2
    failed=1
fi

[ "$failed" -eq 0 ] && echo "window: no display refused, --scale made to fit, closed or stopped at once at a slow pace, a quick key seen"
exit "$failed"
