#!/usr/bin/env bash
# dosbox.conf as DOSBox takes it (the build's, from the template the installed one
# comes from): every setting accepted as written (a value it does not know is
# replaced by its default, and only its log says so), and both routines shown at 4:3. DOSBox draws the 80x25 text at 720x400 whatever its
# settings say, so the title's window is only reported.
# Usage: dosbox_settings.sh BUILD/LITTLE.COM    (needs dosbox, xvfb, xdotool)
set -eu
source "$(dirname "$0")/dosbox_session.sh"
start_dosbox "$1" "${SETTINGS_DISPLAY:-$((200 + $$ % 500))}"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

size() { xdotool getwindowgeometry "$(dosbox_window)" | sed -n 's/^ *Geometry: //p'; }
four_by_three() {
    local width=${2%x*} height=${2#*x}
    [ $((width * 3)) -eq $((height * 4)) ] || fail "$1 is shown at ${2:-nothing}, not 4:3"
}

title=$(size)
press space; sleep 2; first=$(size)
press Escape; sleep 2; second=$(size)
press Escape; sleep 1
four_by_three "the first routine" "$first"
four_by_three "the second routine" "$second"
echo "DOSBox's window: title $title, first routine $first, second routine $second"

# "\"vga\" is not a valid value for variable: machine. It might now be reset it to
# default value: svga_s3", and the like.
while read -r complaint; do fail "dosbox.log: $complaint"; done < <(grep -iE 'not a valid|reset it to default|unknown' "$work/dosbox.log")
[ $failures -eq 0 ] && echo "DOSBox takes every setting of dosbox.conf and shows both routines at 4:3"
exit $((failures > 0))
