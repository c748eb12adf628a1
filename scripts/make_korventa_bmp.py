#!/usr/bin/env python3
"""Draws data/KORVENTA.BMP, the picture on the about page of the IPF lists.

The IPF documents name the bitmap KORVENTA.BMP, and the IPF compiler stops
when it is missing, so the program ships this small picture of its own.
It is written as a plain uncompressed OS/2 1.x bitmap (12-byte core header,
16-colour palette of RGB triples, 4 bits per pixel), the form every IPF
compiler reads. Run it again to regenerate the file byte for byte.
"""
import os
import struct
import sys

WIDTH, HEIGHT = 96, 40

# Palette (red, green, blue); stored as blue, green, red.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
NAVY, CYAN, YELLOW, WHITE, GREY, DARK = 1, 11, 14, 15, 7, 8

# A 5x7 pixel font for the letters of the name.
GLYPHS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "N": ["X...X", "XX..X", "X.X.X", "X.X.X", "X..XX", "X...X", "X...X"],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
}


def draw():
    # Rows from the top; the file stores them bottom-up.
    img = [[NAVY] * WIDTH for _ in range(HEIGHT)]
    # Frame.
    for x in range(WIDTH):
        img[0][x] = img[HEIGHT - 1][x] = CYAN
    for y in range(HEIGHT):
        img[y][0] = img[y][WIDTH - 1] = CYAN
    # A stack of three file cards at the left.
    for i, colour in enumerate((GREY, WHITE, YELLOW)):
        left, top = 5 + 3 * i, 6 + 3 * i
        for y in range(top, top + 18):
            for x in range(left, left + 14):
                edge = y in (top, top + 17) or x in (left, left + 13)
                img[y][x] = DARK if edge else colour
        if colour == YELLOW:
            for line in range(4):
                y = top + 4 + 3 * line
                for x in range(left + 3, left + 11 - (line % 2) * 3):
                    img[y][x] = NAVY
    # The name, doubled in size, on the right.
    x0, y0 = 30, 9
    for ch in "KORVENTA":
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell == "X":
                    for dy in range(2):
                        px, py = x0 + gx, y0 + 2 * gy + dy
                        if px < WIDTH - 1:
                            img[py][px] = YELLOW
        x0 += 7
    # An underline below the name.
    for x in range(30, 30 + 8 * 7 - 2):
        if x < WIDTH - 1:
            img[y0 + 17][x] = CYAN
    return img


def encode(img):
    row_bytes = (WIDTH * 4 + 31) // 32 * 4
    pixels = bytearray()
    for row in reversed(img):
        packed = bytearray((row[x] << 4) | row[x + 1] for x in range(0, WIDTH, 2))
        packed += bytes(row_bytes - len(packed))
        pixels += packed
    palette = b"".join(bytes((b, g, r)) for r, g, b in PALETTE)
    offset = 14 + 12 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    core = struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, 4)
    return header + core + palette + bytes(pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "KORVENTA.BMP")
    with open(target, "wb") as f:
        f.write(encode(draw()))


if __name__ == "__main__":
    main()
