#!/usr/bin/env python3
"""Draws the runtime's icons (key picture of the password prompt, main
icon) and writes them as PNG files and Windows icon files. Run it again
after changing a drawing; the outputs are checked in."""
import math
import struct
import zlib

SUPERSAMPLING = 4


def render(size, coverage_of, color_of):
    """RGBA rows of a picture whose pixel coverage comes from supersampling."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = {}
            for sy in range(SUPERSAMPLING):
                for sx in range(SUPERSAMPLING):
                    u = (x + (sx + 0.5) / SUPERSAMPLING) / size
                    v = (y + (sy + 0.5) / SUPERSAMPLING) / size
                    part = coverage_of(u, v)
                    if part:
                        hits[part] = hits.get(part, 0) + 1
            total = sum(hits.values())
            if total == 0:
                row.append((0, 0, 0, 0))
                continue
            r = g = b = 0
            for part, count in hits.items():
                pr, pg, pb = color_of(part)
                r += pr * count
                g += pg * count
                b += pb * count
            alpha = round(255 * total / SUPERSAMPLING ** 2)
            row.append((round(r / total), round(g / total), round(b / total), alpha))
        rows.append(row)
    return rows


def key_coverage(u, v):
    # A ring on the left, a shaft to the right with two teeth below it.
    cx, cy = 0.30, 0.42
    d = math.hypot(u - cx, v - cy)
    if 0.10 <= d <= 0.24:
        return "outline" if d > 0.21 or d < 0.13 else "gold"
    if 0.50 <= u <= 0.92 and 0.36 <= v <= 0.48:
        return "outline" if v > 0.45 or v < 0.39 or u > 0.89 else "gold"
    if (0.70 <= u <= 0.78 or 0.83 <= u <= 0.91) and 0.48 < v <= 0.66:
        return "outline" if v > 0.62 else "gold"
    return None


def key_color(part):
    return {"gold": (232, 180, 40), "outline": (140, 96, 10)}[part]


def main_icon_coverage(u, v):
    # A rounded square with a white V.
    radius = 0.18
    qx = max(abs(u - 0.5) - (0.46 - radius), 0)
    qy = max(abs(v - 0.5) - (0.46 - radius), 0)
    if math.hypot(qx, qy) > radius:
        return None
    # The V: two strokes meeting at the bottom centre.
    for x0, y0, x1, y1 in ((0.27, 0.25, 0.5, 0.76), (0.73, 0.25, 0.5, 0.76)):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        if math.hypot(u - (x0 + t * dx), v - (y0 + t * dy)) < 0.075:
            return "letter"
    return "tile"


def main_icon_color(part):
    return {"tile": (30, 110, 210), "letter": (255, 255, 255)}[part]


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = b"\0" * (((size + 31) // 32) * 4)
    return header + pixels + mask_row * size


def ico(pictures):
    """Small sizes as bitmaps (every Windows and Wine reads them), 256 as PNG."""
    entries, images = [], []
    offset = 6 + 16 * len(pictures)
    for rows in pictures:
        size = len(rows)
        data = png(rows) if size >= 256 else dib(rows)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset))
        images.append(data)
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(pictures)) + b"".join(entries) + b"".join(images)


def main():
    keys = {size: render(size, key_coverage, key_color) for size in (16, 32)}
    for size, rows in keys.items():
        with open(f"key-{size}.png", "wb") as file:
            file.write(png(rows))
    with open("key.ico", "wb") as file:
        file.write(ico([keys[16], keys[32]]))
    mains = [render(size, main_icon_coverage, main_icon_color) for size in (16, 32, 48, 256)]
    with open("vantrel.ico", "wb") as file:
        file.write(ico(mains))


if __name__ == "__main__":
    main()
