#!/usr/bin/python3
"""Checks that a screenshot shows a picture scaled into a viewport.

usage: compare_picture.py SHOT.ppm PICTURE.bmp X Y W H

Samples the picture where it has detail nearby (so a wrong offset or scale shows) but is flat
under the sample itself (so a one-pixel rounding difference does not), maps each sample into
the viewport the way the game's presenter does, and compares colours after the 16-bit
round trip, with a tolerance of 8 a channel. Sprites and text cover some samples, so the test
asks for a large majority, not all. Prints the counts; exits 1 when the picture is not there.
"""
import struct
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise SystemExit(f"{path}: not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if compression != 0 or bits not in (24, 32):
        raise SystemExit(f"{path}: only uncompressed 24/32-bit BMPs are read here")
    bottom_up = height > 0
    height = abs(height)
    step = bits // 8
    stride = (width * step + 3) & ~3

    def pixel(x, y):
        row = height - 1 - y if bottom_up else y
        at = offset + row * stride + x * step
        b, g, r = data[at:at + 3]
        return (r, g, b)

    return width, height, pixel


def through_16_bits(c):
    r, g, b = c[0] >> 3, c[1] >> 2, c[2] >> 3
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    shot_w, shot_h, shot = read_ppm(sys.argv[1])
    pic_w, pic_h, pic = read_bmp(sys.argv[2])
    vx, vy, vw, vh = (int(v) for v in sys.argv[3:7])
    if vx + vw > shot_w or vy + vh > shot_h:
        raise SystemExit(f"viewport {vw}x{vh}+{vx}+{vy} does not fit the {shot_w}x{shot_h} screenshot")

    def same(a, b, tolerance):
        return all(abs(p - q) <= tolerance for p, q in zip(a, b))

    samples = matched = 0
    for py in range(2, pic_h - 2, 5):
        for px in range(2, pic_w - 2, 5):
            c = pic(px, py)
            flat = all(same(pic(px + dx, py + dy), c, 0) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            detail = any(not same(pic(min(max(px + dx, 0), pic_w - 1), min(max(py + dy, 0), pic_h - 1)), c, 24)
                         for dx, dy in ((-8, 0), (8, 0), (0, -8), (0, 8)))
            if not (flat and detail):
                continue
            sx = vx + ((2 * px + 1) * vw) // (2 * pic_w)
            sy = vy + ((2 * py + 1) * vh) // (2 * pic_h)
            samples += 1
            matched += same(shot(sx, sy), through_16_bits(c), 8)
    print(f"{matched} of {samples} detail samples match the picture in {vw}x{vh}+{vx}+{vy}")
    if samples < 50:
        raise SystemExit("the picture has too little detail to compare")
    return 0 if matched >= 0.85 * samples else 1


if __name__ == "__main__":
    sys.exit(main())
