#!/usr/bin/env python3
"""Draws the package's icon and writes it as a Windows .ico file: a track
running to the horizon on a blue tile, with a signal lamp showing green.
Every size is drawn from the same shapes with 4x4 supersampling; the small
sizes are stored as 32-bit bitmaps, the 256 pixel one as PNG.
Usage: icona.py OUT.ico"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4


def inside_tile(x, y):
    # A rounded square of the whole unit area.
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


HORIZON = 0.40
VANISH = (0.5, HORIZON - 0.02)


def rail_x(y, side):
    # The rails meet at the vanishing point; at the bottom they stand 0.56 apart.
    t = (y - VANISH[1]) / (1.0 - VANISH[1])
    return VANISH[0] + side * 0.28 * t


def colour_at(x, y):
    """RGBA of one sample point of the unit square, or None outside the tile."""
    if not inside_tile(x, y):
        return None
    if y < HORIZON:
        # Sky: a blue gradient.
        k = y / HORIZON
        c = (int(30 + 60 * k), int(80 + 70 * k), int(150 + 60 * k))
    else:
        # Ground.
        k = (y - HORIZON) / (1 - HORIZON)
        c = (int(52 - 20 * k), int(110 - 30 * k), int(60 - 20 * k))
        t = (y - VANISH[1]) / (1.0 - VANISH[1])
        left, right = rail_x(y, -1), rail_x(y, 1)
        # Ballast between and just outside the rails.
        if left - 0.06 * t <= x <= right + 0.06 * t:
            c = (120, 112, 100)
        # Sleepers: bands evenly spaced in depth.
        depth = 1.0 / max(t, 1e-6)
        if left - 0.04 * t <= x <= right + 0.04 * t and (depth * 1.6) % 1.0 < 0.45:
            c = (96, 62, 36)
        width = 0.025 * t + 0.004
        if abs(x - left) <= width or abs(x - right) <= width:
            c = (225, 228, 235)
    # The signal: a post and a lamp head on the right.
    if 0.775 <= x <= 0.805 and 0.30 <= y <= 0.80:
        c = (40, 40, 40)
    if (x - 0.79) ** 2 + (y - 0.25) ** 2 <= 0.11 ** 2:
        c = (25, 25, 25)
    if (x - 0.79) ** 2 + (y - 0.25) ** 2 <= 0.065 ** 2:
        c = (60, 230, 90)
    return c + (255,)


def draw(n):
    """Rows of n pixels, top first, each pixel (r, g, b, a)."""
    rows = []
    for j in range(n):
        row = []
        for i in range(n):
            acc = [0, 0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = colour_at((i + (si + 0.5) / SAMPLES) / n, (j + (sj + 0.5) / SAMPLES) / n)
                    if c is None:
                        continue
                    for k in range(3):
                        acc[k] += c[k]
                    acc[3] += 1
            m = SAMPLES * SAMPLES
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], 255 * acc[3] // m))
        rows.append(row)
    return rows


def as_bitmap(n, rows):
    # A DIB without file header, twice the height (image and mask), bottom row first.
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((n + 31) // 32) * 4
    mask = b"".join(
        bytes(
            sum((0x80 >> (i % 8)) for i in range(byte * 8, min(byte * 8 + 8, n)) if row[i][3] == 0)
            for byte in range(mask_row))
        for row in reversed(rows))
    return header + pixels + mask


def as_png(n, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    images = []
    for n in SIZES:
        rows = draw(n)
        images.append((n, as_png(n, rows) if n >= 256 else as_bitmap(n, rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
