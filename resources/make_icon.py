"""Draws the programs' icon and writes it as a Windows .ico file.

  make_icon.py <out.ico> [--png <folder>]

The picture: a blue rounded square with a white arrow out of its lower left
corner towards the upper right, a link leaving the browser. Each size is
drawn from the same shapes, given in units of the icon's width, with 4 x 4
samples a pixel for smooth edges, and stored as a PNG image (8-bit RGBA),
which icons hold since Windows Vista: the bitmaps with their masks would
add about 15 KB to each program. The output depends on nothing
but this file: no clock, no random numbers, no library beyond Python's own,
so that every build writes the same bytes. --png also writes each size as a
PNG into <folder>, to look at.
"""

import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)
SAMPLES = 4  # a side: 16 samples a pixel

TOP = (0x3D, 0x7B, 0xE0)  # the square's colour at its top...
BOTTOM = (0x1C, 0x3F, 0x9E)  # ...and at its bottom
ARROW = (0xFF, 0xFF, 0xFF)


def segment_distance(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment from (ax, ay) to (bx, by)."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_rounded_square(x, y, size):
    # Half a pixel of margin on each side, corners of a fifth of the width.
    margin = 0.5 / size
    radius = 0.2
    lo, hi = margin + radius, 1.0 - margin - radius
    qx = max(lo - x, 0.0, x - hi)
    qy = max(lo - y, 0.0, y - hi)
    return math.hypot(qx, qy) <= radius


def in_arrow(x, y, size):
    # Strokes of at least a pixel and a half, so that the arrow stays whole
    # at 16 pixels.
    half_width = max(0.075, 0.75 / size)
    tip = (0.72, 0.28)
    strokes = (
        ((0.28, 0.72), tip),  # the shaft
        ((0.40, 0.28), tip),  # the head's top bar
        ((0.72, 0.60), tip),  # the head's right bar
    )
    return any(segment_distance(x, y, a[0], a[1], b[0], b[1]) <= half_width
               for a, b in strokes)


def draw(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            square = arrow = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (column + (sx + 0.5) / SAMPLES) / size
                    y = (row + (sy + 0.5) / SAMPLES) / size
                    if in_rounded_square(x, y, size):
                        square += 1
                        if in_arrow(x, y, size):
                            arrow += 1
            if square == 0:
                pixels.append((0, 0, 0, 0))
                continue
            # The gradient by the pixel's centre, the arrow blended over it.
            t = (row + 0.5) / size
            base = [TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3)]
            share = arrow / square
            colour = [round(base[i] + (ARROW[i] - base[i]) * share)
                      for i in range(3)]
            alpha = round(255 * square / (SAMPLES * SAMPLES))
            pixels.append((colour[0], colour[1], colour[2], alpha))
        rows.append(pixels)
    return rows


def icon_file(images):
    """ICONDIR, one ICONDIRENTRY a size, then the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data),
                           offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


def png_file(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--png"):
        sys.stderr.write(__doc__)
        return 2
    drawn = [(size, draw(size)) for size in SIZES]
    with open(argv[1], "wb") as out:
        out.write(icon_file([(size, png_file(rows)) for size, rows in drawn]))
    if len(argv) == 4:
        for size, rows in drawn:
            with open("%s/icon-%d.png" % (argv[3], size), "wb") as out:
                out.write(png_file(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
