#!/usr/bin/env python3
"""littleintro.img booted in qemu-system-i386 (TCG, no display, QEMU's own BIOS and
VGA BIOS), driven by keys over QMP and checked against littleintro's own headless
dumps. CASE is one of:
  pc, isapc, ide, usb, usb-64m, floppy-288, cd: the walk on that machine or medium
    (the title's text memory, a frozen first-routine picture, the colour registers,
    the second routine's planes for the held clock, the line after the end, the
    title again after a key, ESC restarting the PC); on pc and isapc also the
    memory refusals and what the stub does with a service it does not provide,
    each from an image of its own;
  files: LITTLE.COM moved, replaced, too large, missing or cut off by mtools, a
    stub with a bit flipped, and the restart of a PC without a keyboard controller;
  faults: the image behind FAULTY_DISK, a BIOS stand-in whose reads fail, and a
    program that does what the pacing monitor cannot run;
  pace: the program's reads a second in each routine, paced to the display;
  unpaced: the walk again, the pacing off.
Everything happens in the current folder (the QMP socket too).

Usage: boot_in_qemu.py CASE LITTLEINTRO COLOUR_REGISTERS MAKE_IMAGE BOOT STUB COM [FAULTY_DISK]
Exits 77 (skipped) without qemu-system-i386 (or mtools, xorriso for their cases)."""
import concurrent.futures
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform", "bare"))
from make_image import LAYOUT  # noqa: E402  the boot image's memory map, from Layout.h

QEMU = "qemu-system-i386"
CLOCK = "12:34"
END_LINE = "The intro has ended. Press a key to run it again, or ESC to restart the PC."
BIOS_MODE = 0x449
TEXT, GRAPHICS = 0xB8000, 0xA0000
PLANE_BYTES = 38400
KEY_HOLD_MS = 50
MOST_FREEZE_READS = 3000
REFERENCE_RUNS_AT_ONCE = 8


# How each medium is put in the machine: the options that attach the image and boot it.
MEDIA = {
    "floppy": lambda image: ["-drive", f"file={image},format=raw,if=floppy", "-boot", "a"],
    "floppy-288": lambda image: ["-drive", f"id=f,file={image},format=raw,if=none",
                                 "-device", "floppy,drive=f,drive-type=288", "-boot", "a"],
    "ide": lambda image: ["-drive", f"file={image},format=raw,if=ide", "-boot", "c"],
    "usb-uhci": lambda image: ["-device", "piix3-usb-uhci", "-drive", f"id=s,file={image},format=raw,if=none",
                               "-device", "usb-storage,drive=s,bootindex=0"],
    "usb-xhci": lambda image: ["-device", "qemu-xhci", "-drive", f"id=s,file={image},format=raw,if=none",
                               "-device", "usb-storage,drive=s,bootindex=0"],
    "cd": lambda image: ["-drive", f"file={image},format=raw,if=ide,media=cdrom,readonly=on", "-boot", "d"],
}


class Failure(Exception):
    pass


