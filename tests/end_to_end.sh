#!/usr/bin/env bash
# The headless runner end to end: exit statuses, messages, and the files it writes.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A whole run through the three phases.
script=(--clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01)
"$bin" --headless "${script[@]}" --snapshot 3:title.png --snapshot 19:semi.png --snapshot 124:real.png \
  --dump 3:title.bin --dump 19:semi.bin --dump 124:real.bin
status=$?
[ "$status" -eq 0 ] || fail "whole run exited $status"
for f in title:4000 semi:64000 real:153600; do
  size=$(stat -c %s "${f%%:*}.bin" 2>/dev/null || echo missing)
  [ "$size" = "${f##*:}" ] || fail "${f%%:*}.bin is $size bytes, not ${f##*:}"
done
for f in title:720x400 semi:320x200 real:640x480; do
  size=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "${f%%:*}.png" 2>/dev/null)
  [ "$size" = "${f##*:}" ] || fail "${f%%:*}.png is $size, not ${f##*:}"
done
ls -a | grep -q '^\.littleintro-' && fail "a temporary file was left behind"

# The same script gives the same bytes.
"$bin" --headless "${script[@]}" --dump 19:again.bin || fail "second run failed"
cmp -s semi.bin again.bin || fail "two runs of one script differ"

# A run that does not end stops at --max-reads with status 3.
"$bin" --headless --keys 5=39 --max-reads 50 2>err.txt
status=$?
[ "$status" -eq 3 ] || fail "unfinished run exited $status, not 3"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "unfinished run did not say so in one line"

# Outputs that are no regular file, and paths the system refuses: a name part over
# 255 bytes, a path over PATH_MAX, a loop of symbolic links.
mkfifo fifo fifo.gif
mknod null c 1 3 2>/dev/null || echo "skip: no device node (mknod needs root)"
ln -s loop loop
long=$(printf 'n%.0s' {1..300})
deep=$(printf 'd/%.0s' {1..2100})x
bad_outputs=(
  "--dump 19:fifo" "--snapshot 19:fifo" "--record fifo.gif"
  "--dump 19:$long" "--snapshot 19:$long.png" "--record $long.gif"
  "--dump 19:$deep" "--snapshot 19:$deep.png" "--record $deep.gif"
  "--dump 19:loop" "--snapshot 19:loop/x.png" "--record loop/x.gif"
)
[ -c null ] && bad_outputs+=("--dump 19:null" "--snapshot 19:null" "--record null")

# Bad input: one line naming the problem, status 2, before anything runs.
bad_inputs=("${bad_outputs[@]}"
  "--no-such-option"
  "--keys 5"
  "--keys 5=39,5=B9"
  "--keys 5=1FF"
  "--clock 61:00"
  "--clock noon"
  "--snapshot 19"
  "--snapshot 0:x.png"
  "--snapshot 19:x.png --snapshot 19:y.png"
  "--snapshot 19:/no/such/folder/x.png"
  "--dump 19:$work"
  "--max-reads 0"
)
for args in "${bad_inputs[@]}"; do
  rm -f x.png y.png
  # shellcheck disable=SC2086
  "$bin" --headless --keys 5=39 $args --snapshot 1:early.png >out.txt 2>err.txt
  status=$?
  shown=${args:0:60}
  [ "$status" -eq 2 ] || fail "'$shown' exited $status, not 2"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$shown' did not give exactly one line: $(cut -c1-200 err.txt)"
  [ -e early.png ] && fail "'$shown' ran before refusing"
  rm -f early.png
done
[ -p fifo ] && [ -p fifo.gif ] || fail "a FIFO was replaced"
[ -c null ] || [ ! -e null ] || fail "the device node was replaced"
ls -a | grep -q '^\.littleintro-' && fail "a refused output left a temporary file"

"$bin" --help >help.txt || fail "--help failed"
grep -q -- "--snapshot" help.txt || fail "--help does not explain --snapshot"

if [ "$failures" -eq 0 ]; then echo "end to end: all passed"; else echo "end to end: $failures failed"; fi
[ "$failures" -eq 0 ]
