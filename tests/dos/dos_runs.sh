#!/usr/bin/env bash
# LITTLE.COM on the 386 harness against the native headless runner: the same scripts
# must give the same display memory at every requested read; refused memory must end
# the program at once, in text mode, with nothing painted, through int 21h 4Ch.
# Usage: dos_runs.sh LITTLEINTRO LITTLE386 LITTLE.COM
set -u
native=$1 harness=$2 com=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

size=$(stat -c %s "$com")
[ "$size" -le 4096 ] || fail "LITTLE.COM is $size bytes, more than 4,096"

# name | clock | keys | reads to dump. Reads 1-6 are the title; SPACE's break at 6
# starts the first routine, whose frames each read the port once; ESC's release
# starts the second, one read a frame.
cases=(
  "whole run|00:00|5=39,6=B9,20=01,25=81,125=01|1 3 6 7 8 19 20 22 25 26 27 60 124"
  "late clock, a freeze|59:59|3=39,4=B9,10=39,11=B9,16=39,17=B9,24=01,26=81,40=01|4 5 9 10 11 12 15 16 17 18 23 24 26 27 39"
  "ESC held into the wait|12:34|4=39,5=1E,9=01,30=9E,31=81,36=01|5 6 8 9 10 29 30 31 32 33 35"
  "SPACE held on the title|30:07|2=39,12=B9,13=39,14=B9,18=01,19=81,22=01|2 11 12 13 14 15 17 18 19 20 21"
  "b turns at its lower limit|00:00|1=39,2=B9,3=01,4=81,340=01|3 4 5 320 330 339"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name clock keys reads <<<"$entry"
  dumps_native=() dumps_harness=()
  for r in $reads; do
    dumps_native+=(--dump "$r:$work/native-$r.bin")
    dumps_harness+=(--dump "$r:$work/harness-$r.bin")
  done
  "$native" --headless --clock "$clock" --keys "$keys" "${dumps_native[@]}" || fail "$name: native run exited $?"
  "$harness" --quiet "$com" --clock "$clock" --keys "$keys" "${dumps_harness[@]}" || fail "$name: harness run exited $?"
  for r in $reads; do
    if [ ! -e "$work/native-$r.bin" ]; then
      fail "$name: the run never makes read $r"
    elif ! cmp -s "$work/native-$r.bin" "$work/harness-$r.bin"; then
      fail "$name: display memory differs at read $r"
    fi
  done
  rm -f "$work"/*.bin
done

# What mode 03h leaves: 2,000 blanks in light grey.
blank=$work/blank.bin
python3 -c "import sys; sys.stdout.buffer.write(b' \x07' * 2000)" >"$blank"
for refusal in "--refuse-resize|allocation not asked" "--refuse-allocation|allocation refused"; do
  IFS='|' read -r option expected <<<"$refusal"
  "$harness" "$com" "$option" --exit-dump "$work/exit.bin" 2>"$work/report.txt"
  status=$?
  report=$(cat "$work/report.txt")
  [ "$status" -eq 0 ] || fail "$option: harness exited $status: $report"
  for want in "$expected" "modes set: 03;" "final mode 03" "keyboard reads 0;" "display writes 0" \
    "ended through int 21h 4Ch"; do
    grep -qF "$want" <<<"$report" || fail "$option: the report lacks '$want': $report"
  done
  cmp -s "$work/exit.bin" "$blank" || fail "$option: the screen at the exit is not a blank text screen"
done

# The harness's bad input: one line, status 2, before anything runs. Each row is the
# arguments (shell words) and a part of the line.
printf '\353\376' >"$work/loop.com"  # jmp $: never reads the keyboard
: >"$work/empty.com"
harness_bad_inputs=(
  "|program is required"
  "$work|$work is a folder, not a program"
  "$work/no-such.com|cannot read $work/no-such.com"
  "$work/empty.com|is 0 bytes; a .COM has 1 to"
  "$com --exit-dump $work/no/such/exit.bin|cannot write $work/no/such/exit.bin"
  "$com --bogus|little386: unknown option --bogus (see little386 --help)"
  "$com --max-reads 0x10|--max-reads: expected a whole number from 1 up, got 0x10"
  "$com --keys ''|--keys: expected READ=CODE,..., got nothing"
  "$com --snapshot 5:x.jpg|--snapshot: expected a name ending in .png"
  "$com --max-instructions 0|--max-instructions: expected a whole number from 1 up, got 0"
  "$com --dump 5:$work/x.bin --exit-dump $work/./x.bin|are one file"
  "$com --dump 5:$work/y.bin --dump 9:$work/y.bin|is named for two outputs"
)
for row in "${harness_bad_inputs[@]}"; do
  IFS='|' read -r args said <<<"$row"
  eval "set -- $args"
  "$harness" "$@" --dump "1:$work/early.bin" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "harness '$args' exited $status, not 2"
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "harness '$args' did not give one line: $(cat "$work/err.txt")"
  grep -qF -- "$said" "$work/err.txt" || fail "harness '$args' did not say '$said': $(cat "$work/err.txt")"
  [ -e "$work/early.bin" ] && fail "harness '$args' ran before refusing"
  rm -f "$work/early.bin"
done

# A program that never reads the keyboard stops at the instruction limit, status 3.
"$harness" --quiet "$work/loop.com" --max-instructions 100000 2>"$work/err.txt"
status=$?
[ "$status" -eq 3 ] || fail "the endless loop exited $status, not 3"
grep -qF "100000 instructions without a read of the keyboard port" "$work/err.txt" ||
  fail "the endless loop did not say why it stopped: $(cat "$work/err.txt")"

# A rep string instruction counts each iteration: cld; mov di,200h; mov cx,1000;
# rep stosb; mov ah,4Ch; int 21h is 1,000 stores and 5 other instructions.
printf '\374\277\000\002\271\350\003\363\252\264\114\315\041' >"$work/rep.com"
"$harness" "$work/rep.com" 2>"$work/report.txt" || fail "the rep program exited $?"
grep -qF "1005 instructions in all" "$work/report.txt" ||
  fail "rep stosb of 1,000 bytes is not 1,000 instructions: $(cat "$work/report.txt")"

# Ends within a second whatever the program does: a jump to itself under a limit
# that would take centuries, stopped by each stop signal, and a32 rep stosb of
# FFFFFFFFh bytes (as the emulator runs one instruction whole) under a limit of 1,000.
for signal in INT:130 TERM:143 HUP:129 QUIT:131; do
  timeout 10 "$harness" --quiet "$work/loop.com" --max-instructions 9223372036854775807 2>"$work/err.txt" &
  pid=$!
  sleep 0.3
  kill -s "${signal%%:*}" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq "${signal##*:}" ] || fail "SIG${signal%%:*} to an endless loop: exited $status, not ${signal##*:}"
  grep -qF "stopped by SIG${signal%%:*}" "$work/err.txt" || fail "SIG${signal%%:*}: said $(cat "$work/err.txt")"
done
# cld; mov ecx,FFFFFFFFh; xor edi,edi; a32 rep stosb; int 20h
printf '\374\146\271\377\377\377\377\146\061\377\147\363\252\315\040' >"$work/long-rep.com"
# The limit holds inside the instruction: 1,000 is at most 1,000, counted as the
# report counts. Without the cld (the harness starts with the direction down) the
# store below offset 0 is the fault, at the offset it names.
# what | the program's first byte | status | the report has
python3 -c "import sys; d=open(sys.argv[1],'rb').read(); open(sys.argv[2],'wb').write(b'\x90' + d[1:])" \
  "$work/long-rep.com" "$work/down-rep.com"
for row in "long-rep|--max-instructions 1000|3|1000 instructions in all" \
  "long-rep|--max-instructions 1000|3|little386: 1000 instructions without a read" \
  "down-rep|--max-instructions 1000|4|beyond its segment's 64 KiB (a general protection fault on a 386), EDI FFFFFFFFh" \
  "down-rep||4|beyond its segment's 64 KiB (a general protection fault on a 386), EDI FFFFFFFFh"; do
  IFS='|' read -r program limit expected want <<<"$row"
  # shellcheck disable=SC2086
  timeout 10 "$harness" "$work/$program.com" $limit 2>"$work/err.txt"
  status=$?
  [ "$status" -eq "$expected" ] || fail "a32 rep stosb ($program $limit) exited $status, not $expected"
  grep -qF "$want" "$work/err.txt" || fail "a32 rep stosb ($program $limit) said: $(cat "$work/err.txt")"
done

# int 20h is an exit, as int 21h 4Ch is; and a 32-bit count is counted whole across
# the slices it runs in: cld; mov ax,1000h; mov es,ax; xor edi,edi; mov ecx,F000h;
# mov al,5Ah; a32 rep stosb; cmp edi,F000h; jne +2; int 20h; int3 (a fault).
printf '\xfc\xb8\x00\x10\x8e\xc0\x66\x31\xff\x66\xb9\x00\xf0\x00\x00\xb0\x5a\x67\xf3\xaa\x66\x81\xff\x00\xf0\x00\x00\x75\x02\xcd\x20\xcc' >"$work/int20.com"
"$harness" "$work/int20.com" 2>"$work/report.txt"
status=$?
[ "$status" -eq 0 ] || fail "int 20h exited $status, not 0: $(cat "$work/report.txt")"
for want in "ended through int 20h" "61449 instructions in all"; do
  grep -qF "$want" "$work/report.txt" || fail "int 20h: the report lacks '$want': $(cat "$work/report.txt")"
done
# The same with a count of 18000h, over two slices: every store is counted, then the
# store past the segment's end is a fault, as on a 386, status 4.
python3 -c "import sys; d=open(sys.argv[1],'rb').read().replace(b'\x00\xf0\x00\x00', b'\x00\x80\x01\x00'); open(sys.argv[2],'wb').write(d)" \
  "$work/int20.com" "$work/past-end.com"
"$harness" "$work/past-end.com" 2>"$work/report.txt"
status=$?
[ "$status" -eq 4 ] || fail "a store past the segment's end exited $status, not 4"
for want in "65542 instructions in all" "little386: fault: a 32-bit offset beyond its segment's 64 KiB"; do
  grep -qF "$want" "$work/report.txt" || fail "two slices: the report lacks '$want': $(cat "$work/report.txt")"
done

# --instruction-counts: each instruction of a frame (from one read of port 60h to the
# next in the same mode) with its runs and work: in al,60h; mov cx,3; mov bx,8001h;
# 0: mov ax,5; mul bx (a 16-bit multiplier, 3 times); loop 0b (taken twice);
# in al,60h; mov ah,4Ch; int 21h.
printf '\344\140\271\003\000\273\001\200\270\005\000\367\343\342\371\344\140\264\114\315\041' >"$work/counts.com"
"$harness" --quiet "$work/counts.com" --instruction-counts "$work/counts.txt" || fail "the counted program exited $?"
printf 'mode 03 frames 1\n0102 1 0\n0105 1 0\n0108 3 0\n010b 3 48\n010d 3 2\n010f 1 0\n' >"$work/counts-expected.txt"
cmp -s "$work/counts.txt" "$work/counts-expected.txt" ||
  fail "the instruction counts are not as expected: $(tr '\n' ' ' <"$work/counts.txt")"

# Outputs the harness cannot write: a line and status 2 before the run for the
# script's, a line and a failing status (never an abort) for the screen at the exit.
mkfifo "$work/fifo"
ln -s loop "$work/loop"
long=$work/$(printf 'n%.0s' {1..300})
for args in "--dump 5:$long" "--snapshot 5:$work/loop/x.png" "--dump 5:$work/fifo" "--exit-dump $long" \
  "--exit-dump $work/loop/x" "--exit-dump $work/fifo"; do
  shown=${args:0:60}
  # shellcheck disable=SC2086
  "$harness" --quiet "$com" --refuse-resize $args 2>"$work/err.txt"
  status=$?
  case $args in
  --exit-dump*) [ "$status" -eq 1 ] || [ "$status" -eq 2 ] || fail "'$shown' exited $status, not 1 or 2" ;;
  *) [ "$status" -eq 2 ] || fail "'$shown' exited $status, not 2" ;;
  esac
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "'$shown' did not give one line: $(cut -c1-200 "$work/err.txt")"
done
[ -p "$work/fifo" ] || fail "the harness replaced a FIFO"
ls -a "$work" | grep -q '^\.littleintro-' && fail "the harness left a temporary file"

if [ "$failures" -eq 0 ]; then echo "DOS runs: all passed"; else echo "DOS runs: $failures failed"; fi
[ "$failures" -eq 0 ]
