#!/usr/bin/env python3
"""littleintro.img read back as any DOS would read the floppy: a 1.44 MB FAT12
volume whose LITTLE.COM, found in the root folder and followed along the FAT, is
the built LITTLE.COM byte for byte; and a boot sector that holds the stub's sum.
With ISO, also the CD: an El Torito catalogue whose boot entry emulates a 1.44 MB
floppy and loads the image, byte for byte.
Usage: check_image.py IMAGE LITTLE.COM [ISO]"""
import struct
import sys


def check_cd(iso, image):
    record = iso[17 * 2048:18 * 2048]  # the boot record, after the primary volume descriptor
    # a boot record (type 0) whose system identifier names El Torito
    if record[0] != 0 or record[1:6] != b"CD001" or not record[7:17] == b"EL TORITO ":
        return ["the CD has no El Torito boot record"]
    catalogue = struct.unpack_from("<I", record, 0x47)[0] * 2048
    bootable, media = iso[catalogue + 32], iso[catalogue + 33]
    at = struct.unpack_from("<I", iso, catalogue + 40)[0] * 2048
    if (bootable, media) != (0x88, 2):
        return [f"the CD's boot entry is {bootable:02X}h, media {media}, not a bootable 1.44 MB floppy"]
    if iso[at:at + len(image)] != image:
        return ["the floppy the CD boots is not littleintro.img"]
    return []


def main():
    image_path, com_path = sys.argv[1:3]
    image = open(image_path, "rb").read()
    com = open(com_path, "rb").read()
    failures = []
    if len(image) != 1474560:
        failures.append(f"the image is {len(image)} bytes, not 1,474,560")
    if image[510:512] != b"\x55\xaa":
        failures.append("the boot sector does not end in 55h AAh")
    (sector, per_cluster, reserved, fats, root_entries, total, media, per_fat, per_track, heads) = struct.unpack_from(
        "<HBHBHHBHHH", image, 11)
    if (sector, per_cluster, fats, root_entries, total, media, per_fat, per_track, heads) != (
            512, 1, 2, 224, 2880, 0xF0, 9, 18, 2):
        failures.append("the BPB is not a 1.44 MB floppy's")
    fat = image[reserved * 512:(reserved + per_fat) * 512]
    if fat != image[(reserved + per_fat) * 512:(reserved + 2 * per_fat) * 512]:
        failures.append("the two FATs differ")
    root_start = (reserved + fats * per_fat) * 512
    data_start = root_start + root_entries * 32
    entries = [image[root_start + 32 * i:root_start + 32 * i + 32] for i in range(root_entries)]
    found = [e for e in entries if e[:11] == b"LITTLE  COM"]
    if len(found) != 1:
        failures.append("the root folder has no LITTLE.COM")
    else:
        cluster, size = struct.unpack_from("<HI", found[0], 26)
        content = b""
        while 2 <= cluster < 0xFF8 and len(content) < size:
            content += image[data_start + (cluster - 2) * 512:data_start + (cluster - 1) * 512]
            pair = struct.unpack_from("<H", fat, cluster * 3 // 2)[0]
            cluster = pair >> 4 if cluster & 1 else pair & 0xFFF
        if content[:size] != com or size != len(com):
            failures.append("LITTLE.COM on the floppy is not the built LITTLE.COM")
    stub = image[512:reserved * 512]
    if struct.unpack_from("<H", image, 62)[0] != sum(struct.unpack(f"<{len(stub) // 2}H", stub)) & 0xFFFF:
        failures.append("the boot sector's sum of the stub is not the stub's")
    if len(sys.argv) > 3:
        failures += check_cd(open(sys.argv[3], "rb").read(), image)
    for failure in failures:
        print(f"FAIL: {failure}")
    print("image: all passed" if not failures else f"image: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
