#!/usr/bin/env python3
"""Turns one of the project's XPM pictures into a Windows .ico (8 bits) or .cur (4 bits) file.

Usage: xpm_to_win_icon.py icon|cursor INPUT.xpm OUTPUT  (a cursor takes the XPM's hot spot)
"""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    header = strings[0].split()
    width, height, ncolors, cpp = (int(v) for v in header[:4])
    hot = (int(header[4]), int(header[5])) if len(header) >= 6 else (0, 0)
    colors = {}
    for line in strings[1 : 1 + ncolors]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colors[key] = None if value.lower() == "none" else tuple(
            int(value[i : i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolors : 1 + ncolors + height]
    pixels = [[colors[row[x * cpp : (x + 1) * cpp]] for x in range(width)] for row in rows]
    return width, height, hot, pixels


def dib(width, height, pixels, bits):
    palette = [(0, 0, 0)]
    for row in pixels:
        for color in row:
            if color is not None and color not in palette:
                palette.append(color)
    limit = 1 << bits
    if len(palette) > limit:
        sys.exit(f"{len(palette)} colours do not fit in {bits} bits")
    palette += [(0, 0, 0)] * (limit - len(palette))
    xor_row = (width * bits + 31) // 32 * 4
    and_row = (width + 31) // 32 * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(pixels):  # bottom-up
        indexes = [0 if c is None else palette.index(c) for c in row]
        line = bytearray(xor_row)
        for x, index in enumerate(indexes):
            if bits == 8:
                line[x] = index
            else:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += line
        bits_line = bytearray(and_row)
        for x, color in enumerate(row):
            if color is None:
                bits_line[x // 8] |= 0x80 >> (x % 8)
        mask += bits_line
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, limit, 0)
    colors = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colors + bytes(xor) + bytes(mask)


def main():
    kind, source, target = sys.argv[1:4]
    width, height, hot, pixels = read_xpm(source)
    bits = 8 if kind == "icon" else 4
    image = dib(width, height, pixels, bits)
    colour_count = 0 if bits == 8 else 16
    if kind == "icon":
        entry_a, entry_b, file_type = 1, bits, 1
    else:
        entry_a, entry_b, file_type = hot[0], hot[1], 2
    data = struct.pack("<HHH", 0, file_type, 1)
    data += struct.pack("<BBBBHHII", width, height, colour_count, 0, entry_a, entry_b, len(image), 22)
    open(target, "wb").write(data + image)


main()
