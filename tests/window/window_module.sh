#!/bin/sh
# The window module against the program that loads it:
#   tests/window/window_module.sh PROGRAM MODULE OTHER_BUILD_MODULE
# - the module defines none of the program's functions: it takes them, and their
#   state, from the program (inline functions and templates are compiled into
#   both, as weak symbols, and bound to the program's copy when the module loads);
# - a module of another build in the module's place is refused in one line, with
#   status 2, before any window opens.
set -eu
program=$(realpath "$1")
module=$(realpath "$2")
other=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A binary's own functions, global or local: not its inline ones (weak), not the
# compiler's clones of them (name.isra.0), not the C runtime's start and end nor
# the sanitizers' constructors (_sub_I_00099_1).
crt='^(_init|_fini|frame_dummy|register_tm_clones|deregister_tm_clones|__do_global_dtors_aux|_sub_[ID]_[0-9_]+)$'
defined() {
    nm --defined-only "$1" | awk '$2 == "T" || $2 == "t" { print $3 }' | grep -v '\.' | grep -Ev "$crt" | sort -u
}
defined "$program" >"$work/program.txt"
defined "$module" >"$work/module.txt"
both=$(comm -12 "$work/program.txt" "$work/module.txt")
if [ -n "$both" ]; then
    echo "FAIL: functions defined in both the program and the module:" >&2
    echo "$both" | c++filt | head -20 >&2
    failed=1
fi
if ! nm -D --defined-only "$module" | awk '{ print $3 }' | grep -qx littleintroWindowEntry; then
    echo "FAIL: the module exports no littleintroWindowEntry" >&2
    failed=1
fi

# The program and another build's module, laid out as installed.
mkdir -p "$work/bin" "$work/lib/littleintro"
cp "$program" "$work/bin/littleintro"
cp "$other" "$work/lib/littleintro/littleintro-window.so"
status=0
DISPLAY= "$work/bin/littleintro" --scale 1 --max-reads 5 2>"$work/err.txt" || status=$?
line="littleintro: cannot open a window: $work/lib/littleintro/littleintro-window.so is of another build"
line="$line (littleintro 0.0.0-other, interface [0-9]*): use --headless to run without one"
if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/err.txt")" -ne 1 ] || ! grep -qx "$line" "$work/err.txt"; then
    echo "FAIL: a module of another build: status $status, said:" >&2
    cat "$work/err.txt" >&2
    failed=1
fi
exit $failed
