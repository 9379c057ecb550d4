#!/usr/bin/env bash
# Faults sent to real processes: the stop signals, a closed stderr, a full disk, an
# ffmpeg that dies or stalls. Each must end the run with its status and a line that
# says why, keep a recording the signals leave whole, and leave no temporary file.
# Usage: faults.sh LITTLEINTRO [LITTLE386 LITTLE.COM]
set -u
bin=$(realpath "$1") harness=${2:+$(realpath "$2")} com=${3:+$(realpath "$3")}
# shellcheck source=tests/processes.sh
. "$(dirname "$(realpath "$0")")/processes.sh"
work=$(mktemp -d)
cleanup() {
  mountpoint -q "$work/small" 2>/dev/null && umount "$work/small"
  unmount_exfat "$work/stick"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The first routine, for ever: a run that only a fault ends.
endless=(--clock 00:00 --keys "5=39,6=B9" --max-reads 100000000)
# The whole intro, to its end.
whole=(--clock 00:00 --keys "5=39,6=B9,20=01,25=81,125=01")

# A stop signal to the run's process group, as the terminal sends Ctrl+C: the run
# stops at its next read with 128 + the signal and completes its recording (ffmpeg,
# in a group of its own, must not die of it).
# signal | status | recording
signal_cases=("INT|130|int.gif" "TERM|143|term.gif" "HUP|129|hup.gif" "QUIT|131|quit.gif" "INT|130|int.mkv"
  "TERM|143|term.mp4" "QUIT|131|quit.mkv"
  # Every other signal whose default ends the process ends the run so too.
  "USR1|138|usr1.gif" "USR2|140|usr2.mkv" "ALRM|142|alrm.gif" "VTALRM|154|vtalrm.gif" "PROF|155|prof.gif"
  "PWR|158|pwr.gif" "TRAP|133|trap.gif" "STKFLT|144|stkflt.gif" "SEGV|139|segv.gif" "RTMIN|162|rtmin.gif")
for entry in "${signal_cases[@]}"; do
  IFS='|' read -r signal status file <<<"$entry"
  have "$file" || { echo "skip: SIG$signal into $file: not in this build or on this machine"; continue; }
  setsid "$bin" --headless "${endless[@]}" --record "$file" 2>err.txt &
  pid=$!
  until_true 60 writing || fail "SIG$signal: $file was never begun"
  case $file in
  *.gif) ;;
  *)
    ffmpeg=$(children "$pid")
    [ -n "$ffmpeg" ] && [ -n "$(group_of "$ffmpeg")" ] && [ "$(group_of "$ffmpeg")" != "$(group_of "$pid")" ] ||
      fail "SIG$signal: ffmpeg ($ffmpeg) is in littleintro's process group"
    ;;
  esac
  kill -s "$signal" -- "-$pid"
  expected=$status
  reap "$pid" "SIG$signal into $file"
  [ "$status" -eq "$expected" ] || fail "SIG$signal into $file exited $status, not $expected: $(cat err.txt)"
  grep -q "stopped by SIG$signal" err.txt || fail "SIG$signal: not said: $(cat err.txt)"
  whole_recording "$file" || fail "SIG$signal: $file is not a whole recording"
  no_leftovers "SIG$signal into $file"
  rm -f "$file"
done

# A closed stderr: every message fails to be written, and the run goes on to its
# end, as if nothing had happened (not killed by SIGPIPE).
closed_stderr() {
  python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w, stderr=w))' "$@"
}
if have closed.gif; then
  closed_stderr "$bin" --headless --demo --record closed.gif
  status=$?
  [ "$status" -eq 0 ] || fail "a run with a closed stderr exited $status"
  whole_gif closed.gif || fail "a run with a closed stderr did not complete its recording"
  no_leftovers "closed stderr"
fi
closed_stderr "$bin" --headless --keys 5=39 --max-reads 50
status=$?
[ "$status" -eq 3 ] || fail "an unfinished run with a closed stderr exited $status, not 3"

# Standard streams closed from the start: nothing else may take their numbers, so
# the recordings are byte for byte those of a run with all three open.
if have closed.gif; then
  "$bin" --headless --clock 00:00 --demo --record open.gif 2>/dev/null
  "$bin" --headless --clock 00:00 --demo --record closed.gif 2>&-
  status=$?
  [ "$status" -eq 0 ] || fail "a run with stderr closed exited $status"
  cmp -s open.gif closed.gif || fail "a run with stderr closed made another GIF"
  rm -f open.gif closed.gif
fi
if have closed.mkv; then
  "$bin" --headless --clock 00:00 --demo --record open.mkv 2>/dev/null
  "$bin" --headless --clock 00:00 --demo --record closed.mkv <&- >&- 2>&-
  status=$?
  [ "$status" -eq 0 ] || fail "a run with 0, 1 and 2 closed exited $status"
  [ "$(ffmpeg -v error -i open.mkv -f framemd5 - 2>&1)" = "$(ffmpeg -v error -i closed.mkv -f framemd5 - 2>&1)" ] ||
    fail "a run with 0, 1 and 2 closed made other frames"
  rm -f open.mkv closed.mkv
