#!/usr/bin/env python3
"""BOOTX64.EFI's own figures in qemu-system-x86_64 with OVMF under TCG (no display):
the time from the application's start to its first frame, and the frames a second
of each routine, as it tells them at the end of a run started with --pace-report.
The application is run from the UEFI shell (startup.nsh on a copy of the build's
littleintro.img, the application moved off the removable-media path), driven by
SPACE, SECONDS of the first routine, ESC, SECONDS of the second, ESC.

Usage: uefi_speed.py BUILD_FOLDER [SECONDS]   (in an empty folder)"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "uefi"))
import boot_in_ovmf as ovmf  # noqa: E402

OVMF = "/usr/share/OVMF"
FIGURES = re.compile(r"littleintro: first frame [^\r\n]*")


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    image = "speed.img"
    shutil.copyfile(os.path.join(build, "littleintro.img"), image)
    environment = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    with open("startup.nsh", "w") as f:
        f.write("fs0:\\EFI\\LITTLE.EFI --pace-report\r\n")
    subprocess.run(["mmove", "-i", image, "::EFI/BOOT/BOOTX64.EFI", "::EFI/LITTLE.EFI"], env=environment, check=True)
    subprocess.run(["mcopy", "-i", image, "startup.nsh", "::startup.nsh"], env=environment, check=True)
    matcher = ovmf.Matcher(os.path.join(build, "tests", "uefi", "uefi_screen_match"))
    qemu = ovmf.Ovmf(f"{OVMF}/OVMF_CODE_4M.fd", f"{OVMF}/OVMF_VARS_4M.fd", image)
    try:
        qemu.wait("the title", lambda: matcher.read_of(qemu.screen("title"), *ovmf.TITLE), 90)
        for key, then in (("spc", seconds), ("esc", seconds), ("esc", 0)):
            qemu.key(key)
            time.sleep(then)
        figures = qemu.wait("the figures", lambda: FIGURES.search(open(qemu.log, errors="replace").read()), 30)
        print(f"{figures.group(0)} (QEMU {ovmf.SCREEN[0]}x{ovmf.SCREEN[1]}, TCG)")
    finally:
        qemu.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
