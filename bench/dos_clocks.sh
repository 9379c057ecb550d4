#!/bin/bash
# Clocks a frame of each routine of LITTLE.COM on a 386 and a 486 at 33 MHz: the
# harness counts each instruction the program runs in 30 frames of the first routine
# and 60 of the second (the clock at 00:00), and tools/clock_model.py prices them.
# Figures only; nothing is asserted.
#   bench/dos_clocks.sh build/tools/harness/little386 build/LITTLE.COM
set -euo pipefail
harness=$1
program=$2
here=$(dirname "$0")
counts=$(mktemp)
trap 'rm -f "$counts"' EXIT
"$harness" "$program" --quiet --clock 00:00 --keys 5=39,6=B9,37=01,38=81,100=01 --instruction-counts "$counts"
python3 "$here/../tools/clock_model.py" "$program" "$counts"
