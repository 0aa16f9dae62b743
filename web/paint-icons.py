#!/usr/bin/env python3
"""Paints the web app's icons: the game's wheel (eight slices in the night-party accents, a white
hub and the pin at the top) on the night background. Written when the site is built:

    web/paint-icons.py OUT_DIR

icon-192.png and icon-512.png are rounded tiles with a transparent corner; icon-maskable-512.png
fills the square and keeps the wheel inside the middle 80 % that every launcher's mask leaves;
apple-touch-icon.png (180 px) fills the square too, as that launcher rounds it itself. Every
edge is smoothed from its distance to the pixel centre, so one sample per pixel is enough.
"""
import math
import os
import struct
import sys
import zlib

NIGHT_TOP = (0x2B, 0x11, 0x60)
NIGHT_BOTTOM = (0x0C, 0x07, 0x22)
SLICES = [(0xFF, 0x3D, 0x8B), (0x22, 0xE1, 0xD4), (0xFF, 0xC9, 0x3C), (0x7B, 0x5C, 0xFF)] * 2
WHITE = (0xFF, 0xFF, 0xFF)
RIM = (0xFF, 0xF7, 0xEE)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(distance_inside, pixel):
    """0..1 for a point `distance_inside` (in units) inside an edge, a pixel being `pixel` units."""
    return min(1.0, max(0.0, distance_inside / pixel + 0.5))


def paint(size, tile, wheel_radius):
    """RGBA rows. `tile`: rounded tile with transparent corners (else full bleed)."""
    px = 2.0 / size  # one pixel in units of the square [-1, 1]
    corner = 0.36
    rows = []
    for j in range(size):
        y = (j + 0.5) * px - 1.0
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) * px - 1.0
            colour = mix(NIGHT_TOP, NIGHT_BOTTOM, (y + 1) / 2)
            # A soft glow behind the wheel.
            r = math.hypot(x, y + 0.04)
            glow = max(0.0, 1 - r / (wheel_radius * 1.45)) ** 2 * 0.45
            colour = mix(colour, SLICES[0], glow)
            # The rim, the slices, the hub.
            wheel = coverage(wheel_radius - r, px)
            if wheel > 0:
                rim_width = wheel_radius * 0.08
                angle = (math.degrees(math.atan2(x, -(y + 0.04))) + 360 + 22.5) % 360
                index = int(angle // 45) % len(SLICES)
                # Thin dark seams between the slices.
                seam = min(angle % 45, 45 - angle % 45) * math.pi / 180 * r
                face = mix(SLICES[index], NIGHT_BOTTOM, 0.55 * (1 - coverage(seam - px * 0.9, px)))
                face = mix(face, mix(face, WHITE, 0.18), max(0.0, -(y + 0.04)) / wheel_radius)
                inner = coverage(wheel_radius - rim_width - r, px)
                colour = mix(colour, mix(RIM, face, inner), wheel)
                hub = coverage(wheel_radius * 0.2 - r, px)
                colour = mix(colour, WHITE, hub)
                dot = coverage(wheel_radius * 0.09 - r, px)
                colour = mix(colour, SLICES[0], dot)
            # The pin: a white drop pointing down into the wheel's top.
            top = -0.04 - wheel_radius
            pin_w, pin_h = wheel_radius * 0.2, wheel_radius * 0.34
            py = y - (top - pin_h * 0.35)
            if -pin_h * 0.6 < py < pin_h:
                half = pin_w * (1 - py / pin_h) if py > 0 else pin_w
                inside = min(half - abs(x), pin_h - py)
                head = pin_w - math.hypot(x, py)
                pin = coverage(max(inside, head) if py > 0 else head, px)
                colour = mix(colour, WHITE, pin)
            alpha = 1.0
            if tile:
                # Rounded square: distance to the corner circle.
                qx, qy = max(abs(x) - (1 - corner), 0), max(abs(y) - (1 - corner), 0)
                alpha = coverage(corner - math.hypot(qx, qy), px) if qx or qy else 1.0
            row += bytes(int(round(c)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + row for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: paint-icons.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, tile, radius in [
        ("icon-192.png", 192, True, 0.62),
        ("icon-512.png", 512, True, 0.62),
        ("icon-maskable-512.png", 512, False, 0.5),
        ("apple-touch-icon.png", 180, False, 0.6),
    ]:
        write_png(os.path.join(out, name), size, paint(size, tile, radius))


if __name__ == "__main__":
    main()
