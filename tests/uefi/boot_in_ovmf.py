#!/usr/bin/env python3
"""littleintro.img with BOOTX64.EFI on its FAT volume, booted two ways:

  uefi: in qemu-system-x86_64 (q35, TCG, no display) with OVMF alone, driven by keys
        over QMP; each screen (QMP's screendump of the GOP framebuffer) must be
        littleintro's own frame, scaled as the window scales it (uefi_screen_match):
        the title, the first routine frozen by SPACE, the second routine for a clock
        held still (through the real-time clock's SET bit), the end line after ESC,
        the title again after a key; and ESC at the end line returns to the firmware.
  bios: the same image as the bare PC's test walks it (tests/bare/boot_in_qemu.py).

The image is made here as the build makes littleintro.img (make_image.py, then the
application copied onto the volume with mtools), with the stub's clock held and its
log on, for the BIOS walk. Everything happens in the current folder.

Usage: boot_in_ovmf.py uefi|bios OVMF_CODE OVMF_VARS BOOTX64.EFI SCREEN_MATCH
                       LITTLEINTRO COLOUR_REGISTERS MAKE_IMAGE BOOT STUB COM
Exits 77 (skipped) without qemu-system-x86_64 and OVMF, or qemu-system-i386."""
import concurrent.futures
import os
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bare"))
import boot_in_qemu as bare  # noqa: E402

QEMU = "qemu-system-x86_64"
CLOCK = bare.CLOCK
MINUTES, SECONDS = (int(part, 16) for part in CLOCK.split(":"))
# The GOP's mode, as QEMU's VGA offers it to OVMF: 4:3, so that every mode of the
# intro is scaled both ways, and none by a whole multiple alone.
SCREEN = (1024, 768)
IMAGE = "stick.img"
# The title, with no key ever: reads 1 to 40 hold both phases of the cursor's blink.
TITLE = ("9999=01", 1, 40)
TO_SECOND_ROUTINE = "1=39,2=B9,3=01,4=81"  # reads 5 on are the second routine's, one a frame
TO_END = TO_SECOND_ROUTINE + ",5=01"
MOST_FREEZE_READS = 3000
MATCHES_AT_ONCE = 8


