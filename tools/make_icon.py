#!/usr/bin/env python3
"""Draws res/Kreuzlicht.ico: four lime bars that form a cross with a gap in its centre.

Small sizes are stored as 32-bit DIBs, 64 px and up as PNG. Standard library only.
Usage: tools/make_icon.py [output.ico]
"""
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
FILL = (0x00, 0xE0, 0x00)      # lime, a little darker so it reads on white
EDGE = (0x10, 0x40, 0x10)      # dark green outline
SAMPLES = 4                    # supersampling per axis


def coverage(size):
    """Returns rows of (r, g, b, a) for one icon size."""
    bar = max(2.0, size * 0.22)        # bar thickness
    gap = max(2.0, size * 0.16)        # half the gap around the centre
    outline = max(1.0, size / 40.0)
    c = size / 2.0

    def inside(x, y, grow):
        half = bar / 2.0 + grow
        vertical = abs(x - c) <= half and abs(y - c) >= gap - grow
        horizontal = abs(y - c) <= half and abs(x - c) >= gap - grow
        edge = 0.5 - grow
        in_box = edge <= x <= size - edge and edge <= y <= size - edge
        return in_box and (vertical or horizontal)

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            fill = edge = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if inside(x, y, -outline):
                        fill += 1
                    elif inside(x, y, 0):
                        edge += 1
            n = SAMPLES * SAMPLES
            a = (fill + edge) / n
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            mix = fill / (fill + edge)
            rgb = tuple(round(f * mix + e * (1 - mix)) for f, e in zip(FILL, EDGE))
            row.append(rgb + (round(a * 255),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + b"\0" * (mask_row * size)  # alpha decides; the AND mask is empty


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "res/Kreuzlicht.ico"
    images = []
    for size in SIZES:
        rows = coverage(size)
        images.append((size, png(rows) if size >= 64 else dib(rows)))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        dim = 0 if size == 256 else size
        data += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    data += b"".join(blob for _, blob in images)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
