#!/usr/bin/env python3
"""Builds the program's icon group from the app's logo: nine 32-bit images,
16 to 256 pixels; the 256 one as PNG, the others as bitmaps (as Windows
expects). Standard library only, so a fresh machine needs nothing more.

Usage: make_icon.py <logo.png> <out.ico>
"""
import struct
import sys
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if channels is None or depth not in (8, 16) or interlace:
        raise SystemExit(f"{path}: only non-interlaced RGB or RGBA PNGs are supported")
    unit = depth // 8
    step = channels * unit
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            upleft = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    pixels = []  # RGBA, 8 bits each, premultiplied for resampling
    for line in rows:
        for x in range(width):
            sample = [line[x * step + c * unit] for c in range(channels)]
            if channels == 3:
                sample.append(255)
            a = sample[3]
            pixels.append((sample[0] * a, sample[1] * a, sample[2] * a, a))
    return width, height, pixels


def resample(width, height, pixels, size):
    """Area average, in premultiplied alpha so edges keep no dark fringe."""
    out = []
    for y in range(size):
        y0, y1 = y * height / size, (y + 1) * height / size
        for x in range(size):
            x0, x1 = x * width / size, (x + 1) * width / size
            acc = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            sy = int(y0)
            while sy < y1 and sy < height:
                wy = min(sy + 1, y1) - max(sy, y0)
                sx = int(x0)
                while sx < x1 and sx < width:
                    wx = min(sx + 1, x1) - max(sx, x0)
                    p = pixels[sy * width + sx]
                    for c in range(4):
                        acc[c] += p[c] * wx * wy
                    area += wx * wy
                    sx += 1
                sy += 1
            a = acc[3] / area
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(min(255, round(acc[c] / area / a)) for c in range(3)) + (round(a),))
    return out


def bitmap(size, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for y in reversed(range(size))
                      for (r, g, b, a) in pixels[y * size:(y + 1) * size])
    mask_stride = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_stride * size)


def png(size, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in pixels[y * size:(y + 1) * size]) for y in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    source, target = sys.argv[1], sys.argv[2]
    width, height, pixels = read_png(source)
    images = []
    for size in SIZES:
        scaled = resample(width, height, pixels, size)
        images.append((size, png(size, scaled) if size == 256 else bitmap(size, scaled)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    out += b"".join(body for _, body in images)
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
