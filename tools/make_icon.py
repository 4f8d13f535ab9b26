#!/usr/bin/env python3
"""Renders the program's icon after the drawing in ui/qt/vantelor.svg: ui/qt/vantelor.png (64 px,
the window's icon) and ui/qt/icons/NxN/vantelor.png at the usual sizes of the desktop's icon theme.
Qt reads PNG without a plugin and SVG only with one; this needs nothing beyond Python itself."""
import math
import pathlib
import struct
import zlib

SIZE = 64  # the drawing's own size: its coordinates are those of the SVG
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SUB = 4  # samples per pixel side, for smooth edges
NIGHT = (16, 22, 46)
STARS = [(10, 12, 1.0), (52, 9, 1.2), (56, 50, 0.9), (8, 54, 1.1)]
TURN = math.radians(-18)


def ring_distance(x, y):
    """Distance from the ring's ellipse (28 x 8 about (32, 33), turned -18 degrees) and whether the
    point lies on its near half."""
    dx, dy = x - 32, y - 33
    u = dx * math.cos(-TURN) - dy * math.sin(-TURN)
    v = dx * math.sin(-TURN) + dy * math.cos(-TURN)
    k = math.hypot(u / 28, v / 8)
    return abs(k - 1) * 8, v > 0


def colour_at(x, y):
    inside_corner = True
    for cx, cy in [(10, 10), (54, 10), (10, 54), (54, 54)]:
        if (x < 10 or x > 54) and (y < 10 or y > 54) and math.hypot(x - cx, y - cy) > 10:
            if (x < 32) == (cx < 32) and (y < 32) == (cy < 32):
                inside_corner = False
    if not inside_corner:
        return (0, 0, 0, 0)
    c = NIGHT
    for sx, sy, r in STARS:
        if math.hypot(x - sx, y - sy) <= r:
            c = (255, 255, 255)
    d, front = ring_distance(x, y)
    on_ring = d <= 1.5
    if on_ring:
        c = (201, 194, 168)
    r = math.hypot(x - 32, y - 33)
    if r <= 15:
        f = min(1.0, math.hypot(x - 26, y - 27) / 21)
        c = tuple(int(a + (b - a) * f) for a, b in zip((246, 213, 142), (138, 83, 24)))
        if on_ring and front:
            c = (232, 225, 196)
    return c + (255,)


def render(size):
    scale = SIZE / size
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for i in range(SUB):
                for j in range(SUB):
                    s = colour_at((px + (i + 0.5) / SUB) * scale, (py + (j + 0.5) / SUB) * scale)
                    for k in range(4):
                        acc[k] += s[k]
            row += bytes(v // (SUB * SUB) for v in acc)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def main():
    window = pathlib.Path(__file__).resolve().parent.parent / "ui" / "window"
    for size in SIZES:
        png = render(size)
        folder = window / "icons" / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "vantelor.png").write_bytes(png)
        if size == SIZE:
            (window / "vantelor.png").write_bytes(png)


if __name__ == "__main__":
    main()
