#!/usr/bin/env python3
"""The parts of the site the build makes rather than copies (standard library only).

  make_site.py icons PLAYER_BMP OUT_DIR
      the page's icons, OUT_DIR/yulerunner-N.png for the sizes the web app manifest and the
      page name: the runner in its red coat on a patch of snow, drawn as the desktop icons are
      (tools/artgen/Icon.cpp), from the runner's own picture.
  make_site.py picture CWEBP DWEBP BMP OUT
      a level's big picture as lossless WebP, some 60 KB smaller on the wire than the BMP
      gzipped, which the page turns back into the BMP (page.js, bmpOfPicture). Fails unless the
      page's BMP is this one byte for byte: a 24-bit picture of rows stored bottom first with the
      header the page writes, every pixel of it back from dwebp as it went into cwebp.
  make_site.py worker SITE_DIR TEMPLATE OUT FILE...
      the service worker, from its template, with the files it keeps for playing offline (names
      relative to SITE_DIR) and a version made of their contents: a new build of any of them is
      a new worker, which replaces the old copy.
"""
import hashlib
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ICON_SIZES = (32, 192, 512)
FRAME = 40
KEY = (5, 255, 255)
SKY_TOP = (150, 190, 236)
SNOW_FOOT = (246, 249, 254)
RIM = (40, 66, 116)
SAMPLES = 4


def read_bmp(path):
    """An uncompressed 24-bit BMP: (width, height, rows of (r, g, b) top first)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise SystemExit(f"{path}: not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if bits != 24 or compression != 0:
        raise SystemExit(f"{path}: not an uncompressed 24-bit BMP")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row = abs(height) - 1 - y if height > 0 else y
        start = offset + row * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x]) for x in range(width)])
    return width, abs(height), rows


def channel(v):
    return max(0, min(255, int(math.floor(v + 0.5))))


def badge(u, v):
    dx, dy = u - 0.5, v - 0.5
    r = math.hypot(dx, dy)
    if r > 0.48:
        return None
    if r > 0.44:
        return RIM
    t = min(1.0, max(0.0, (v - 0.2) / 0.6))
    return tuple(channel(a + (b - a) * t) for a, b in zip(SKY_TOP, SNOW_FOOT))


def draw_icon(rows, size):
    """RGBA rows of the icon: the runner's front frame filling 80 % of it, on the badge."""
    left_frame = 2 * 2 * FRAME  # facing down, first step
    drawn = [(x, y) for y in range(FRAME) for x in range(FRAME) if rows[y][left_frame + x] != KEY]
    if not drawn:
        raise SystemExit("the runner's front frame is empty")
    bl, bt = min(x for x, _ in drawn), min(y for _, y in drawn)
    br, bb = max(x for x, _ in drawn) + 1, max(y for _, y in drawn) + 1
    scale = 0.8 / max(br - bl, bb - bt)
    left = 0.5 - scale * (br - bl) / 2
    top = 0.5 - scale * (bb - bt) / 2
    out = []
    for y in range(size):
        line = bytearray()
        for x in range(size):
            r = g = b = a = 0.0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    u = (x + (i + 0.5) / SAMPLES) / size
                    v = (y + (j + 0.5) / SAMPLES) / size
                    sample = badge(u, v)
                    sx = math.floor((u - left) / scale) + bl
                    sy = math.floor((v - top) / scale) + bt
                    if bl <= sx < br and bt <= sy < bb:
                        pixel = rows[sy][left_frame + sx]
                        if pixel != KEY:
                            sample = pixel
                    if sample is not None:
                        r += sample[0]
                        g += sample[1]
                        b += sample[2]
                        a += 1
            if a > 0:
                line += bytes((channel(r / a), channel(g / a), channel(b / a)))
            else:
                line += b"\0\0\0"
            line.append(channel(255.0 * a / (SAMPLES * SAMPLES)))
        out.append(bytes(line))
    return out


def png(rows, size):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icons(player, out_dir):
    _, _, rows = read_bmp(player)
    os.makedirs(out_dir, exist_ok=True)
    for size in ICON_SIZES:
        with open(os.path.join(out_dir, f"yulerunner-{size}.png"), "wb") as f:
            f.write(png(draw_icon(rows, size), size))


def page_bmp_header(width, height):
    """The 54 bytes page.js writes before the rows of a width x height 24-bit picture."""
    size = ((width * 3 + 3) & ~3) * height
    return (b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0))


def picture(cwebp, dwebp, bmp, out):
    with open(bmp, "rb") as f:
        data = f.read()
    width, height, rows = read_bmp(bmp)
    if data[:54] != page_bmp_header(width, height) or len(data) != 54 + ((width * 3 + 3) & ~3) * height:
        raise SystemExit(f"{bmp}: its header is not the one the page writes back (page.js, bmpOfPicture)")
    # Stride padding is zeros in the page's copy.
    stride = (width * 3 + 3) & ~3
    for y in range(height):
        if any(data[54 + y * stride + width * 3:54 + (y + 1) * stride]):
            raise SystemExit(f"{bmp}: row {y} has padding that is not zero")
    pixels = b"".join(bytes(c for p in row for c in p) for row in rows)
    with tempfile.TemporaryDirectory() as work:
        png_path = os.path.join(work, "in.png")
        ppm_path = os.path.join(work, "back.ppm")
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        raw = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))
        with open(png_path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))
        subprocess.run([cwebp, "-quiet", "-lossless", "-exact", "-z", "9", "-metadata", "none", png_path, "-o", out],
                       check=True)
        subprocess.run([dwebp, "-quiet", "-ppm", out, "-o", ppm_path], check=True)
        with open(ppm_path, "rb") as f:
            back = f.read()
    want = b"P6\n%d %d\n255\n" % (width, height)
    if back[:len(want)] != want or back[len(want):] != pixels:
        os.remove(out)
        raise SystemExit(f"{bmp}: the WebP does not hold the picture's pixels exactly")


def worker(site, template, out, files):
    for name in files:
        # Live answers of the leaderboard's server are never kept; nothing under api/ may be.
        if name.split("/")[0] == "api":
            raise SystemExit(f"{name}: the offline copy never holds anything under api/")
    digest = hashlib.sha256()
    for name in sorted(files):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + struct.pack("<Q", len(data)) + data)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./", *files]))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) == 3 and argv[0] == "icons":
        icons(argv[1], argv[2])
    elif len(argv) == 5 and argv[0] == "picture":
        picture(*argv[1:])
    elif len(argv) >= 4 and argv[0] == "worker":
        worker(argv[1], argv[2], argv[3], argv[4:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