class Qemu:
    """One qemu-system-i386 over a QMP socket in this folder."""

    def __init__(self, machine, image, name, medium="floppy", extra=()):
        self.name = name
        self.log = f"{name}-e9.log"
        for stale in ("qmp.sock", self.log):
            if os.path.exists(stale):
                os.remove(stale)
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [QEMU, "-M", machine, "-accel", "tcg", "-display", "none", "-no-reboot",
             *MEDIA[medium](image), *extra,
             "-debugcon", f"file:{self.log}", "-qmp", "unix:qmp.sock,server=on,wait=off",
             "-monitor", "none", "-serial", "none", "-parallel", "none"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.socket = socket.socket(socket.AF_UNIX)
        deadline = time.monotonic() + 10
        while True:
            try:
                self.socket.connect("qmp.sock")
                break
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise Failure(f"{name}: QEMU did not start: {self.process.stderr.read().decode()}")
                time.sleep(0.02)
        self.stream = self.socket.makefile("rw")
        self.stream.readline()
        self.command("qmp_capabilities")

    def command(self, name, **arguments):
        self.stream.write(json.dumps({"execute": name, "arguments": arguments}) + "\n")
        self.stream.flush()
        while True:
            line = self.stream.readline()
            if not line:
                raise Failure(f"{self.name}: QEMU went away during {name}")
            reply = json.loads(line)
            if "error" in reply:
                raise Failure(f"{self.name}: {name}: {reply['error']['desc']}")
            if "return" in reply:
                return reply["return"]

    def monitor(self, line):
        return self.command("human-monitor-command", **{"command-line": line})

    def memory(self, address, size):
        path = os.path.abspath(f"{self.name}-memory.bin")
        self.command("pmemsave", val=address, size=size, filename=path)
        with open(path, "rb") as f:
            return f.read()

    def port_in(self, port):
        return int(self.monitor(f"i /b {port:#x}").split("=")[1], 16)

    def port_out(self, port, value):
        self.monitor(f"o /b {port:#x} {value:#x}")

    def key(self, qcode):
        self.command("send-key", keys=[{"type": "qcode", "data": qcode}], **{"hold-time": KEY_HOLD_MS})

    def planes(self, running=True):
        """The four planes of mode 12h, read through the graphics controller's read map
        select (the only way on isapc, whose video memory QEMU maps nowhere else),
        with the machine stopped and the controller's index and map put back."""
        if running:
            self.command("stop")
        try:
            index = self.port_in(0x3CE)
            self.port_out(0x3CE, 4)
            read_map = self.port_in(0x3CF)
            planes = []
            for plane in range(4):
                self.port_out(0x3CF, plane)
                planes.append(self.memory(GRAPHICS, PLANE_BYTES))
            self.port_out(0x3CF, read_map)
            self.port_out(0x3CE, index)
            return planes
        finally:
            if running:
                self.command("cont")

    def colour_registers(self):
        self.command("stop")
        try:
            self.port_out(0x3C7, 0)
            return bytes(self.port_in(0x3C9) for _ in range(768))
        finally:
            self.command("cont")

    def mode(self):
        return self.memory(BIOS_MODE, 1)[0]

    def wait(self, what, test, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            result = test()
            if result:
                return result
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failure(f"{self.name}: {what}: not seen within {timeout} s")
            time.sleep(0.05)

    def service_log(self):
        with open(self.log, errors="replace") as f:
            return f.read().splitlines()

    def quit(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
            except (Failure, OSError):
                pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()


class Reference:
    """littleintro's own dumps, made on demand in this folder."""

    def __init__(self, littleintro, colour_registers):
        self.littleintro = littleintro
        self.colour_registers_tool = colour_registers
        self.made = 0

    def dumps(self, keys, reads, name):
        files = {read: f"ref-{name}-{read}.bin" for read in reads}
        arguments = [self.littleintro, "--headless", "--clock", CLOCK, "--keys", keys]
        for read, path in files.items():
            arguments += ["--dump", f"{read}:{path}"]
        subprocess.run(arguments + ["--max-reads", str(max(reads) + 10)], stderr=subprocess.DEVNULL)
        self.made += 1
        result = {}
        for read, path in files.items():
            if os.path.exists(path):
                with open(path, "rb") as f:
                    result[read] = f.read()
                os.remove(path)
        return result

    def title(self):
        return self.dumps("1=39,2=B9,3=01,4=81,5=01", [1], "title")[1]

    def frozen(self, read):
        """The first routine frozen by SPACE at a read, once settled (twelve frames on)."""
        keys = f"1=39,2=B9,{read}=39,{read + 1}=B9,{read + 20}=01,{read + 21}=81,{read + 22}=01"
        return self.dumps(keys, [read + 16], f"frozen{read}").get(read + 16)

    def find_frozen(self, picture, reads):
        """The first read at which SPACE freezes littleintro's picture into this one."""
        reads = list(reads)
        with concurrent.futures.ThreadPoolExecutor(REFERENCE_RUNS_AT_ONCE) as pool:
            for at in range(0, len(reads), REFERENCE_RUNS_AT_ONCE):
                batch = reads[at:at + REFERENCE_RUNS_AT_ONCE]
                for read, candidate in zip(batch, pool.map(self.frozen, batch)):
                    if candidate == picture:
                        return read
        return None

    def second_routine(self, first, last):
        """Reads 5 on are the second routine's, one a frame: ESC at 3, released at 4."""
        return self.dumps(f"1=39,2=B9,3=01,4=81,{last + 1}=01", list(range(first, last + 1)), "planes")

    def colour_registers(self):
        subprocess.run([self.colour_registers_tool, "ref-colours.bin"], check=True)
        with open("ref-colours.bin", "rb") as f:
            return f.read()


def text_of(memory):
    return "".join(chr(c) for c in memory[0::2])


def end_screen():
    line = END_LINE.ljust(80)
    return bytes(b for c in line + " " * 1920 for b in (ord(c), 7))


def matches_frames(planes, frames):
    """The frame (its read) that the planes show, whole or with the copy of the next
    under way: bytes of frame n below some offset, of frame n - 1 from it on."""
    shown = b"".join(planes)
    reads = sorted(frames)
    for before, read in zip([None] + reads, reads):
        frame = frames[read]
        if shown == frame:
            return read
        if before is None:
            continue
        previous = frames[before]
        split = next((i for i in range(PLANE_BYTES) if planes[1][i] != frame[PLANE_BYTES + i]), None)
        if split is not None and all(shown[p * PLANE_BYTES:p * PLANE_BYTES + split] == frame[p * PLANE_BYTES:p * PLANE_BYTES + split]
               and shown[p * PLANE_BYTES + split:(p + 1) * PLANE_BYTES]
               == previous[p * PLANE_BYTES + split:(p + 1) * PLANE_BYTES] for p in range(4)):
            return read
    return None


def whole_run(machine, image, reference, report, medium="floppy"):
    qemu = Qemu(machine, image, f"{machine}-{medium}-run", medium)
    try:
        title = reference.title()
        qemu.wait("the title", lambda: qemu.memory(TEXT, 4000) == title)
        report(f"title after {time.monotonic() - qemu.started:.1f} s")

        qemu.key("spc")
        qemu.wait("mode 13h", lambda: qemu.mode() == 0x13)
        qemu.key("spc")

        def settled():
            first = qemu.memory(GRAPHICS, 64000)
            time.sleep(0.3)
            return first if qemu.memory(GRAPHICS, 64000) == first else None
        frozen = qemu.wait("a settled frozen picture", settled)
        found = reference.find_frozen(frozen, range(3, MOST_FREEZE_READS))
        if found is None:
            raise Failure(f"{machine}: the frozen picture is none of littleintro's, SPACE at reads 3 to {MOST_FREEZE_READS - 1}")
        report(f"frozen picture = littleintro's with SPACE at read {found}")

        registers = qemu.colour_registers()
        if registers != reference.colour_registers():
            wrong = [n for n in range(256) if registers[3 * n:3 * n + 3] != reference.colour_registers()[3 * n:3 * n + 3]]
            raise Failure(f"{machine}: colour registers differ from littleintro's: {wrong[:8]}...")

        qemu.key("esc")
        qemu.wait("mode 12h", lambda: qemu.mode() == 0x12)
        time.sleep(0.2)
        planes = qemu.planes()
        if any(planes[0]):
            raise Failure(f"{machine}: plane 0 of the second routine is not clear")
        shown = None
        for first in range(5, 2000, 100):
            shown = matches_frames(planes, reference.second_routine(max(5, first - 1), first + 99))
            if shown:
                break
        if shown is None:
            raise Failure(f"{machine}: the second routine's planes are none of littleintro's frames at {CLOCK}")
        report(f"second routine's planes = littleintro's at read {shown}")

        qemu.key("esc")
        qemu.wait("the end line", lambda: qemu.memory(TEXT, 4000) == end_screen() and qemu.mode() == 3)
        qemu.key("a")
        qemu.wait("the title again after a key", lambda: qemu.memory(TEXT, 4000) == title)
        check_log(qemu, ["program started", r"int 21h AX=4A00 BX=1000: done", r"int 21h AX=4800 BX=1100: done",
                         r"int 21h AX=49\w\w BX=\w{4}: done", r"int 21h AX=4C00 BX=\w{4}: the program ends",
                         "program ended", "program started", r"int 21h AX=4A00 BX=1000: done",
                         r"int 21h AX=4800 BX=1100: done"])

        qemu.key("spc")
        qemu.wait("mode 13h again", lambda: qemu.mode() == 0x13)
        qemu.key("esc")
        qemu.wait("mode 12h again", lambda: qemu.mode() == 0x12)
        qemu.key("esc")
        qemu.wait("the end line again", lambda: qemu.memory(TEXT, 4000) == end_screen())
        qemu.key("esc")
        qemu.wait("QEMU ending at the restart (-no-reboot)", lambda: qemu.process.poll() is not None, 10)
    finally:
        qemu.quit()


def check_log(qemu, expected):
    lines = qemu.service_log()
    if len(lines) < len(expected) or not all(re.fullmatch(e, l) for e, l in zip(expected, lines)):
        raise Failure(f"{qemu.name}: the stub's log is {lines}, not {expected}")


def short_run(machine, image, name, expected_log):
    """A run that ends by itself: the end line at once, and the stub's log."""
    qemu = Qemu(machine, image, f"{machine}-{name}")
    try:
        qemu.wait(f"{name}: the end line", lambda: qemu.memory(TEXT, 4000) == end_screen() and qemu.mode() == 3)
        check_log(qemu, expected_log)
    finally:
        qemu.quit()


def shows_line(qemu, line):
    """The line at the start of a row of the text screen."""
    text = text_of(qemu.memory(TEXT, 4000))
    return any(text[80 * row:80 * row + 80].rstrip() == line for row in range(25))


def check_screen(machine, medium, image, name, expected, extra=(), program=None):
    """A run that shows one thing by itself: the title, the end line or another line.
    With the title, the stub's copy of the program is the program, byte for byte."""
    qemu = Qemu(machine, image, name, medium, extra)
    try:
        if isinstance(expected, bytes):
            qemu.wait(f"{name}: the title", lambda: qemu.memory(TEXT, 4000) == expected)
            if program and qemu.memory(LAYOUT["PROGRAM_COPY"], len(program)) != program:
                raise Failure(f"{name}: the stub's copy of LITTLE.COM is not the file as built")
        else:
            qemu.wait(f"{name}: {expected!r}", lambda: shows_line(qemu, expected))
        return qemu
    except BaseException:
        qemu.quit()
        raise


def write_program(name, code):
    with open(name, "wb") as f:
        f.write(bytes(code))
    return name


# The walk on each medium: the machine, how the image is attached, and what it is
# made into first (a stick padded to 64 MB, a CD, an image whose reads are not paced).
WALKS = {
    "pc": ("pc", "floppy", None),
    "isapc": ("isapc", "floppy", None),
    "ide": ("pc", "ide", None),
    "usb": ("pc", "usb-uhci", None),
    "usb-64m": ("q35", "usb-xhci", "64m"),
    "floppy-288": ("pc", "floppy-288", None),
    "cd": ("q35", "cd", "cd"),
    "unpaced": ("pc", "floppy", "unpaced"),
}
# Reads a second of each routine, as the display refreshes in its mode; measured
# over PACE_SECONDS from the count the monitor keeps at READ_COUNT.
PACES = [("first routine", 0x13, 70.086), ("second routine", 0x12, 59.94)]
PACE_SECONDS = 5
READ_COUNT = LAYOUT["READ_COUNT"]
TRY_AGAIN = "A key tries again, ESC restarts the PC."
DISK_LINE = "The disk cannot be read. Ctrl+Alt+Del restarts the PC."


def mtools(command, image, *arguments):
    subprocess.run([command, "-i", image, *arguments], check=True, env={**os.environ, "MTOOLS_SKIP_CHECK": "1"})


def file_cases(image, com):
    """Images whose LITTLE.COM was moved, replaced, made too large, removed or cut
    off, and one whose stub lost a bit: what each shows."""
    base = image("files", "--log", "all")
    with open(base, "rb") as f:
        made = f.read()

    def variant(name, change):
        path = f"files-{name}.img"
        with open(path, "wb") as f:
            f.write(made)
        change(path)
        return path

    def moved(path):
        mtools("mdel", path, "::LITTLE.COM")
        mtools("mmd", path, "::EFI", "::EFI/BOOT")
        with open("readme.txt", "w") as f:
            f.write("Another file, first in the folder and on the disk.\r\n" * 200)
        mtools("mcopy", path, "readme.txt", "::README.TXT")
        mtools("mcopy", path, com, "::LITTLE.COM")

    def flipped(path):
        with open(path, "r+b") as f:
            f.seek(512 + 300)
            byte = f.read(1)[0]
            f.seek(512 + 300)
            f.write(bytes([byte ^ 0x10]))

    def cut_off(path):  # the FAT's chain ends at the first cluster
        with open(path, "r+b") as f:
            data = bytearray(f.read())
            reserved = struct.unpack_from("<H", data, 14)[0]
            for fat in range(2):
                at = (reserved + 9 * fat) * 512 + 3
                data[at:at + 2] = bytes([0xFF, data[at + 1] | 0x0F])
            f.seek(0)
            f.write(data)

    small = write_program("small.com", [0xCD, 0x20])
    large = write_program("large.com", [0xCD, 0x20] + [0x90] * 30000)
    return [
        ("moved", variant("moved", moved), "title"),
        ("replaced", variant("replaced", lambda p: mtools("mcopy", p, "-o", small, "::LITTLE.COM")), END_LINE),
        ("too-large", variant("too-large", lambda p: mtools("mcopy", p, "-o", large, "::LITTLE.COM")),
         f"LITTLE.COM is too large for the memory. {TRY_AGAIN}"),
        ("missing", variant("missing", lambda p: mtools("mdel", p, "::LITTLE.COM")),
         f"LITTLE.COM is not on this disk. {TRY_AGAIN}"),
        ("cut-off", variant("cut-off", cut_off), f"LITTLE.COM cannot be read. {TRY_AGAIN}"),
        ("stub-flipped", variant("stub-flipped", flipped), "The disk's boot code is damaged. Ctrl+Alt+Del restarts the PC."),
    ]


def fault_cases(image, faulty_disk):
    """The image behind a BIOS stand-in whose reads fail: the stand-in as the first
    sector, the real boot sector kept in the last."""
    base = image("faults", "--log", "all")
    with open(base, "rb") as f:
        made = bytearray(f.read())
    with open(faulty_disk, "rb") as f:
        stand_in = bytearray(f.read())
    last = len(made) // 512 - 1
    settings = stand_in.index(b"FLT1") + 4

    def variant(name, fail_every, reset_fails, far, no_extensions=0):
        stand_in[settings:settings + 6] = struct.pack("<BBBHB", fail_every, reset_fails, far, last, no_extensions)
        data = bytearray(made)
        data[last * 512:] = made[:512]
        data[:512] = stand_in
        with open(f"faults-{name}.img", "wb") as f:
            f.write(data)
        return f"faults-{name}.img"

    # name | medium | image: fail every n-th read, a reset that fails, entry at 07C0:0000,
    # no extended reads | what shows
    return [
        ("first-read", "floppy", variant("first-read", 255, 0, 0), "title"),
        ("reset-fails", "floppy", variant("reset-fails", 3, 1, 1), "title"),
        ("every-other-lba", "ide", variant("every-other-lba", 2, 0, 1), "title"),
        ("every-other-chs", "floppy", variant("every-other-chs", 2, 1, 0), "title"),
        ("dead-disk", "floppy", variant("dead-disk", 1, 0, 0), DISK_LINE),
        ("chs-ide", "ide", variant("chs-ide", 3, 0, 0, 1), "title"),
    ]


def paced_run(image, report):
    """The program's reads a second in each routine, counted by the monitor and read
    over QMP twice, PACE_SECONDS of the host's time apart. A loaded machine can hold
    QEMU's thread up for longer than the pace catches up, so a routine whose first
    measure is off gets a second before it fails."""
    qemu = Qemu("pc", image, "pace")

    def rate():
        first, began = struct.unpack("<I", qemu.memory(READ_COUNT, 4))[0], time.monotonic()
        time.sleep(PACE_SECONDS)
        last, ended = struct.unpack("<I", qemu.memory(READ_COUNT, 4))[0], time.monotonic()
        return (last - first) / (ended - began)

    try:
        qemu.wait("the title", lambda: "Press SPACE to continue!" in text_of(qemu.memory(TEXT, 4000)))
        for (routine, mode, expected), key in zip(PACES, ["spc", "esc"]):
            qemu.key(key)
            qemu.wait(f"mode {mode:02X}h", lambda: qemu.mode() == mode)
            time.sleep(0.3)
            rates = [rate()]
            if abs(rates[0] / expected - 1) > 0.02:
                rates.append(rate())
            report(f"{routine}: {', then '.join(f'{r:.2f}' for r in rates)} reads a second, the display {expected}")
            if abs(rates[-1] / expected - 1) > 0.02:
                raise Failure(f"{routine}: {rates[-1]:.2f} reads a second, not {expected} within 2%")
    finally:
        qemu.quit()


def restart_without_keyboard_controller(image):
    """ESC at the end line restarts a PC that has no 8042 (a USB keyboard instead)."""
    qemu = check_screen("pc,i8042=off", "floppy", image("no-8042", program=write_program("end.com", [0xCD, 0x20])),
                        "no-8042", END_LINE, ["-device", "piix3-usb-uhci", "-device", "usb-kbd"])
    try:
        qemu.key("esc")
        qemu.wait("QEMU ending at the restart through port CF9h (-no-reboot)", lambda: qemu.process.poll() is not None, 10)
    finally:
        qemu.quit()


def main():
    case, littleintro, colour_registers, make_image, boot, stub, com = sys.argv[1:8]
    faulty_disk = sys.argv[8] if len(sys.argv) > 8 else None
    if not shutil.which(QEMU):
        print(f"SKIP: {QEMU} not found (Debian's qemu-system-x86): the bare PC's image is not booted")
        return 77
    for tool in {"files": ["mcopy"], "cd": ["xorriso"], "usb-64m": []}.get(case, []):
        if not shutil.which(tool):
            print(f"SKIP: {tool} not found (Debian's {'mtools' if tool == 'mcopy' else tool})")
            return 77
    started = time.monotonic()
    reference = Reference(littleintro, colour_registers)

    def image(name, *options, program=com):
        subprocess.run([sys.executable, make_image, boot, stub, program, f"{name}.img", *options], check=True)
        return f"{name}.img"

    def report(line):
        print(f"{case}: {line} ({time.monotonic() - started:.1f} s)", flush=True)

    failures = 0

    def attempt(name, run):
        nonlocal failures
        try:
            run()
            report(f"{name}: passed")
        except Failure as failure:
            print(f"FAIL: {failure}")
            failures += 1

    with open(com, "rb") as f:
        built = f.read()

    def screen(name, machine, medium, path, expected):
        expected = reference.title() if expected == "title" else expected
        attempt(name, lambda: check_screen(machine, medium, path, name, expected, program=built).quit())

    if case in WALKS:
        machine, medium, made_into = WALKS[case]
        path = image(f"walk-{case}", "--clock", CLOCK, "--log", "all",
                     *(["--cd", f"walk-{case}.iso"] if made_into == "cd" else []),
                     *(["--unpaced"] if made_into == "unpaced" else []))
        if made_into == "cd":
            path = f"walk-{case}.iso"
        elif made_into == "64m":
            os.truncate(path, 64 << 20)
        attempt(f"the walk on {machine}, {medium}", lambda: whole_run(machine, path, reference, report, medium))
    if case in ("pc", "isapc"):
        for name, options, program, log in short_cases(com):
            attempt(f"{name} ends at once with the end line",
                    lambda: short_run(case, image(name, *options, program=program), name, log))
    if case == "files":
        for name, path, expected in file_cases(image, com):
            screen(name, "pc", "floppy", path, expected)
        attempt("restart without a keyboard controller", lambda: restart_without_keyboard_controller(image))
    if case == "pace":
        attempt("the pace of each routine", lambda: paced_run(image("pace", "--clock", CLOCK), report))
    if case == "faults":
        for name, medium, path, expected in fault_cases(image, faulty_disk):
            screen(name, "pc", medium, path, expected)
        # A program that reads CR0, which a virtual-8086 task may not: the monitor's line.
        privileged = write_program("privileged.com", [0x0F, 0x20, 0xC0, 0xCD, 0x20])
        screen("monitor-fault", "pc", "floppy", image("monitor-fault", program=privileged),
               f"The pacing cannot run this program. {TRY_AGAIN}")
    report(f"done; {reference.made} reference runs of littleintro")
    return 1 if failures else 0


def short_cases(com):
    """Programs that end by themselves, with the stub's log of what they asked."""
    # A program that asks for a service the stub does not give (30h, the DOS version)
    # and ends with the carry and AX it got back: AL = carry, BX = AX.
    unknown = write_program("unknown-service.com", [0xB8, 0x00, 0x30, 0xCD, 0x21, 0x89, 0xC3, 0xB8, 0x00, 0x4C, 0x14, 0x00, 0xCD, 0x21])
    # Programs that end at once: by int 20h; by a near ret (to the int 20h at PSP:0000,
    # through the zero word on the stack); by 4Ch with BX = the stack pointer they got.
    int20 = write_program("int20.com", [0xCD, 0x20])
    ret = write_program("ret.com", [0xC3])
    stack = write_program("stack.com", [0x89, 0xE3, 0xB8, 0x00, 0x4C, 0xCD, 0x21])
    return [
        # name | image options | program | the stub's log
        ("no-resize", ["--memory-kib", "64", "--log", "all"], com,
         ["program started", "int 21h AX=4A00 BX=1000: failed, AX=0008 BX=0800",
          r"int 21h AX=4C00 BX=\w{4}: the program ends", "program ended"]),
        ("no-allocation", ["--memory-kib", "128", "--log", "all"], com,
         ["program started", "int 21h AX=4A00 BX=1000: done", "int 21h AX=4800 BX=1100: failed, AX=0008 BX=07FF",
          r"int 21h AX=4C00 BX=\w{4}: the program ends", "program ended"]),
        ("unknown-service", ["--log", "all"], unknown,
         ["program started", "int 21h AX=3000 BX=0000: refused", "int 21h AX=4C01 BX=0001: the program ends",
          "program ended"]),
        ("unknown-service-logged", ["--log", "refused"], unknown, ["int 21h AX=3000 BX=0000: refused"]),
        ("int20", ["--log", "all"], int20, ["program started", "program ended"]),
        ("ret", ["--log", "all"], ret, ["program started", "program ended"]),
        ("stack", ["--log", "all"], stack,
         ["program started", "int 21h AX=4C00 BX=FFFE: the program ends", "program ended"]),
        ("stack-in-32-kib", ["--memory-kib", "64", "--log", "all"], stack,
         ["program started", "int 21h AX=4C00 BX=7FFE: the program ends", "program ended"]),
    ]


if __name__ == "__main__":
    sys.exit(main())
