#!/usr/bin/env python3
"""The largest colour error of a video recording against the lossless one of the
same run: each frame decoded to RGB and compared, channel by channel and pixel by
pixel, with the lossless frame scaled to the video's size by nearest neighbours.

    tools/video_colour_error.py [--parts NAME:FIRST-LAST,...] REFERENCE.mkv VIDEO [VIDEO...]

With --parts, the largest error is also given for each named range of frames
(counted from 0), e.g. --parts title:0-4,first:6-149,second:152-399.

Two decodes: "exact" converts YUV to RGB taking each pixel's nearest chroma sample
(as the encoder meant it), "player" lets ffmpeg convert as a player does (chroma
interpolated, BT.709 as tagged).
"""
import subprocess
import sys

DECODES = {
    "exact": "scale=flags=neighbor:in_color_matrix=bt709:in_range=tv,format=rgb24",
    "player": "format=rgb24",
}


def size_of(video):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                          "-of", "csv=p=0", video], capture_output=True, text=True, check=True).stdout
    width, height = (int(v) for v in out.strip().split(","))
    return width, height


def worst(reference, video, decode, parts):
    width, height = size_of(video)
    frame_bytes = width * height * 3
    graph = (f"[0]settb=1/70,setpts=N,scale={width}:{height}:flags=neighbor,format=gbrp[a];"
             f"[1]settb=1/70,setpts=N,{decode},format=gbrp[b];"
             "[a][b]blend=all_mode=difference:shortest=1")
    command = ["ffmpeg", "-v", "error", "-i", reference, "-i", video, "-filter_complex", graph, "-fps_mode", "passthrough", "-f", "rawvideo", "-"]
    process = subprocess.Popen(command, stdout=subprocess.PIPE)
    largest, frames, above8 = 0, 0, 0
    by_part = {name: 0 for name, _, _ in parts}
    while True:
        data = process.stdout.read(frame_bytes)
        if len(data) < frame_bytes:
            break
        m = max(data)
        for name, first, last in parts:
            if first <= frames <= last:
                by_part[name] = max(by_part[name], m)
        frames += 1
        largest = max(largest, m)
        above8 += m > 8
    process.wait()
    return largest, frames, above8, by_part


arguments = sys.argv[1:]
parts = []
if arguments and arguments[0] == "--parts":
    for part in arguments[1].split(","):
        name, span = part.split(":")
        first, last = (int(v) for v in span.split("-"))
        parts.append((name, first, last))
    arguments = arguments[2:]
for video in arguments[1:]:
    for name, decode in DECODES.items():
        largest, frames, above8, by_part = worst(arguments[0], video, decode, parts)
        each = "".join(f", {part} {error}" for part, error in by_part.items())
        print(f"{video}: {name} decode: {frames} frames, largest channel error {largest}{each}, frames over 8: {above8}")
