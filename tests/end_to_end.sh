#!/usr/bin/env bash
# The headless runner end to end: exit statuses, messages, and the files it writes.
set -u
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'chattr -R -ia "$work" 2>/dev/null; rm -rf "$work"' EXIT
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

# --loop: the intro starts again from the title when it ends (at read 125 here), its
# keys counted again from there, until the read limit; every round is the first.
"$bin" --headless "${script[@]}" --loop --max-reads 400 --dump 3:title1.bin --dump 128:title2.bin \
  --dump 19:semi1.bin --dump 144:semi2.bin --dump 269:semi3.bin --dump 124:real1.bin --dump 249:real2.bin 2>err.txt
status=$?
[ "$status" -eq 3 ] || fail "a loop ended with $status, not 3 at the read limit"
for f in title1:title2 semi1:semi2 semi2:semi3 real1:real2 semi1:semi real1:real; do
  cmp -s "${f%%:*}.bin" "${f##*:}.bin" || fail "--loop: ${f%%:*}.bin differs from ${f##*:}.bin"
done

# Outputs that are no regular file, and paths the system refuses: a name part over
# 255 bytes, a path over PATH_MAX, a loop of symbolic links.
mkfifo fifo fifo.gif fifo.png
mknod null c 1 3 2>/dev/null || echo "skip: no device node (mknod needs root)"
ln -s loop loop
long=$(printf 'n%.0s' {1..300})
deep=$(printf 'd/%.0s' {1..2100})x
# (Rows as below, each with any one line.)
bad_outputs=()
for args in "--dump 19:fifo" "--snapshot 19:fifo" "--snapshot 19:fifo.png" "--record fifo.gif" \
  "--dump 19:$long" "--snapshot 19:$long.png" "--record $long.gif" \
  "--dump 19:$deep" "--snapshot 19:$deep.png" "--record $deep.gif" \
  "--dump 19:loop" "--snapshot 19:loop/x.png" "--record loop/x.gif"; do
  bad_outputs+=("headless|$args|")
done
[ -c null ] && bad_outputs+=("headless|--dump 19:null|" "headless|--snapshot 19:null|" "headless|--record null|")
# A link is followed: one to a FIFO is refused as the FIFO is.
ln -s fifo to-fifo
ln -s fifo.gif to-fifo.gif
bad_outputs+=("headless|--dump 19:to-fifo|not a regular file" "headless|--record to-fifo.gif|not a regular file")
# Two outputs of one file, by any spelling, a link and a hard link too: the second
# would replace the first.
: >one.bin
ln -s one.bin link-to-one.bin
ln one.bin hard-to-one.bin
for args in "--dump 5:x --dump 19:x|x is named for two outputs" \
  "--dump 19:y.png --snapshot 19:y.png|y.png is named for two outputs" \
  "--dump 19:z.gif --record z.gif|z.gif is named for two outputs" \
  "--snapshot 19:w.png --snapshot 124:./w.png|w.png and ./w.png are one file" \
  "--snapshot 19:w.png --snapshot 124:$work/w.png|w.png and $work/w.png are one file" \
  "--dump 19:one.bin --dump 124:link-to-one.bin|one.bin and link-to-one.bin are one file" \
  "--dump 19:one.bin --dump 124:hard-to-one.bin|one.bin and hard-to-one.bin are one file"; do
  bad_outputs+=("headless|$args")
done