fi
if [ -n "$harness" ]; then
  "$harness" --quiet "$com" "${whole[@]}" --dump 19:open.bin 2>/dev/null
  "$harness" "$com" "${whole[@]}" --dump 19:closed.bin <&- >&- 2>&-
  cmp -s open.bin closed.bin || fail "the harness with 0, 1 and 2 closed made another dump"
fi

# A file size limit (ulimit -f 20: 20 KiB): the write fails (SIGXFSZ is ignored),
# and the run says so, with status 1 and nothing left.
for args in "--dump 124:big.bin" "--snapshot 19:big.png" "--record big.gif" "--record big.mkv"; do
  case $args in
  --record*) have "${args##* }" || continue ;;
  esac
  # shellcheck disable=SC2086
  (ulimit -f 20 && exec "$bin" --headless "${whole[@]}" $args 2>err.txt)
  status=$?
  [ "$status" -eq 1 ] || fail "'$args' over ulimit -f exited $status, not 1: $(cat err.txt)"
  [ "$(grep -c '^littleintro:' err.txt)" -eq 1 ] || fail "'$args' over ulimit -f said: $(cat err.txt)"
  [ -e "big.${args##*.}" ] && fail "'$args' over ulimit -f left a file"
  no_leftovers "'$args' over ulimit -f"
done

# Memory that runs out (ulimit -v): status 1, one line, nothing left, at whatever
# point of the run it runs out. (AddressSanitizer needs more address space than any
# such limit leaves.)
if ! ldd "$bin" | grep -q libasan && have oom.gif; then
  failed=0
  for limit in 24000 25000 26000 27000 28000 29000 30000 32000; do
    (ulimit -v "$limit" && exec "$bin" --headless --demo --record oom.gif 2>err.txt)
    status=$?
    case $status in
    0) whole_gif oom.gif || fail "ulimit -v $limit: a broken GIF" ;;
    1)
      failed=$((failed + 1))
      [ "$(cat err.txt)" = "littleintro: out of memory" ] || fail "ulimit -v $limit said: $(cat err.txt)"
      [ -e oom.gif ] && fail "ulimit -v $limit: a GIF was left"
      ;;
    *) fail "ulimit -v $limit: exited $status: $(cat err.txt)" ;;
    esac
    no_leftovers "ulimit -v $limit"
    rm -f oom.gif
  done
  [ "$failed" -gt 0 ] || echo "skip: no ulimit -v tried ran out of memory"
fi

# ffmpeg killed or stalled under a recording: status 1 and one line, no file.
# how | what the line says
if have_ffmpeg; then
  for entry in "KILL|ffmpeg failed" "STOP|taken no frame"; do
    IFS='|' read -r how said <<<"$entry"
    "$bin" --headless "${endless[@]}" --record broken.mkv 2>err.txt &
    pid=$!
    until_true 60 writing || fail "ffmpeg $how: the video was never begun"
    ffmpeg=$(children "$pid")
    kill -s "$how" "$ffmpeg"
    reap "$pid" "ffmpeg $how"
    [ "$status" -eq 1 ] || fail "ffmpeg $how: exited $status, not 1"
    [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^littleintro: .*$said" err.txt || fail "ffmpeg $how: said $(cat err.txt)"
    [ -e broken.mkv ] && fail "ffmpeg $how: broken.mkv was made"
    [ -e "/proc/$ffmpeg" ] && fail "ffmpeg $how: ffmpeg is left running" && kill -KILL "$ffmpeg"
    no_leftovers "ffmpeg $how"
  done
else
  echo "skip: ffmpeg killed or stalled: no ffmpeg"
fi

# Fake ffmpegs: one that takes every frame, writes nothing and ends with 0 (a
# video of no bytes is no video), and one that starts a program and then takes no
# frame (stopped after the stall with everything it started).
mkdir fake
cat >fake/ffmpeg <<'EOF_FAKE'
#!/bin/sh
case $FAKE in
nothing) exec cat >/dev/null ;;
stalled) sleep 600 & echo $! >"$CHILD"; exec sleep 600 ;;
esac
EOF_FAKE
chmod +x fake/ffmpeg
for entry in "nothing|without writing the video" "stalled|taken no frame"; do
  IFS='|' read -r how said <<<"$entry"
  FAKE=$how CHILD=$work/child.pid PATH=$work/fake:$PATH timeout 60 "$bin" --headless "${whole[@]}" --record fake.mkv 2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "an ffmpeg $how: exited $status, not 1: $(cat err.txt)"
  grep -q "^littleintro: .*$said" err.txt || fail "an ffmpeg $how: said $(cat err.txt)"
  [ -e fake.mkv ] && fail "an ffmpeg $how: fake.mkv was made"
  if [ -s child.pid ]; then
    child=$(cat child.pid)
    until_true 5 not_running "$child" || { fail "an ffmpeg $how: what it started is left running"; kill -KILL "$child"; }
  fi
  rm -f child.pid
  no_leftovers "an ffmpeg $how"
done

