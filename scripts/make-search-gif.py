#!/usr/bin/env python3
"""Draws the search window's small "searching" animation and writes it as an animated GIF.

A ring of twelve dots with one bright dot running round it; no image library needed.
Usage: scripts/make-search-gif.py src/device/res/searching.gif
"""
import math
import struct
import sys

SIZE = 48
FRAMES = 12
DELAY_CS = 8  # hundredths of a second per frame
# Index 0 is transparent; then a fade from the window's blue to white.
PALETTE = [(0, 0, 0), (40, 78, 140), (70, 110, 170), (110, 150, 200), (160, 195, 230), (215, 232, 250),
           (255, 255, 255), (0, 0, 0)]


def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    code_size = min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = b""
    for i in indices:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        w = bytes([i])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def frame(step):
    pixels = [0] * (SIZE * SIZE)
    centre = (SIZE - 1) / 2
    for dot in range(12):
        age = (step - dot) % 12  # 0 = the bright one
        shade = max(1, 6 - age)
        angle = 2 * math.pi * dot / 12 - math.pi / 2
        cx = centre + 17 * math.cos(angle)
        cy = centre + 17 * math.sin(angle)
        radius = 4.2 if age == 0 else 3.4
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    pixels[y * SIZE + x] = shade
    return pixels


def main(path):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF2, 0, 0)  # global table of 8 colours
    for r, g, b in PALETTE:
        data += bytes([r, g, b])
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        data += b"\x21\xF9\x04" + bytes([0x09]) + struct.pack("<H", DELAY_CS) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += b"\x03"  # LZW minimum code size
        stream = lzw(frame(step), 3)
        for i in range(0, len(stream), 255):
            block = stream[i:i + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "searching.gif")
