#!/usr/bin/env bash
# ./dev as a newcomer meets it: each command installs only what it needs, the test
# list holds every other command's, and `./dev run` builds in the repository but
# runs the program in the folder it was called from, saying nothing of the build.
#   check_dev.sh REPOSITORY    (exit 77, skipped, when run's packages are missing)
set -euo pipefail
dev="$1/dev"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The packages of each command, and what must stay out of the window's list: a
# package of a row's second field must be in its list, one of its third must not.
declare -A list
for command in run dos web package test; do list[$command]=" $("$dev" packages "$command" | tr '\n' ' ')"; done
while IFS='|' read -r command needs never; do
    for p in $needs; do [[ ${list[$command]} == *" $p "* ]] || fail "./dev $command does not install $p"; done
    for p in $never; do [[ ${list[$command]} != *" $p "* ]] || fail "./dev $command installs $p"; done
done <<'EOF'
run|cmake ninja-build g++ libsdl2-dev libpng-dev libcli11-dev|chromium firefox-esr emscripten nodejs clang-14 lintian libgtest-dev libbenchmark-dev g++-multilib dosbox
dos|g++-multilib dosbox|libsdl2-dev emscripten chromium
web|emscripten nodejs|chromium firefox-esr clang-14 libgtest-dev
package|libsdl2-dev g++-multilib dpkg-dev|chromium emscripten libgtest-dev
test|libgtest-dev chromium firefox-esr clang-14 lintian|
EOF
for command in run dos web package; do
    for p in ${list[$command]}; do [[ ${list[test]} == *" $p "* ]] || fail "./dev test misses $p of ./dev $command"; done
done
"$dev" packages nothing >/dev/null 2>&1 && fail "./dev packages takes an unknown command"
"$dev" --help | grep -q '^usage: ./dev run' || fail "./dev --help does not print the commands, with status 0"
"$dev" bogus >/dev/null 2>&1 && fail "./dev takes an unknown command"
# The README's table names run's packages one by one.
readme_run=$(grep -m1 '^| `./dev run' "$1/README.md" | cut -d'|' -f3 | tr -d ' ' | tr ',' '\n' | sort)
[ "$readme_run" = "$(tr ' ' '\n' <<<"${list[run]}" | sed '/^$/d' | sort)" ] ||
    fail "the README's table gives ./dev run the packages $(echo $readme_run), not${list[run]}"

# The run itself: only where run's packages are all there, so that it installs nothing.
# shellcheck disable=SC2086
present=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' ${list[run]} 2>/dev/null | grep -c ' installed$' || true)
if [ "$present" -lt "$(wc -w <<<"${list[run]}")" ]; then
    [ $failures -eq 0 ] || exit 1
    echo "SKIP: the packages of ./dev run are not all installed"
    exit 77
fi
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
mkdir "$here/sub"
before=$(ls -A "$1")
status=0
output=$(cd "$here/sub" && "$dev" run --headless --clock 00:00 --max-reads 4 --dump 3:x --dump 4:../y 2>&1) || status=$?
[ $status -eq 3 ] || fail "./dev run --headless --max-reads 4 gave status $status, not 3"
[ "$(stat -c %s "$here/sub/x" 2>/dev/null)" = 4000 ] || fail "--dump 3:x did not write x (4,000 bytes) where ./dev run was called"
[ -f "$here/y" ] || fail "--dump 4:../y did not write y beside the folder ./dev run was called in"
[ "$(ls -A "$1")" = "$before" ] || fail "./dev run left files in the repository: $(comm -13 <(echo "$before") <(ls -A "$1") | tr '\n' ' ')"
# Up to date, the build says nothing: the one line is the program's own.
[[ $output == "littleintro: the intro has not ended after 4 keyboard reads: "* ]] && [ "$(wc -l <<<"$output")" -eq 1 ] ||
    fail "./dev run printed more than the program's line: $output"

[ $failures -eq 0 ] || exit 1
echo "./dev installs per command, and ./dev run runs where it was called, quietly"