class Ovmf(bare.Qemu):
    """qemu-system-x86_64 with OVMF and the image as a USB stick, over QMP."""

    def __init__(self, code, variables, image):
        self.name = "ovmf"
        self.log = "ovmf-serial.log"
        for stale in ("qmp.sock", self.log):
            if os.path.exists(stale):
                os.remove(stale)
        shutil.copyfile(variables, "ovmf-vars.fd")
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [QEMU, "-M", "q35", "-accel", "tcg", "-display", "none", "-nodefaults",
             "-device", f"VGA,xres={SCREEN[0]},yres={SCREEN[1]}",
             "-drive", f"if=pflash,format=raw,readonly=on,file={code}",
             "-drive", "if=pflash,format=raw,file=ovmf-vars.fd",
             "-drive", f"if=none,id=stick,format=raw,file={image}",
             "-device", "qemu-xhci", "-device", "usb-storage,drive=stick",
             "-serial", f"file:{self.log}", "-qmp", "unix:qmp.sock,server=on,wait=off", "-monitor", "none"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.socket = socket.socket(socket.AF_UNIX)
        deadline = time.monotonic() + 10
        while self.socket.connect_ex("qmp.sock") != 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise bare.Failure(f"QEMU did not start: {self.process.stderr.read().decode()}")
            time.sleep(0.02)
        self.stream = self.socket.makefile("rw")
        self.stream.readline()
        self.command("qmp_capabilities")

    def screen(self, name, still=False):
        """The screen as a PPM file; `still`: with the machine stopped, so that no
        frame is half drawn."""
        path = os.path.abspath(f"{name}.ppm")
        if still:
            self.command("stop")
        try:
            self.command("screendump", filename=path)
        finally:
            if still:
                self.command("cont")
        return path

    def hold_clock(self, minutes, seconds):
        """Stops the real-time clock's updates (the SET bit of register B) and sets
        its minutes and seconds, in BCD, with the machine stopped."""
        self.command("stop")
        try:
            self.port_out(0x70, 0x0B)
            register_b = self.port_in(0x71)
            self.port_out(0x71, register_b | 0x80)
            for register, value in ((0x00, seconds), (0x02, minutes)):
                self.port_out(0x70, register)
                self.port_out(0x71, value)
        finally:
            self.command("cont")


class Matcher:
    """littleintro's frames against a screen (uefi_screen_match)."""

    def __init__(self, tool):
        self.tool = tool

    def read_of(self, screen, keys, first, last, end=False):
        """The first read from `first` to `last` whose frame is the screen, or None."""
        arguments = [self.tool, screen, keys, CLOCK, str(first), str(last)] + (["--end"] if end else [])
        done = subprocess.run(arguments, stdout=subprocess.PIPE, text=True)
        if done.returncode not in (0, 1):
            raise bare.Failure(f"uefi_screen_match ended with status {done.returncode}")
        return int(done.stdout) if done.returncode == 0 else None

    def frozen_read(self, screen):
        """The read at which SPACE froze the first routine into this screen, once
        settled (sixteen reads on)."""
        def frozen_at(read):
            keys = f"1=39,2=B9,{read}=39,{read + 1}=B9"
            return read if self.read_of(screen, keys, read + 16, read + 16) else None
        with concurrent.futures.ThreadPoolExecutor(MATCHES_AT_ONCE) as pool:
            for at in range(3, MOST_FREEZE_READS, MATCHES_AT_ONCE):
                found = [r for r in pool.map(frozen_at, range(at, at + MATCHES_AT_ONCE)) if r]
                if found:
                    return found[0]
        return None


def pixels(ppm):
    with open(ppm, "rb") as f:
        data = f.read()
    return data[data.index(b"255\n") + 4:]


def grey_or_yellow(ppm):
    """True if every pixel has as much red as green: text, or the second routine
    (yellow on black, and their blends), not the first routine."""
    rgb = pixels(ppm)
    return rgb[0::3] == rgb[1::3]


def uefi_walk(qemu, matcher, report):
    def wait_for(what, keys, first, last, end=False, still=False, timeout=40):
        shot = [0]

        def shown():
            shot[0] += 1
            return matcher.read_of(qemu.screen(f"{what}-{shot[0]}", still), keys, first, last, end)
        return qemu.wait(what, shown, timeout)

    read = wait_for("title", *TITLE, timeout=60)
    report(f"the title (read {read} of littleintro's) after {time.monotonic() - qemu.started:.1f} s")

    qemu.key("spc")
    qemu.wait("the first routine", lambda: not grey_or_yellow(qemu.screen("first")))
    time.sleep(0.5)
    qemu.key("spc")

    def settled():
        before = pixels(qemu.screen("frozen-a"))
        time.sleep(0.5)
        return pixels(qemu.screen("frozen")) == before
    qemu.wait("a settled frozen picture", settled)
    found = matcher.frozen_read(os.path.abspath("frozen.ppm"))
    if found is None:
        raise bare.Failure(f"the frozen picture is none of littleintro's, SPACE at reads 3 to {MOST_FREEZE_READS - 1}")
    report(f"frozen picture = littleintro's with SPACE at read {found}, scaled to {SCREEN[0]}x{SCREEN[1]}")

    qemu.hold_clock(MINUTES, SECONDS)
    qemu.key("esc")
    left = time.monotonic()
    qemu.wait("the second routine", lambda: grey_or_yellow(qemu.screen("second")))

    def second_routine():
        reads = 5 + int(70 * (time.monotonic() - left + 2))
        return matcher.read_of(qemu.screen("second", still=True), TO_SECOND_ROUTINE, 5, reads)
    read = qemu.wait(f"the second routine's frame at {CLOCK}", second_routine)
    report(f"second routine = littleintro's frame at read {read} for the clock {CLOCK}")

    qemu.key("esc")
    wait_for("the end line", TO_END, 1, 40, end=True)
    report("the end line")
    qemu.key("a")
    wait_for("the title again after a key", *TITLE)
    report("the title again after a key")

    # Once more to the end, and ESC there: back to the firmware's boot manager, which
    # loads its next boot option (its menu, or its shell).
    for key in ("spc", "esc", "esc"):
        time.sleep(0.5)
        qemu.key(key)
    wait_for("the end line again", TO_END, 1, 40, end=True)
    loaded = boot_options_loaded(qemu)
    qemu.key("esc")
    qemu.wait("the firmware's next boot option after ESC", lambda: boot_options_loaded(qemu) > loaded)
    report("the firmware's next boot option after ESC")


def boot_options_loaded(qemu):
    """How many times the firmware's boot manager has said it loads a boot option."""
    with open(qemu.log, "rb") as f:
        return f.read().count(b"BdsDxe: loading ")


def make_image(make_image_script, boot, stub, com, application):
    subprocess.run([sys.executable, make_image_script, boot, stub, com, IMAGE, "--clock", CLOCK, "--log", "all"],
                   check=True)
    environment = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    subprocess.run(["mmd", "-i", IMAGE, "::EFI", "::EFI/BOOT"], env=environment, check=True)
    subprocess.run(["mcopy", "-i", IMAGE, application, "::EFI/BOOT/BOOTX64.EFI"], env=environment, check=True)


def main():
    walk, code, variables, application, screen_match, littleintro, colour_registers = sys.argv[1:8]
    make_image_script, boot, stub, com = sys.argv[8:12]
    started = time.monotonic()

    def report(line):
        print(f"{walk}: {line} ({time.monotonic() - started:.1f} s)", flush=True)

    if walk == "uefi" and (not shutil.which(QEMU) or not os.path.isfile(code) or not os.path.isfile(variables)):
        print(f"SKIP: {QEMU} or OVMF (Debian's ovmf) not found: BOOTX64.EFI is not booted")
        return 77
    if walk == "bios" and not shutil.which(bare.QEMU):
        print(f"SKIP: {bare.QEMU} not found: the image is not booted")
        return 77
    make_image(make_image_script, boot, stub, com, application)
    try:
        if walk == "uefi":
            qemu = Ovmf(code, variables, IMAGE)
            try:
                uefi_walk(qemu, Matcher(screen_match), report)
            finally:
                qemu.quit()
        else:
            bare.whole_run("pc", IMAGE, bare.Reference(littleintro, colour_registers), report)
    except bare.Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    report("the whole run matches")
    return 0


if __name__ == "__main__":
    sys.exit(main())
