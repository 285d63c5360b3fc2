#!/usr/bin/python3
"""Checks that a screenshot is a 640 x 480 picture scaled up with sharp pixels.

usage: whole_squares.py SHOT.ppm FACTOR

The screenshot must be FACTOR x (640 x 480), and every N x N square that stands for one picture
pixel must be of one colour throughout: no smoothing across square edges, no square a pixel wider
or narrower than the others. A picture of one flat colour proves nothing, so the squares must
also differ from their neighbours in many places. Exits 1 when any of this fails.
"""
import sys

PICTURE_W, PICTURE_H = 640, 480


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
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    width, height, pixels = read_ppm(sys.argv[1])
    n = int(sys.argv[2])
    if (width, height) != (PICTURE_W * n, PICTURE_H * n):
        print(f"the screenshot is {width}x{height}, not {PICTURE_W * n}x{PICTURE_H * n}")
        return 1
    stride = width * 3
    edges = 0
    previous = None
    for py in range(PICTURE_H):
        top = pixels[py * n * stride:(py * n + 1) * stride]
        # The square's first row: each picture pixel repeated n times.
        squares = [top[x * n * 3:x * n * 3 + 3] for x in range(PICTURE_W)]
        if b"".join(s * n for s in squares) != top:
            print(f"picture row {py}: the squares of its first screen row are not whole")
            return 1
        for dy in range(1, n):
            row = pixels[(py * n + dy) * stride:(py * n + dy + 1) * stride]
            if row != top:
                print(f"picture row {py}: screen row {py * n + dy} differs from the square's first row")
                return 1
        edges += sum(1 for a, b in zip(squares, squares[1:]) if a != b)
        if previous is not None:
            edges += sum(1 for a, b in zip(squares, previous) if a != b)
        previous = squares
    print(f"every picture pixel is a whole {n}x{n} square; {edges} edges between squares of different colours")
    if edges < 10000:
        print("too few edges: the screenshot is nearly flat and shows nothing")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
