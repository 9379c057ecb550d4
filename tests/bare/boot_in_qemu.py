#!/usr/bin/env python3
"""littleintro.img booted in qemu-system-i386 (TCG, no display, QEMU's own BIOS and
VGA BIOS), driven by keys over QMP and checked against littleintro's own headless
dumps: the title's text memory, a frozen first-routine picture, the colour
registers, the second routine's planes for the held clock, the line after the end,
the title again after a key, ESC restarting the PC; then the memory refusals and
what the stub does with a service it does not provide, each from an image of its
own. Everything happens in the current folder (the QMP socket too).

Usage: boot_in_qemu.py MACHINE LITTLEINTRO COLOUR_REGISTERS MAKE_IMAGE BOOT STUB COM
Exits 77 (skipped) without qemu-system-i386."""
import concurrent.futures
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import time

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

    def __init__(self, machine, image, name, medium="floppy"):
        self.name = name
        self.log = f"{name}-e9.log"
        for stale in ("qmp.sock", self.log):
            if os.path.exists(stale):
                os.remove(stale)
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [QEMU, "-M", machine, "-accel", "tcg", "-display", "none", "-no-reboot",
             *MEDIA[medium](image),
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


def main():
    machine, littleintro, colour_registers, make_image, boot, stub, com = sys.argv[1:8]
    if not shutil.which(QEMU):
        print(f"SKIP: {QEMU} not found (Debian's qemu-system-x86): the bare PC's image is not booted")
        return 77
    started = time.monotonic()
    reference = Reference(littleintro, colour_registers)

    def image(name, *options, program=com):
        subprocess.run([sys.executable, make_image, boot, stub, program, f"{name}.img", *options], check=True)
        return f"{name}.img"

    def report(line):
        print(f"{machine}: {line} ({time.monotonic() - started:.1f} s)", flush=True)

    # A program that asks for a service the stub does not give (30h, the DOS version)
    # and ends with the carry and AX it got back: AL = carry, BX = AX.
    with open("unknown-service.com", "wb") as f:
        f.write(bytes([0xB8, 0x00, 0x30, 0xCD, 0x21, 0x89, 0xC3, 0xB8, 0x00, 0x4C, 0x14, 0x00, 0xCD, 0x21]))
    # Programs that end at once: by int 20h; by a near ret (to the int 20h at PSP:0000,
    # through the zero word on the stack); by 4Ch with BX = the stack pointer they got.
    for name, code in (("int20", [0xCD, 0x20]), ("ret", [0xC3]), ("stack", [0x89, 0xE3, 0xB8, 0x00, 0x4C, 0xCD, 0x21])):
        with open(f"{name}.com", "wb") as f:
            f.write(bytes(code))
    cases = [
        # name | image options | program | the stub's log
        ("no-resize", ["--memory-kib", "64", "--log", "all"], com,
         ["program started", "int 21h AX=4A00 BX=1000: failed, AX=0008 BX=0800",
          r"int 21h AX=4C00 BX=\w{4}: the program ends", "program ended"]),
        ("no-allocation", ["--memory-kib", "128", "--log", "all"], com,
         ["program started", "int 21h AX=4A00 BX=1000: done", "int 21h AX=4800 BX=1100: failed, AX=0008 BX=07FF",
          r"int 21h AX=4C00 BX=\w{4}: the program ends", "program ended"]),
        ("unknown-service", ["--log", "all"], "unknown-service.com",
         ["program started", "int 21h AX=3000 BX=0000: refused", "int 21h AX=4C01 BX=0001: the program ends",
          "program ended"]),
        ("unknown-service-logged", ["--log", "refused"], "unknown-service.com", ["int 21h AX=3000 BX=0000: refused"]),
        ("int20", ["--log", "all"], "int20.com", ["program started", "program ended"]),
        ("ret", ["--log", "all"], "ret.com", ["program started", "program ended"]),
        ("stack", ["--log", "all"], "stack.com",
         ["program started", "int 21h AX=4C00 BX=FFFE: the program ends", "program ended"]),
        ("stack-in-32-kib", ["--memory-kib", "64", "--log", "all"], "stack.com",
         ["program started", "int 21h AX=4C00 BX=7FFE: the program ends", "program ended"]),
    ]
    failures = 0
    try:
        whole_run(machine, image("run", "--clock", CLOCK, "--log", "all"), reference, report)
        report("the whole run matches")
    except Failure as failure:
        print(f"FAIL: {failure}")
        failures += 1
    for name, options, program, log in cases:
        try:
            short_run(machine, image(name, *options, program=program), name, log)
            report(f"{name} ends at once with the end line")
        except Failure as failure:
            print(f"FAIL: {failure}")
            failures += 1
    report(f"done; {reference.made} reference runs of littleintro")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
