#!/usr/bin/env python3
"""Makes littleintro.iso: a floppy image as the boot image of an El Torito CD (floppy
emulation, made by xorriso), and as a file on it. Run after the floppy is complete
(other files added to it with mtools included).

Usage: make_cd.py FLOPPY ISO"""
import os
import shutil
import subprocess
import sys

CD_DATE = "315532800"  # 1980-01-01, as the floppy's files are dated, so that the CD is reproducible


def make_cd(floppy, path):
    if not shutil.which("xorriso"):
        sys.exit("make_cd.py: xorriso is needed for the CD (Debian's xorriso)")
    folder = f"{path}.files"
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    try:
        shutil.copyfile(floppy, os.path.join(folder, "littleintro.img"))
        command = ["xorriso", "-as", "mkisofs", "-quiet", "-V", "LITTLEINTRO", "-o", f"{path}.part",
                   "-b", "littleintro.img", "-c", "boot.cat", folder]
        result = subprocess.run(command, env={**os.environ, "SOURCE_DATE_EPOCH": CD_DATE},
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode:
            sys.exit(f"make_cd.py: xorriso failed: {result.stderr.strip()}")
        os.replace(f"{path}.part", path)
    except OSError as error:
        sys.exit(f"make_cd.py: {error}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[-1])
    make_cd(*sys.argv[1:3])
