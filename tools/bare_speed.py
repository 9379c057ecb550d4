#!/usr/bin/env python3
"""Frames a second of each routine of littleintro.img in qemu-system-i386 under TCG
(no display), measured: the picture is read with the machine stopped, twice, a few
seconds of running apart, and each reading is matched to littleintro's own frames
(the first routine: the frame with the most rows alike, as a reading can fall while
a frame is drawn; the second: exactly, or with its copy under way). Frames between
the readings over the seconds the machine ran between them.

Usage: bare_speed.py [--unpaced] BUILD_FOLDER [MACHINE] [SECONDS]   (in an empty folder)
With --unpaced, the image runs the program in real mode, its reads not paced."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "bare"))
import boot_in_qemu as bare  # noqa: E402

ROWS = 200


def first_routine_read(reference, picture, most):
    rows = [picture[320 * y:320 * y + 320] for y in range(ROWS)]
    best, best_read = -1, None
    for first in range(3, most, 200):
        frames = reference.dumps(f"1=39,2=B9,{first + 201}=01,{first + 202}=81,{first + 203}=01",
                                 list(range(first, first + 200)), "speed")
        for read, frame in frames.items():
            alike = sum(rows[y] == frame[320 * y:320 * y + 320] for y in range(ROWS))
            if alike > best:
                best, best_read = alike, read
    return best_read


def second_routine_read(reference, planes, most):
    for first in range(5, most, 100):
        read = bare.matches_frames(planes, reference.second_routine(max(5, first - 1), first + 99))
        if read:
            return read
    return None


def measure(qemu, seconds, read_picture):
    qemu.command("stop")
    first = read_picture()
    qemu.command("cont")
    began = time.monotonic()
    time.sleep(seconds)
    qemu.command("stop")
    ran = time.monotonic() - began
    second = read_picture()
    qemu.command("cont")
    return first, second, ran


def main():
    unpaced = "--unpaced" in sys.argv[1:]
    arguments = [a for a in sys.argv[1:] if a != "--unpaced"]
    build = arguments[0]
    machine = arguments[1] if len(arguments) > 1 else "pc"
    seconds = float(arguments[2]) if len(arguments) > 2 else 5
    bare_dir = os.path.join(build, "bare")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(bare.__file__), "..", "..", "src", "platform",
                                                  "bare", "make_image.py"),
                    os.path.join(bare_dir, "BootSector.bin"), os.path.join(bare_dir, "Stub.bin"),
                    os.path.join(build, "LITTLE.COM"), "speed.img", "--clock", bare.CLOCK,
                    *(["--unpaced"] if unpaced else [])], check=True)
    reference = bare.Reference(os.path.join(build, "src", "host", "littleintro"), None)
    qemu = bare.Qemu(machine, "speed.img", f"{machine}-speed")
    try:
        qemu.wait("the title", lambda: "Press SPACE to continue!" in bare.text_of(qemu.memory(bare.TEXT, 4000)))
        qemu.key("spc")
        qemu.wait("mode 13h", lambda: qemu.mode() == 0x13)
        time.sleep(0.3)
        first, second, ran = measure(qemu, seconds, lambda: qemu.memory(bare.GRAPHICS, 64000))
        most = 200 + int(3000 * seconds)
        frames = first_routine_read(reference, second, most) - first_routine_read(reference, first, most)
        print(f"{machine}: first routine: {frames} frames in {ran:.2f} s: {frames / ran:.1f} frames a second")
        qemu.key("esc")
        qemu.wait("mode 12h", lambda: qemu.mode() == 0x12)
        time.sleep(0.3)  # past the first frame, which has none before it to match half-copied
        first, second, ran = measure(qemu, seconds, lambda: qemu.planes(running=False))
        most = 200 + int(3000 * seconds)
        frames = second_routine_read(reference, second, most) - second_routine_read(reference, first, most)
        print(f"{machine}: second routine: {frames} frames in {ran:.2f} s: {frames / ran:.1f} frames a second")
    finally:
        qemu.quit()


if __name__ == "__main__":
    main()
