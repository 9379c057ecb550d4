#!/bin/sh
# The page's install icons (src/host/web/icon-*.png) are littleintro's own, drawn as
# the menu icons are: the same frame of the first routine, cut by makeicon. If the
# intro's picture or makeicon changes, this fails; the command to draw them again is
# printed.
#
#   tests/web/page_icons.sh build/src/host/littleintro build/makeicon src/host/web
#
# Needs ImageMagick (compare), to compare pixels rather than PNG bytes.
set -eu
program=$1
makeicon=$2
icons=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01 --snapshot "19:$work/frame.png"
"$makeicon" "$work/frame.png" 80 "192:$work/icon-192.png" "512:$work/icon-512.png"
failed=0
for size in 192 512; do
    differing=$(compare -metric AE "$icons/icon-$size.png" "$work/icon-$size.png" null: 2>&1 || true)
    if [ "$differing" != "0" ]; then
        echo "FAIL: $icons/icon-$size.png differs from the program's drawing in $differing pixels; draw it again with" >&2
        echo "  $program --headless --clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01 --snapshot 19:frame.png" >&2
        echo "  $makeicon frame.png 80 $size:$icons/icon-$size.png" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the page's icons are the program's drawing"
exit "$failed"
