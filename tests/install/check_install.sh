#!/usr/bin/env bash
# `cmake --install` as a user meets it:   check_install.sh BUILD_DIR VERSION
# Installs the build into a temporary DESTDIR and checks the files, runs the
# installed program from another folder against the build's, and validates the
# desktop entry, the man page and the icons.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
version=$2
built=$build/src/host/littleintro
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_size() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$1" 2>/dev/null; }
# The README's run through all three phases, dumped in each routine.
script=(--headless --clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01 --dump 19:semi.bin --dump 124:real.bin)
mkdir "$work/expected" "$work/elsewhere"
(cd "$work/expected" && "$built" "${script[@]}") || fail "the build's program failed"

# The files, no more and no fewer.
prefix=/usr/local
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
expected=(bin/littleintro share/applications/littleintro.desktop
  share/doc/littleintro/Cp437Font.LICENSE share/doc/littleintro/changelog.gz share/doc/littleintro/copyright
  share/icons/hicolor/128x128/apps/littleintro.png share/icons/hicolor/256x256/apps/littleintro.png
  share/icons/hicolor/48x48/apps/littleintro.png share/man/man1/littleintro.1.gz
  share/xscreensaver/config/littleintro.xml)
[ -e "$build/LITTLE.COM" ] && expected+=(share/littleintro/LITTLE.COM share/littleintro/dosbox.conf)
[ -e "$build/src/lib/littleintro/littleintro-window.so" ] && expected+=(lib/littleintro/littleintro-window.so)
[ -e "$build/littleintro.img" ] && expected+=(share/littleintro/littleintro.img)
[ -e "$build/littleintro.iso" ] && expected+=(share/littleintro/littleintro.iso)
[ -e "$build/BOOTX64.EFI" ] && expected+=(share/littleintro/BOOTX64.EFI)
(cd "$root$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/files.txt"
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
diff "$work/expected.txt" "$work/files.txt" >/dev/null || fail "installed files differ: $(diff "$work/expected.txt" "$work/files.txt" | grep '^[<>]' | tr '\n' ' ')"
installed=$root$prefix/bin/littleintro

# The installed program needs nothing from the source or build tree: no run path
# into them, and from another folder, with both trees hidden under empty mounts
# where this machine allows a mount namespace, it gives the build's results.
readelf -d "$installed" | grep -q 'R\(UN\)\?PATH' && fail "the installed program has a run path"
[ "$("$installed" --version)" = "littleintro $version" ] || fail "--version says '$("$installed" --version)'"
hide=(unshare -m)
[ "$(id -u)" -eq 0 ] || hide=(unshare -rm)
if "${hide[@]}" true 2>/dev/null; then
  # shellcheck disable=SC2016
  "${hide[@]}" sh -c 'for d in "$1" "$2"; do [ ! -d "$d" ] || mount -t tmpfs none "$d" || exit 1; done
    [ ! -e "$1/CMakeCache.txt" ] && cd "$3" && shift 3 && exec "$@"' \
    sh "$build" "$source" "$work/elsewhere" "$installed" "${script[@]}" || fail "the installed program failed"
else
  echo "install: no mount namespace here, so the source and build trees stay visible to the run"
  (cd "$work/elsewhere" && "$installed" "${script[@]}") || fail "the installed program failed"
fi
for f in semi.bin real.bin; do
  cmp -s "$work/expected/$f" "$work/elsewhere/$f" || fail "the installed program's $f differs from the build's"
done

for size in 48 128 256; do
  got=$(png_size "$root$prefix/share/icons/hicolor/${size}x$size/apps/littleintro.png")
  [ "$got" = "${size}x$size" ] || fail "the ${size}-pixel icon is $got"
done
desktop-file-validate "$root$prefix/share/applications/littleintro.desktop" || fail "desktop-file-validate"
# XScreenSaver's entry is well-formed XML that names the program and runs it as
# XScreenSaver runs its screensavers.
python3 - "$root$prefix/share/xscreensaver/config/littleintro.xml" <<'PY' || fail "the XScreenSaver entry is not littleintro's"
import sys, xml.etree.ElementTree as tree
entry = tree.parse(sys.argv[1]).getroot()
assert entry.tag == "screensaver" and entry.get("name") == "littleintro", entry.attrib
assert [c.get("arg") for c in entry.findall("command")] == ["--root"]
PY
warnings=$(MANWIDTH=80 man --warnings -l "$root$prefix/share/man/man1/littleintro.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
zcat "$root$prefix/share/man/man1/littleintro.1.gz" | grep -qF "dosbox \\-conf $prefix/share/littleintro/dosbox.conf" ||
  fail "the man page does not name the installed dosbox.conf"
if [ -e "$build/LITTLE.COM" ]; then
  grep -qx "mount c \"$prefix/share/littleintro\"" "$root$prefix/share/littleintro/dosbox.conf" ||
    fail "the installed dosbox.conf does not mount $prefix/share/littleintro"
fi

# The boot image and the UEFI application as built.
if [ -e "$build/littleintro.img" ]; then
  cmp -s "$build/littleintro.img" "$root$prefix/share/littleintro/littleintro.img" ||
    fail "the installed littleintro.img differs from the build's"
fi
if [ -e "$build/BOOTX64.EFI" ]; then
  cmp -s "$build/BOOTX64.EFI" "$root$prefix/share/littleintro/BOOTX64.EFI" ||
    fail "the installed BOOTX64.EFI differs from the build's"
fi

if [ "$failures" -eq 0 ]; then echo "install: all passed"; else echo "install: $failures failed"; fi
[ "$failures" -eq 0 ]
