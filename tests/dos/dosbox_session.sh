# Sourced by the scripts that run LITTLE.COM in DOSBox under a virtual X display:
#   start_dosbox BUILD/LITTLE.COM DISPLAY_NUMBER [CORE CYCLES...]
# copies the build's dosbox.conf beside LITTLE.COM (made from the template the
# installed one comes from; it mounts that folder), with its [cpu] core and cycles
# replaced when given, into a fresh folder $work, starts Xvfb and DOSBox there
# ($xvfb, $dosbox), and stops both and removes the folder at exit.
start_dosbox() {
    local conf
    conf=$(dirname "$(realpath "$1")")/dosbox.conf
    [ -f "$conf" ] || { echo "no dosbox.conf beside $1: give the LITTLE.COM of a build folder" >&2; exit 2; }
    export DISPLAY=:$2
    shift 2
    work=$(mktemp -d)
    cp "$conf" "$work/"
    if [ $# -ge 2 ]; then
        local core=$1
        shift
        sed -i "s/^core=.*/core=$core/; s/^cycles=.*/cycles=$*/" "$work/dosbox.conf"
    fi
    Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    # Line by line, so that dosbox.log can be read while DOSBox runs.
    (cd "$work" && SDL_AUDIODRIVER=dummy exec stdbuf -oL dosbox -conf dosbox.conf >dosbox.log 2>&1) &
    dosbox=$!
    trap 'kill $dosbox $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    sleep 3
}

# A key held longer than a frame, as a person presses it.
press() { xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"; }

# DOSBox's window (the one that shows the machine's screen).
dosbox_window() { xdotool search --class dosbox | head -1; }