# Bad input: one line naming the problem, status 2, before anything runs. Each row is
# where it runs (headless, or window: refused before any window opens), the arguments
# (shell words, so '' is an empty value), and a part of the one line it must give.
bad_inputs=("${bad_outputs[@]}"
  "headless|--no-such-option|littleintro: unknown option --no-such-option (see littleintro --help)"
  "headless|--keys 5|--keys: expected READ=CODE for each key event, got 5"
  "headless|--keys 5=39,5=B9|read 5 has two key events"
  "headless|--keys 5=1FF|--keys: expected a scan code of one or two hex digits, got 1FF"
  "headless|--keys ''|--keys: expected READ=CODE,..., got nothing"
  "headless|--keys 5=39 --keys 6=39|--keys: given more than once"
  "headless|--keys 0x5=39|--keys: read number: expected a whole number from 1 up, got 0x5"
  "headless|--clock 61:00|--clock: expected MM:SS with each field 00 to 59, got 61:00"
  "headless|--clock noon|--clock: expected MM:SS, got noon"
  "headless|--clock ''|--clock: expected MM:SS, got nothing"
  "headless|--clock \$'\\e[2J'|--clock: expected MM:SS, got \\x1B[2J"
  "headless|--snapshot 19|--snapshot: expected READ:FILE, got 19"
  "headless|--snapshot 0:x.png|--snapshot: read number: expected a whole number from 1 up, got 0"
  "headless|--snapshot 19:x.png --snapshot 19:y.png|--snapshot is given twice for read 19"
  "headless|--snapshot 19:x.jpg|--snapshot: expected a name ending in .png, got x.jpg"
  "headless|--snapshot 19:/no/such/folder/x.png|cannot write /no/such/folder/x.png"
  "headless|--dump 19:$work|is a folder"
  "headless|--max-reads 0|--max-reads: expected a whole number from 1 up, got 0"
  "headless|--max-reads 18446744073709551616|got 18446744073709551616 (too large)"
  "headless|--max-reads 0x10|--max-reads: expected a whole number from 1 up, got 0x10"
  "headless|--fps nan|--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got nan"
  "headless|--fps 1e-11|--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 1e-11"
  "headless|--scale 2|--scale is for the window: drop it or --headless"
  "headless|--fullscreen|--fullscreen is for the window: drop it or --headless"
  "headless|--filter nearest|--filter is for the window: drop it or --headless"
  "headless|--renderer cpu|--renderer is for the window: drop it or --headless"
  "headless|--capture-dir .|--capture-dir is for the window: drop it or --headless"
  "window|--scale 0|--scale: expected a whole number from 1 to 8, got 0"
  "window|--scale 3355444|--scale: expected a whole number from 1 to 8, got 3355444"
  "window|--filter bogus|--filter: expected sharp, nearest or linear, got bogus"
  "window|--renderer vulkan|--renderer: expected auto, gpu or cpu, got vulkan"
  "window|--renderer 1|--renderer: expected auto, gpu or cpu, got 1"
  "window|--capture-dir /no/such/folder|--capture-dir: expected a folder, got '/no/such/folder'"
  # An empty value written with = is the option's, never the word after it.
  "headless|--dump= 19:x.bin|--dump: expected READ:FILE, got nothing"
  "window|--fps= --headless|--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got nothing"
  # What turns the direction of the line is shown as an escape, as control characters are.
  "headless|--clock \$'\\u202E00:00'|--clock: expected MM:SS, got \\u202E00:00"
)
# Paces a video's times cannot tell apart (each frame must have its own).
command -v ffmpeg >/dev/null && bad_inputs+=(
  "headless|--fps 10000 --record-quality high --record x.webm|a .webm keeps times in milliseconds, so at most 1000 frames a second"
  "headless|--fps 1500 --record x.mkv|a .mkv keeps times in milliseconds, so at most 1000 frames a second")
for row in "${bad_inputs[@]}"; do
  IFS='|' read -r where args said <<<"$row"
  eval "set -- $args"
  rm -f x.png y.png
  headless=()
  [ "$where" = headless ] && headless=(--headless)
  # With no display: a window that did open would not be seen, and says so.
  timeout 20 env -u DISPLAY "$bin" "${headless[@]}" "$@" --snapshot 1:early.png >out.txt 2>err.txt
  status=$?
  shown=${args:0:60}
  [ "$status" -eq 2 ] || fail "'$shown' exited $status, not 2"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$shown' did not give exactly one line: $(cut -c1-200 err.txt)"
  grep -qF -- "$said" err.txt || fail "'$shown' did not say '$said': $(cut -c1-200 err.txt)"
  [ -e early.png ] && fail "'$shown' ran before refusing"
  rm -f early.png
done
[ -p fifo ] && [ -p fifo.gif ] && [ -p fifo.png ] || fail "a FIFO was replaced"
[ -c null ] || [ ! -e null ] || fail "the device node was replaced"
ls -a | grep -q '^\.littleintro-' && fail "a refused output left a temporary file"

# A name that is a link: the file it leads to is written, and the link stays a link;
# a dangling link makes its target.
ln -s semi-target.bin semi-link.bin
ln -s made-target.bin dangling.bin
"$bin" --headless "${script[@]}" --dump 19:semi-link.bin --dump 20:dangling.bin || fail "dumps through links failed"
[ -L semi-link.bin ] && [ -L dangling.bin ] || fail "a link was replaced by a file"
cmp -s semi-target.bin semi.bin || fail "the dump through a link is not in the link's target"
[ -f made-target.bin ] || fail "a dangling link's target was not made"

