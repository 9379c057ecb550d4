# shellcheck shell=bash disable=SC2034,SC2154
# Helpers for the scripts that send faults to real processes (sourced by
# tests/faults.sh and tests/window/window_faults.sh). They expect $bin, the
# program, $work, the test's folder, and a fail function.

have_ffmpeg() { command -v ffmpeg >/dev/null; }
have() {  # have RECORDING: this build and this machine can make it
  case $1 in
  # Every build writes GIFs itself; videos need ffmpeg on this machine.
  *.gif) true ;;
  *) have_ffmpeg ;;
  esac
}

until_true() {  # until_true SECONDS COMMAND...: polls the command every 20 ms
  local tries=$(($1 * 50))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.02
  done
}
running() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' /proc/"$1"/stat 2>/dev/null)" != Z ]; }
not_running() { ! running "$1"; }
reap() {  # reap PID CASE: its exit status in $status, once it has ended (60 s at most)
  until_true 60 not_running "$1" || { fail "$2: still running after 60 s"; kill -KILL "$1"; }
  wait "$1"
  status=$?
}
children() {  # the child processes' ids, on one line
  local ids
  ids=$(cat /proc/"$1"/task/*/children 2>/dev/null)
  echo ${ids:+$ids}
}
group_of() { awk '{print $5}' /proc/"$1"/stat 2>/dev/null; }

# The temporary files of outputs being written, anywhere in $work.
temporaries() { find "$work" -name '.littleintro-*' 2>/dev/null; }
writing() { [ -n "$(find "$work" -name '.littleintro-*' -size +0 2>/dev/null)" ]; }
no_leftovers() {  # no_leftovers CASE
  [ -z "$(temporaries)" ] || fail "$1: left $(temporaries)"
  find "$work" -name '.littleintro-*' -delete 2>/dev/null
}

whole_gif() { python3 -c "import sys; d=open(sys.argv[1],'rb').read(); sys.exit(not (d[:6]==b'GIF89a' and d[-1:]==b';'))" "$1"; }
whole_video() { ffmpeg -v error -i "$1" -f null - 2>/dev/null; }
whole_recording() { case $1 in *.gif) whole_gif "$1" ;; *) whole_video "$1" ;; esac; }

# mount_exfat FOLDER: an exFAT image mounted there through FUSE, as desktops mount a
# USB stick; false, with the reason in $skip, where that cannot be done here.
mount_exfat() {
  skip=
  if [ "$(id -u)" -ne 0 ]; then
    skip="needs root (a loop device)"
  elif [ ! -c /dev/fuse ]; then
    skip="no /dev/fuse"
  elif ! command -v mkfs.exfat >/dev/null || ! command -v mount.exfat-fuse >/dev/null; then
    skip="no mkfs.exfat or mount.exfat-fuse (exfatprogs, exfat-fuse)"
  fi
  [ -z "$skip" ] || return 1
  mkdir -p "$1"
  local device
  if ! truncate -s 16M "$1.img" || ! mkfs.exfat "$1.img" >/dev/null 2>&1; then
    skip="mkfs.exfat failed"
  elif ! device=$(losetup -f --show "$1.img" 2>/dev/null); then
    skip="no loop device"
  elif ! mount.exfat-fuse "$device" "$1" >/dev/null 2>&1; then
    losetup -d "$device"
    skip="mount.exfat-fuse failed"
  else
    echo "$device" >"$1.device"
  fi
  [ -z "$skip" ]
}
unmount_exfat() {  # unmount_exfat FOLDER: undoes mount_exfat, if it was done
  [ -s "$1.device" ] || return 0
  umount "$1" 2>/dev/null || umount -l "$1"
  losetup -d "$(cat "$1.device")" 2>/dev/null
  rm -f "$1.device" "$1.img"
}
