#!/usr/bin/env python3
"""Draws USER.png, the picture of the user's own presets: a person's bust in the palette's white on
a blue disc, 160 x 160, antialiased by 4 x 4 supersampling. Plain Python (zlib only), so that the
picture can be redrawn anywhere: python3 make_user_png.py ../../resources/images/USER.png"""
import math
import struct
import sys
import zlib

SIZE = 160
SS = 4
BLUE = (0, 184, 248)
WHITE = (238, 226, 223)


def colour_at(x, y):
    cx = cy = SIZE / 2
    r = math.hypot(x - cx, y - cy)
    if r > SIZE / 2 - 4:
        return None
    # the head
    if math.hypot(x - cx, y - 62) < 26:
        return WHITE
    # the shoulders: the upper half of an ellipse under the head, cut by the disc
    if y > 96 and ((x - cx) / 50) ** 2 + ((y - 140) / 44) ** 2 < 1:
        return WHITE
    return BLUE


def main(path):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = SS * SS
            alpha = acc[3] // n
            if alpha == 0:
                row += bytes(4)
            else:
                covered = acc[3] // 255
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered, alpha])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
