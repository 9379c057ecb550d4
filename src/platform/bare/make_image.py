#!/usr/bin/env python3
"""Makes littleintro.img: a 1.44 MB FAT12 floppy whose boot sector and reserved
sectors hold the boot code and the stub (the boot sector checks the stub's sum,
written here), and whose one file is LITTLE.COM, its bytes as built. The stub finds
it through the root folder and the FAT, so that other files may be added with
mtools (a folder for another loader, say): most of the floppy is left free.
Any DOS or mtools sees an ordinary floppy with LITTLE.COM on it. With --cd, the
floppy is also put on a CD that boots it (make_cd.py).

The stub's settings are for the tests and measurements: a cap on the memory, a
clock held at a time, a log of the DOS services on port E9h, and the program's
reads left unpaced."""
import argparse
import os
import re
import struct
import sys

from make_cd import make_cd

LAYOUT_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Layout.h")


def layout():
    """The numbers of Layout.h, by name."""
    with open(LAYOUT_H) as f:
        return {name: int(value, 0) for name, value in re.findall(r"^#define (\w+) (0x[0-9A-Fa-f]+|\d+)$", f.read(), re.M)}


LAYOUT = layout()
SECTOR = LAYOUT["SECTOR_BYTES"]
TOTAL_SECTORS = 2880
FAT_COPIES, FAT_SECTORS, ROOT_SECTORS = 2, 9, 14
SETTINGS_MAGIC = b"LBS2"
MOST_COM_BYTES = LAYOUT["PROGRAM_COPY_END"] - LAYOUT["PROGRAM_COPY"]  # the stub's copy of it
MOST_STUB_BYTES = LAYOUT["STUB_END"] - LAYOUT["STUB_ADDRESS"]
LOG_FLAGS = {"none": 0, "refused": 1, "all": 3}


def fail(message):
    sys.exit(f"make_image.py: {message}")


def clock(text):
    match = re.fullmatch(r"([0-5][0-9]):([0-5][0-9])", text)
    if not match:
        raise argparse.ArgumentTypeError(f"expected MM:SS, got {text!r}")
    minutes, seconds = (int(part, 16) for part in match.groups())  # the digits are BCD
    return minutes << 8 | seconds


def memory_kib(text):
    if not text.isdigit() or not 64 <= int(text) <= 640:
        raise argparse.ArgumentTypeError(f"expected KiB from 64 to 640, got {text!r}")
    return int(text)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        fail(f"cannot read {path}: {error.strerror}")


def fat12(clusters):
    """The FAT: media byte, end marker, then one chain over clusters 2 to clusters + 1."""
    entries = [0xFF0, 0xFFF] + [n + 1 for n in range(2, clusters + 1)] + ([0xFFF] if clusters else [])
    if len(entries) % 2:
        entries.append(0)
    table = bytearray()
    for low, high in zip(entries[::2], entries[1::2]):
        table += struct.pack("<I", low | high << 12)[:3]
    return bytes(table).ljust(FAT_SECTORS * SECTOR, b"\0")


FIRST_DAY = 1 << 5 | 1  # 1980-01-01, the first day a FAT can date


def directory_entry(name, attributes, size=0, cluster=0):
    # Written at midnight on the first day, so that the image is reproducible.
    return name + struct.pack("<B10xHHHI", attributes, 0, FIRST_DAY, cluster, size)


def make_image(boot, stub, com, settings):
    if len(boot) != SECTOR or boot[510:] != b"\x55\xaa":
        fail("the boot sector is not 512 bytes ending in 55h AAh")
    if not 0 < len(com) <= MOST_COM_BYTES:
        fail(f"the program is {len(com)} bytes; 1 to {MOST_COM_BYTES} fit")
    if len(stub) > MOST_STUB_BYTES:
        fail(f"the stub is {len(stub)} bytes; {MOST_STUB_BYTES} fit")
    at = stub.find(SETTINGS_MAGIC)
    if at < 0:
        fail("the stub has no settings")
    stub = bytearray(stub)
    stub[at + 4:at + 10] = struct.pack("<HHBB", *settings)

    stub_sectors = -(-len(stub) // SECTOR)
    stub = bytes(stub).ljust(stub_sectors * SECTOR, b"\0")
    reserved = 1 + stub_sectors
    com_sectors = -(-len(com) // SECTOR)
    boot = bytearray(boot)
    struct.pack_into("<H", boot, LAYOUT["BPB_RESERVED_SECTORS"], reserved)
    struct.pack_into("<H", boot, LAYOUT["BOOT_STUB_CHECKSUM"], sum(struct.unpack(f"<{len(stub) // 2}H", stub)) & 0xFFFF)

    fat = fat12(com_sectors)
    root = directory_entry(b"LITTLEINTRO", 0x08) + directory_entry(b"LITTLE  COM", 0x21, len(com), 2)
    image = bytearray(boot) + stub
    image += fat * FAT_COPIES + root.ljust(ROOT_SECTORS * SECTOR, b"\0")
    image += com.ljust(com_sectors * SECTOR, b"\0")
    return bytes(image).ljust(TOTAL_SECTORS * SECTOR, b"\0")


def write(path, data):
    temporary = f"{path}.part"
    try:
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
    except OSError as error:
        fail(f"cannot write {path}: {error.strerror}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("boot", help="the boot sector (512 bytes)")
    parser.add_argument("stub", help="the stub, a flat image at 0000:0500h")
    parser.add_argument("com", help="the program, LITTLE.COM")
    parser.add_argument("output", help="the image to write")
    parser.add_argument("--memory-kib", type=memory_kib, default=0, help="cap the memory at this many KiB")
    parser.add_argument("--clock", type=clock, default=0xFFFF, help="hold the clock at MM:SS")
    parser.add_argument("--log", choices=LOG_FLAGS, help="DOS services to log on port E9h (default: the stub's)")
    parser.add_argument("--unpaced", action="store_true",
                        help="run the program in real mode, its keyboard reads not paced to the display")
    parser.add_argument("--cd", metavar="ISO", help="write a CD that boots the floppy, too")
    args = parser.parse_args()
    stub = read(args.stub)
    at = stub.find(SETTINGS_MAGIC)
    log = LOG_FLAGS[args.log] if args.log else (stub[at + 8] if at >= 0 else 0)
    image = make_image(read(args.boot), stub, read(args.com), (args.memory_kib, args.clock, log, args.unpaced))
    write(args.output, image)
    if args.cd:
        make_cd(args.output, args.cd)


if __name__ == "__main__":
    main()