# /dev/stdout is a link to /proc/self/fd/1: followed to a file, the file is written;
# to a pipe, refused, and the link stays. Only in a mount namespace of its own, on
# a /dev of its own.
if [ "$(id -u)" -eq 0 ] && unshare -m sh -c 'mount -t tmpfs tmpfs /dev' 2>/dev/null; then
  : >stdin.bin
  unshare -m bash -c '
    mount -t tmpfs tmpfs /dev || exit 9
    ln -s /proc/self/fd/0 /dev/stdin && ln -s /proc/self/fd/1 /dev/stdout && mknod -m 666 /dev/null c 1 3
    "$1" --headless $2 --dump 19:/dev/stdout >stdout.bin 2>err-file.txt; echo "$?" >status-file.txt
    "$1" --headless $2 --dump 19:/dev/stdout 2>err-pipe.txt | cat >piped.bin; echo "${PIPESTATUS[0]}" >status-pipe.txt
    "$1" --headless $2 --dump 19:/dev/stdin <stdin.bin 2>err-stdin.txt; echo "$?" >>status-file.txt
    [ -L /dev/stdout ] && [ -L /dev/stdin ] && echo kept >links.txt' - "$bin" "${script[*]}" </dev/null
  [ "$(cat status-file.txt 2>/dev/null | tr '\n' ' ')" = "0 0 " ] ||
    fail "--dump 19:/dev/stdout and /dev/stdin into files exited $(cat status-file.txt): $(cat err-file.txt err-stdin.txt)"
  cmp -s stdout.bin semi.bin && cmp -s stdin.bin semi.bin ||
    fail "--dump 19:/dev/stdout or /dev/stdin did not write the file it goes to"
  [ "$(cat status-pipe.txt 2>/dev/null)" = 2 ] || fail "--dump 19:/dev/stdout into a pipe exited $(cat status-pipe.txt), not 2"
  grep -qF "not a regular file" err-pipe.txt || fail "--dump 19:/dev/stdout into a pipe said: $(cat err-pipe.txt)"
  [ -s piped.bin ] && fail "--dump 19:/dev/stdout into a pipe wrote to it"
  [ "$(cat links.txt 2>/dev/null)" = kept ] || fail "/dev/stdout or /dev/stdin was replaced"
else
  echo "skip: /dev/stdout on a /dev of its own (needs root, unshare and a tmpfs mount)"
fi

# /proc/self/fd/1, where /dev/stdout leads, is the descriptor the caller opened: the
# dump goes down it, so `>>` appends to the log, and the file opened gets the bytes
# whatever other names it has.
echo "an earlier line" >log.bin
"$bin" --headless "${script[@]}" --dump 19:/proc/self/fd/1 >>log.bin || fail "--dump 19:/proc/self/fd/1 >>log.bin failed"
[ "$(head -n 1 log.bin)" = "an earlier line" ] && tail -c +17 log.bin | cmp -s - semi.bin ||
  fail "--dump 19:/proc/self/fd/1 >>log.bin did not append the dump to the log"
: >held.bin
ln held.bin also-held.bin
"$bin" --headless "${script[@]}" --dump 19:/proc/self/fd/1 >held.bin || fail "--dump 19:/proc/self/fd/1 >held.bin failed"
cmp -s also-held.bin semi.bin || fail "--dump 19:/proc/self/fd/1 did not write the file stdout is"

# Files that the shell's > could not write either, refused before the run with
# status 2, the file and its folder as they were. As root, who may write any
# file, each is tried as another user.
# what | the output | a part of the line
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod o+x "$work"
fi
mkdir -m 1777 shared
echo earlier >shared/read-only.bin
chmod 444 shared/read-only.bin
[ "$(id -u)" -eq 0 ] && chown nobody shared/read-only.bin
refusals=("read-only (0444)|shared/read-only.bin|Permission denied")
if [ "$(id -u)" -eq 0 ]; then
  echo earlier >shared/roots.bin
  chmod 666 shared/roots.bin
  refusals+=("another user's in a sticky folder|shared/roots.bin|sticky folder")
  echo earlier >shared/immutable.bin
  echo earlier >shared/append-only.bin
  mkdir -m 1777 shared/log
  if chattr +i shared/immutable.bin 2>/dev/null && chattr +a shared/append-only.bin shared/log 2>/dev/null; then
    refusals+=("immutable|shared/immutable.bin|Operation not permitted"
      "append-only|shared/append-only.bin|append-only"
      "in an append-only folder|shared/log/x.bin|its folder is append-only")
  else
    echo "skip: immutable and append-only outputs: chattr +i and +a do not work here"
  fi
else
  echo "skip: another user's file in a sticky folder, immutable and append-only outputs (need root)"
