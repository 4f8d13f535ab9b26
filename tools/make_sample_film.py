#!/usr/bin/env python3
"""Makes the sample film: twelve 24-bit 320 x 240 BMP frames of a banded planet drifting across a
starry field, with a little sensor noise. Deterministic, standard library only.

    tools/make_sample_film.py [FOLDER]     (default: samples/film beside this script's project)
"""
import math
import os
import random
import struct
import sys

WIDTH, HEIGHT, FRAMES = 320, 240, 12


def bmp24(pixels):
    """A bottom-up BI_RGB BMP; pixels[y][x] = (r, g, b), y = 0 at the top."""
    stride = (WIDTH * 3 + 3) & ~3
    size = 54 + stride * HEIGHT
    out = bytearray(b"BM" + struct.pack("<IHHI", size, 0, 0, 54))
    out += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, stride * HEIGHT, 2835, 2835, 0, 0)
    for y in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        out += row + b"\0" * (stride - len(row))
    return bytes(out)


def frame(index, stars, rng):
    cx = 70 + index * 16.0
    cy = 110 + index * 2.5
    radius = 38.0
    pixels = [[(6, 6, 10)] * WIDTH for _ in range(HEIGHT)]
    for sx, sy, level in stars:
        pixels[sy] = pixels[sy][:]
        pixels[sy][sx] = (level, level, level - 10)
    for y in range(max(0, int(cy - radius - 2)), min(HEIGHT, int(cy + radius + 3))):
        row = pixels[y][:]
        for x in range(max(0, int(cx - radius - 2)), min(WIDTH, int(cx + radius + 3))):
            dx, dy = (x - cx) / radius, (y - cy) / radius
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            limb = math.sqrt(1.0 - d2) ** 0.6          # darker towards the edge
            band = 0.82 + 0.18 * math.sin(dy * 11.0)   # cloud belts
            r, g, b = 225 * limb * band, 190 * limb * band, 150 * limb * (band + 0.05)
            row[x] = tuple(max(0, min(255, int(v))) for v in (r, g, b))
        pixels[y] = row
    noisy = []
    for row in pixels:
        noisy.append([tuple(max(0, min(255, v + rng.randint(-3, 3))) for v in p) for p in row])
    return noisy


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "samples", "film")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1999)
    stars = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randint(90, 250)) for _ in range(60)]
    for i in range(FRAMES):
        path = os.path.join(folder, "img%04d.bmp" % (i + 1))
        with open(path, "wb") as f:
            f.write(bmp24(frame(i, stars, rng)))
    print("%d frames written to %s" % (FRAMES, os.path.normpath(folder)))


if __name__ == "__main__":
    main()
