#!/usr/bin/env bash
# LITTLE.COM in DOSBox under a virtual X display, driven with real key presses, with
# a picture of each stage saved for a person to look at: the title, the first
# routine, the same one frozen, the second routine and the exit to the prompt. Each
# picture is DOSBox's window, at the size DOSBox shows that mode.
# Usage: dosbox_look.sh BUILD/LITTLE.COM OUTPUT_FOLDER   (needs dosbox, xvfb, xdotool, imagemagick)
set -eu
out=$(realpath "$2")
mkdir -p "$out"
source "$(dirname "$0")/dosbox_session.sh"
start_dosbox "$1" "${LOOK_DISPLAY:-94}"

shot() {
    import -window "$(dosbox_window)" "$out/$1.png"
    echo "$1: $(identify -format '%wx%h' "$out/$1.png")"
}

shot title
press space; sleep 3; shot first-routine
press space; sleep 1; shot frozen-a; sleep 2; shot frozen-b
press space; sleep 2
press Escape; sleep 3; shot second-routine
press Escape; sleep 2; shot exit

same=$(compare -metric AE "$out/frozen-a.png" "$out/frozen-b.png" null: 2>&1 || true)
echo "pictures in $out; pixels that changed while frozen: $same"
