#!/usr/bin/env bash
# DOSBox running LITTLE.COM's first routine under Xvfb, with the build's dosbox.conf
# or with its [cpu] core and cycles replaced: DOSBox's CPU use over a fixed interval
# (percent of one core) and the cycles a millisecond its title bar reports.
#
#   tools/dosbox_speed.sh build/LITTLE.COM [CORE CYCLES...]    e.g. dynamic fixed 80000
#
# The first routine takes about 0.83 million instructions a frame (little386 reports
# it), so F frames a second need about F × 830 cycles a millisecond.
set -eu
source "$(dirname "$0")/../tests/dos/dosbox_session.sh"
start_dosbox "$1" "${SPEED_DISPLAY:-93}" "${@:2}"
press space
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
t0=$(ticks $dosbox)
sleep 10
t1=$(ticks $dosbox)
title=$(xdotool search --class dosbox getwindowname 2>/dev/null | head -1 || true)
echo "$(grep -E '^(core|cycles)=' "$work/dosbox.conf" | tr '\n' ' ')cpu $(( (t1 - t0) * 100 / $(getconf CLK_TCK) / 10 ))%; title: $title"
