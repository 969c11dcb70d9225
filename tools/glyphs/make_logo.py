#!/usr/bin/env python3
"""Writes the title-block logo data/dataf/Ziv_Logo.vic in the vector-glyph format.

Little-endian signed 16-bit words: the word count, the box (x min, y min, x max, y max), then the
records (type, length, fields). Run from the repository root when the logo is to change.
"""
import struct

NAVY = (0, 40, 120)


def poly(pts, pen=(0, 0, 0), width=0, filled=0, fill=(0, 0, 0)):
    rec = [2, 2 * len(pts) + 11, len(pts)]
    for p in pts:
        rec += list(p)
    return rec + list(fill) + list(pen) + [width, filled]


def rect(x1, y1, x2, y2, pen, width, filled, fill=(0, 0, 0)):
    return [3, 15, 0, x1, y1, x2, y2] + list(fill) + list(pen) + [width, filled]


def ellipse(x1, y1, x2, y2, pen, width, filled, fill=(0, 0, 0)):
    return [1, 19, 0, x1, y1, x2, y2, 0, 0, 0, 0] + list(fill) + list(pen) + [width, filled]


def gradient(pts, colours):
    rec = [8, 5 * len(pts) + 3, len(pts)]
    for p in pts:
        rec += list(p)
    for c in colours:
        rec += list(c)
    return rec


def text(x, y, s, height, weight, font=0, colour=(0, 0, 0)):
    raw = s.encode("cp1252")
    words = []
    for i in range(0, len(raw), 2):
        v = raw[i] | ((raw[i + 1] if i + 1 < len(raw) else 0) << 8)
        words.append(v - 65536 if v >= 32768 else v)
    return [5, 14 + len(words), 0, x, y, 0] + list(colour) + [height, font, 0, weight, len(raw)] + words


def main():
    records = [
        gradient([(-60, -20), (60, -20), (60, 20), (-60, 20)],
                 [(200, 225, 255), (235, 245, 255), (200, 225, 255), (160, 200, 245)]),
        rect(-60, -20, 60, 20, NAVY, 2, 0),
        # An earth electrode in its soil ring.
        ellipse(-54, -14, -26, 14, NAVY, 1, 1, fill=(255, 255, 255)),
        poly([(-40, 10), (-40, -2)], pen=NAVY, width=2),
        poly([(-48, -2), (-32, -2)], pen=NAVY, width=2),
        poly([(-45, -6), (-35, -6)], pen=NAVY, width=2),
        poly([(-42, -10), (-38, -10)], pen=NAVY, width=2),
        text(14, 2, "WinKYR", 18, 700, 0, NAVY),
    ]
    words = [0, -60, -20, 60, 20]
    for r in records:
        words += r
    words[0] = len(words)
    with open("data/dataf/Ziv_Logo.vic", "wb") as f:
        f.write(struct.pack("<%dh" % len(words), *words))


if __name__ == "__main__":
    main()
