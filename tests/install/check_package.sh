#!/usr/bin/env bash
# The Debian package:   check_package.sh BUILD_DIR VERSION
# Makes the .deb with cpack, checks its fields and has lintian look at it. As root
# (CI) it then installs it with apt-get, runs littleintro from PATH in another
# folder against the build's picture, purges it and checks that nothing of it is
# left. As anyone else that part is skipped, and said so.
set -u
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
expected_run=
trap '[ -n "$expected_run" ] && kill "$expected_run" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"  # apt reads the .deb as its own user
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -eq 0 ]; then echo "package: all passed"; else echo "package: $failures failed"; fi
  [ "$failures" -eq 0 ]
  exit
}

deb=$work/littleintro_${version}_$(dpkg --print-architecture).deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(tail -3 "$work/cpack.log")"
[ -f "$deb" ] || { fail "no $(basename "$deb")"; finish; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
# A build from a later commit is an upgrade to apt: its version sorts after the
# plain one and, in a git checkout, names the commit built.
dpkg --compare-versions "$version" ge 1.0.0 || fail "version $version sorts before 1.0.0"
source=$(cd "$(dirname "$0")/../.." && pwd)
if head=$(git -C "$source" rev-parse --short=7 HEAD 2>/dev/null) && [ "$(git -C "$source" rev-parse --show-toplevel)" = "$source" ]; then
  [[ $version == *"$head" || $version != *+* ]] || fail "version $version does not name the commit built, $head"
fi
field Depends | grep -q 'libc6 (>=' || fail "Depends were not computed: $(field Depends)"
# SDL is needed by the window's module alone, and found there.
field Depends | grep -q 'libsdl2-2.0-0' || fail "Depends lack SDL: $(field Depends)"
[ "$(field Suggests)" = "ffmpeg, dosbox, qemu-system-x86" ] || fail "Suggests is '$(field Suggests)'"
[ -n "$(field Section)" ] && [ -n "$(field Description)" ] || fail "no Section or Description"

# lintian: no errors; what else it says is shown.
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian found errors"
grep -v 'running with root privileges' "$work/lintian.txt"

if [ "$(id -u)" -ne 0 ]; then
  echo "package: not root, so apt-get install and remove were skipped"
  finish
fi
if dpkg-query -W -f='${Status}' littleintro 2>/dev/null | grep -q 'install ok installed'; then
  echo "package: littleintro is already installed on this machine; install and remove were skipped"
  finish
fi

# The build's picture, then the package's from PATH in another folder. Each run
# goes on to its --max-reads (status 3): the picture at read 19 is what counts, and
# the build's is made meanwhile.
mkdir "$work/expected" "$work/elsewhere"
run=(--headless --clock 00:00 --keys 5=39,6=B9 --snapshot 19:semi.png)
(cd "$work/expected" && "$build/src/host/littleintro" "${run[@]}" 2>/dev/null) &
expected_run=$!
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { fail "apt-get install: $(tail -3 "$work/apt.log")"; finish; }
dpkg -L littleintro >"$work/owned.txt"
[ "$(command -v littleintro)" = /usr/bin/littleintro ] || fail "littleintro on PATH is '$(command -v littleintro)'"
[ "$(cd "$work/elsewhere" && littleintro --version)" = "littleintro $version" ] || fail "installed --version"
(cd "$work/elsewhere" && littleintro "${run[@]}" 2>/dev/null)
status=$?
[ "$status" -eq 3 ] || fail "the installed run exited $status, not 3"
wait "$expected_run"
# The window, from the module the package installs beside the program.
if command -v xvfb-run >/dev/null; then
  status=0
  (cd "$work/elsewhere" && timeout 60 xvfb-run -a littleintro --max-reads 2 2>/dev/null) || status=$?
  [ "$status" -eq 3 ] || fail "the installed program's window exited $status, not 3"
fi
cmp -s "$work/expected/semi.png" "$work/elsewhere/semi.png" || fail "the installed program's picture differs"

"${apt[@]}" purge littleintro >>"$work/apt.log" 2>&1 || fail "apt-get purge: $(tail -3 "$work/apt.log")"
state=$(dpkg-query -W -f='${db:Status-Status}' littleintro 2>/dev/null)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "dpkg still has littleintro as $state"
left=()
while read -r path; do
  case "$path" in
  */littleintro* | */littleintro/*) [ -e "$path" ] && left+=("$path") ;;
  esac
done <"$work/owned.txt"
[ ${#left[@]} -eq 0 ] || fail "left after purge: ${left[*]}"
grep -q '^/usr/bin/littleintro$' "$work/owned.txt" || fail "dpkg -L did not list /usr/bin/littleintro"
finish