# A full disk: a 64 KiB tmpfs, half filled. Status 1, one line from littleintro
# (ffmpeg may say more), nothing left.
# what | the arguments
mkdir small
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  head -c 32768 /dev/zero >small/filler
  disk_cases=("a dump|--dump 19:small/semi.bin" "a GIF|--record small/run.gif" "a video|--record small/run.mkv")
  for entry in "${disk_cases[@]}"; do
    IFS='|' read -r what args <<<"$entry"
    case $args in
    --record*) have "${args##* }" || { echo "skip: $what on a full disk: not in this build or on this machine"; continue; } ;;
    esac
    # shellcheck disable=SC2086
    "$bin" --headless "${whole[@]}" $args 2>err.txt
    status=$?
    [ "$status" -eq 1 ] || fail "$what on a full disk exited $status, not 1: $(cat err.txt)"
    [ "$(grep -c '^littleintro:' err.txt)" -eq 1 ] || fail "$what on a full disk said: $(cat err.txt)"
    left=$(find small -mindepth 1 ! -name filler)
    [ -z "$left" ] && no_leftovers "$what on a full disk" || fail "$what on a full disk left $left"
  done
  umount small
else
  echo "skip: a full disk: cannot mount a small tmpfs (needs root)"
fi

# The harness stops at its next read as littleintro does, whatever the signal.
if [ -n "$harness" ]; then
  for entry in TERM:143 USR1:138 ALRM:142 PWR:158 SEGV:139; do
    signal=${entry%%:*} expected=${entry##*:}
    "$harness" --quiet "$com" "${endless[@]}" 2>err.txt &
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    reap "$pid" "SIG$signal to the harness"
    [ "$status" -eq "$expected" ] || fail "SIG$signal to the harness: exited $status, not $expected"
    [ "$(cat err.txt)" = "little386: stopped by SIG$signal" ] || fail "SIG$signal to the harness said: $(cat err.txt)"
  done
fi

# Recording names that ffmpeg would take for a URL, a protocol, an option or a
# device (each in folders made for it): the video is the file of that name, and
# nothing is sent anywhere else (a listener, standard output, another folder).
if have_ffmpeg; then
  for name in "tcp://127.0.0.1:9/x.mkv" "pipe:1/x.mkv" "file:elsewhere/x.mkv" "-d/x.mkv" "10:30/x.mp4" \
    "concat:a|b/x.webm"; do
    mkdir -p -- "${name%/*}" elsewhere
    "$bin" --headless "${whole[@]}" --record "$name" >out.bin 2>err.txt
    status=$?
    [ "$status" -eq 0 ] || fail "--record '$name' exited $status: $(cat err.txt)"
    whole_video "$work/$name" || fail "--record '$name' made no video of that name"
    [ -s out.bin ] && fail "--record '$name' wrote to standard output"
    [ -n "$(ls -A elsewhere)" ] && fail "--record '$name' wrote into elsewhere/"
    no_leftovers "--record '$name'"
    rm -rf -- "${name%%/*}" elsewhere
  done
else
  echo "skip: recording names ffmpeg would misread: no ffmpeg"
fi

# The recording's folder moved during the run: the recording is completed in the
# folder where it now is, and no temporary file is left in either.
for file in run.gif run.mkv; do
  have "$file" || { echo "skip: a folder moved under $file: not on this machine"; continue; }
  mkdir moving
  "$bin" --headless "${endless[@]}" --record "moving/$file" 2>err.txt &
  pid=$!
  until_true 60 writing || fail "a folder moved: moving/$file was never begun"
  mv moving moved
  kill -TERM "$pid"
  reap "$pid" "a folder moved under $file"
  [ "$status" -eq 143 ] || fail "a folder moved under $file: exited $status, not 143: $(cat err.txt)"
  whole_recording "moved/$file" || fail "a folder moved under $file: moved/$file is not a whole recording"
  no_leftovers "a folder moved under $file"
  rm -rf moved
done

# A folder blind to case, exFAT through FUSE as desktops mount a USB stick: A.BIN
# and a.bin are one file there, refused before the run; what is written is put in
# place there.
if mount_exfat stick; then
  "$bin" --headless "${whole[@]}" --dump 19:stick/A.BIN --dump 124:stick/a.bin 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "A.BIN and a.bin on exFAT exited $status, not 2"
  grep -qF "stick/A.BIN and stick/a.bin are one file" err.txt || fail "A.BIN and a.bin on exFAT said: $(cat err.txt)"
  [ -z "$(ls -A stick)" ] || fail "A.BIN and a.bin on exFAT left $(ls -A stick)"
  "$bin" --headless "${whole[@]}" --dump 19:stick/semi.bin --snapshot 124:stick/real.png --record stick/run.gif \
    2>err.txt || fail "outputs on exFAT failed: $(cat err.txt)"
  [ -s stick/semi.bin ] && [ -s stick/real.png ] && whole_gif stick/run.gif || fail "outputs on exFAT were not made"
  no_leftovers "outputs on exFAT"
  unmount_exfat stick
else
  echo "skip: a folder blind to case (exFAT through FUSE): $skip"
fi

if [ "$failures" -eq 0 ]; then echo "faults: all passed"; else echo "faults: $failures failed"; fi
[ "$failures" -eq 0 ]
