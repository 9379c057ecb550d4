#!/usr/bin/env python3
"""Whether two GIFs show the same pictures: every frame of each decoded onto its
canvas by ffmpeg, as RGB, and compared byte for byte, with the delays.

    tools/gif_same_frames.py A.gif B.gif
"""
import subprocess
import sys


def frames(path):
    command = ["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-pix_fmt", "rgb24",
               "-f", "rawvideo", "-"]
    process = subprocess.Popen(command, stdout=subprocess.PIPE)
    size = 640 * 480 * 3
    while True:
        data = process.stdout.read(size)
        if len(data) < size:
            break
        yield data
    process.wait()


def delays(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts",
                          "-of", "csv=p=0", path], capture_output=True, text=True, check=True).stdout
    return out.split()


a, b = sys.argv[1], sys.argv[2]
count = differing = 0
for x, y in zip(frames(a), frames(b)):
    count += 1
    differing += x != y
same_times = delays(a) == delays(b)
print(f"{count} frames compared, {differing} differ; frame times {'equal' if same_times else 'DIFFER'}")
sys.exit(0 if differing == 0 and same_times else 1)