fi
for row in "${refusals[@]}"; do
  IFS='|' read -r what output said <<<"$row"
  "${as_user[@]}" "$bin" --headless "${script[@]}" --dump "19:$output" 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "the $what output exited $status, not 2"
  [ "$(wc -l <err.txt)" -eq 1 ] && grep -qF "$said" err.txt || fail "the $what output said: $(cat err.txt)"
  [ ! -e "$output" ] || [ "$(cat "$output")" = earlier ] || fail "the $what output was replaced"
  [ -z "$(find shared -name '.littleintro-*')" ] || fail "the $what output left $(find shared -name '.littleintro-*')"
done
chattr -i shared/immutable.bin 2>/dev/null
chattr -a shared/append-only.bin shared/log 2>/dev/null

# The help or the version that cannot be written is not given: status 1, one line.
for option in --version --help; do
  "$bin" "$option" >/dev/full 2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "$option >/dev/full exited $status, not 1"
  grep -qF "cannot write to standard output" err.txt || fail "$option >/dev/full said: $(cat err.txt)"
done

# A capture at a read the run never reaches: status 1, and a line naming it.
"$bin" --headless "${script[@]}" --dump 200:late.bin --dump 19:early.bin 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "a capture never reached: exited $status, not 1"
grep -qF "late.bin (read 200) not written: the run ended at read 125" err.txt || fail "a capture never reached: said $(cat err.txt)"
[ -e late.bin ] && fail "a capture never reached was written"
[ -e early.bin ] || fail "a capture never reached lost the one before it"

# A file rewritten keeps its permissions, and its owner where the process may.
cp semi.bin kept.bin
chmod 600 kept.bin
[ "$(id -u)" -eq 0 ] && chown nobody kept.bin
before=$(stat -c '%a %U %G' kept.bin)
"$bin" --headless "${script[@]}" --dump 124:kept.bin || fail "rewriting kept.bin failed"
[ "$(stat -c '%a %U %G' kept.bin)" = "$before" ] || fail "kept.bin was $before, is $(stat -c '%a %U %G' kept.bin)"
cmp -s kept.bin real.bin || fail "kept.bin was not rewritten"

# GIF recordings, where this build has them.
if ! "$bin" --headless --max-reads 1 --record probe.gif 2>&1 | grep -q "no GIF recorder"; then
  # Extensions in any case.
  "$bin" --headless "${script[@]}" --record CASE.GIF --snapshot 19:CASE.PNG 2>/dev/null || fail "--record CASE.GIF failed"
  [ -s CASE.GIF ] && [ -s CASE.PNG ] || fail "CASE.GIF or CASE.PNG was not made"
  # A name with control characters is shown escaped in every line of the run.
  "$bin" --headless "${script[@]}" --record $'a\e[31mRED\nfake.gif' 2>err.txt || fail "an odd name failed"
  grep -v '^littleintro: ' err.txt && fail "a line of the run does not begin with littleintro:"
  grep -q $'\e' err.txt && fail "a raw ESC went to the terminal"
  grep -qF 'a\x1B[31mRED\nfake.gif' err.txt || fail "the odd name was not shown escaped: $(cat err.txt)"
  # Reads of 100 s each: frames longer than a GIF delay holds are split, so the
  # recording lasts as long as the run, and the progress tells the intro's time.
  "$bin" --headless --clock 00:00 --fps 0.01 --keys 10=39,11=B9,13=01,14=81,20=01 --record slow.gif 2>err.txt ||
    fail "the slow recording failed"
  length=$(python3 - slow.gif <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
i = 13 + ((3 << ((d[10] & 7) + 1)) if d[10] & 0x80 else 0)
total = 0
while d[i] != 0x3B:
    if d[i] == 0x21:
        if d[i + 1] == 0xF9:
            total += d[i + 4] | d[i + 5] << 8
        i += 2
    else:
        flags = d[i + 9]
        i += 10 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0) + 1
    while d[i]:
        i += d[i] + 1
    i += 1
print(total)
PY
  )
  [ "$length" = 200000 ] || fail "20 reads of 100 s recorded as $length cs, not 200000"
  grep -qF "recording slow.gif: 100 s of the intro, read 1," err.txt || fail "the progress at 100 s a read: $(head -n 2 err.txt)"
fi

# Counts are decimal: 010 is ten reads, not eight.
"$bin" --headless --max-reads 010 2>err.txt
grep -qF "after 10 keyboard reads" err.txt || fail "--max-reads 010 is not ten: $(cat err.txt)"

"$bin" --help >help.txt || fail "--help failed"
grep -q -- "--snapshot" help.txt || fail "--help does not explain --snapshot"
grep -qF "Ctrl+F5" help.txt || fail "--help does not list the window's keys"

if [ "$failures" -eq 0 ]; then echo "end to end: all passed"; else echo "end to end: $failures failed"; fi
[ "$failures" -eq 0 ]
