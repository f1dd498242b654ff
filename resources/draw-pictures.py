#!/usr/bin/env python3
"""Draw Mimorix's button pictures and About backdrop as PNG files.

Usage: draw-pictures.py OUTPUT_FOLDER

Only the standard library is used so the art can be rebuilt anywhere.
The output is deterministic: the same bytes come out on every run.
"""

import math
import os
import random
import struct
import sys
import zlib

BUTTON_W, BUTTON_H = 28, 30
SUPERSAMPLE = 4  # 4x4 samples per final pixel give clean edges at 28x30


# ---------------------------------------------------------------- colours

def rgba(hex_colour, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) floats in 0..1."""
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0,
            int(h[4:6], 16) / 255.0, alpha)


def mix(c0, c1, t):
    t = min(1.0, max(0.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def vertical_gradient(y0, c0, y1, c1):
    """Paint that runs from c0 at y0 down to c1 at y1."""
    return lambda x, y: mix(c0, c1, (y - y0) / (y1 - y0))


def radial_gradient(cx, cy, radius, inner, outer):
    return lambda x, y: mix(inner, outer, math.hypot(x - cx, y - cy) / radius)


# ---------------------------------------------------------------- raster

class Raster:
    """RGBA canvas drawn at SUPERSAMPLE resolution, in final-pixel units.

    Pixels are kept premultiplied so that the box filter in pixels()
    averages edge samples correctly.  A paint is either a colour tuple
    or a function (x, y) -> colour.  Painting with None erases.
    """

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.sw, self.sh = width * SUPERSAMPLE, height * SUPERSAMPLE
        self.data = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.sw * self.sh)]

    def _fill(self, inside, bbox, paint):
        x0, y0, x1, y1 = bbox
        s = SUPERSAMPLE
        sx0 = max(0, int(math.floor(x0 * s)))
        sy0 = max(0, int(math.floor(y0 * s)))
        sx1 = min(self.sw, int(math.ceil(x1 * s)) + 1)
        sy1 = min(self.sh, int(math.ceil(y1 * s)) + 1)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / s
            row = sy * self.sw
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / s
                if not inside(x, y):
                    continue
                px = self.data[row + sx]
                if paint is None:
                    px[0] = px[1] = px[2] = px[3] = 0.0
                    continue
                r, g, b, a = paint(x, y) if callable(paint) else paint
                keep = 1.0 - a
                px[0] = r * a + px[0] * keep
                px[1] = g * a + px[1] * keep
                px[2] = b * a + px[2] * keep
                px[3] = a + px[3] * keep

    def circle(self, cx, cy, r, paint):
        r2 = r * r
        self._fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2,
                   (cx - r, cy - r, cx + r, cy + r), paint)

    def ring(self, cx, cy, r, width, paint):
        lo, hi = (r - width / 2) ** 2, (r + width / 2) ** 2
        o = r + width / 2
        self._fill(lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi,
                   (cx - o, cy - o, cx + o, cy + o), paint)

    def rounded_rect(self, x0, y0, x1, y1, radius, paint):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            dx = max(x0 + radius - x, 0.0, x - (x1 - radius))
            dy = max(y0 + radius - y, 0.0, y - (y1 - radius))
            return dx * dx + dy * dy <= radius * radius
        self._fill(inside, (x0, y0, x1, y1), paint)

    def polygon(self, points, paint):
        """Even-odd fill of a closed polygon."""
        n = len(points)

        def inside(x, y):
            hit = False
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[i - 1]
                if (ay > y) != (by > y):
                    if x < ax + (y - ay) * (bx - ax) / (by - ay):
                        hit = not hit
            return hit
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self._fill(inside, (min(xs), min(ys), max(xs), max(ys)), paint)

    def line(self, ax, ay, bx, by, width, paint):
        """Thick line with round caps, so joined strokes look seamless."""
        half2 = (width / 2) ** 2
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-12

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            ex, ey = x - (ax + t * dx), y - (ay + t * dy)
            return ex * ex + ey * ey <= half2
        h = width / 2
        self._fill(inside, (min(ax, bx) - h, min(ay, by) - h,
                            max(ax, bx) + h, max(ay, by) + h), paint)

    def outline(self, points, width, paint):
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i - 1], points[i]
            self.line(ax, ay, bx, by, width, paint)

    def pixels(self):
        """Box-filter down to final size; rows of straight-alpha 0..255."""
        s = SUPERSAMPLE
        n = float(s * s)
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(y * s, y * s + s):
                    base = sy * self.sw + x * s
                    for px in self.data[base:base + s]:
                        for k in range(4):
                            acc[k] += px[k]
                a = acc[3] / n
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append(tuple(to_byte(acc[k] / n / a) for k in range(3))
                           + (to_byte(a),))
            rows.append(row)
        return rows


def to_byte(v):
    return max(0, min(255, int(round(v * 255.0))))


# ---------------------------------------------------------------- PNG

def png_bytes(rows, alpha=True):
    """Minimal PNG encoder: 8-bit RGBA or RGB, filter 0 on every row."""
    height, width = len(rows), len(rows[0])
    channels = 4 if alpha else 3
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(px[:channels])

    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    colour_type = 6 if alpha else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# ---------------------------------------------------------------- pictures

def load_picture():
    """Open manila folder: back panel with a tab, front flap tipped open."""
    c = Raster(BUTTON_W, BUTTON_H)
    edge = rgba("#6e4a10")
    back = [(3.0, 7.0), (10.5, 7.0), (12.5, 9.5), (23.0, 9.5),
            (23.0, 24.0), (3.0, 24.0)]
    c.polygon(back, vertical_gradient(7, rgba("#e0a93f"), 24, rgba("#b47a1c")))
    c.outline(back, 1.1, edge)
    # A sheet of paper peeking out says "there is something inside".
    c.rounded_rect(6.0, 11.0, 20.5, 20.0, 0.6, rgba("#fbfbf7"))
    c.line(8.0, 13.5, 18.5, 13.5, 0.8, rgba("#b9bec6"))
    flap = [(7.5, 14.0), (26.0, 14.0), (22.0, 24.0), (3.0, 24.0)]
    c.polygon(flap, vertical_gradient(14, rgba("#ffe08a"), 24, rgba("#f0b33c")))
    c.outline(flap, 1.1, edge)
    return c


def save_picture():
    """Floppy disk: dark body with clipped corner, metal shutter, label."""
    c = Raster(BUTTON_W, BUTTON_H)
    edge = rgba("#111c2e")
    body = [(4.0, 5.5), (21.0, 5.5), (24.0, 8.5), (24.0, 25.5), (4.0, 25.5)]
    c.polygon(body, vertical_gradient(5.5, rgba("#46679c"), 25.5, rgba("#243a60")))
    c.outline(body, 1.1, edge)
    c.rounded_rect(8.5, 5.5, 19.5, 12.0, 0.7,
                   vertical_gradient(5.5, rgba("#e6e9ed"), 12, rgba("#a9b0ba")))
    c.rounded_rect(15.5, 6.8, 18.0, 10.8, 0.5, rgba("#2c3440"))
    c.rounded_rect(7.0, 15.5, 21.0, 25.0, 0.8, rgba("#f7f7f2"))
    c.line(9.0, 18.5, 19.0, 18.5, 0.8, rgba("#8d9bb0"))
    c.line(9.0, 21.5, 19.0, 21.5, 0.8, rgba("#8d9bb0"))
    c.outline(body, 1.1, edge)  # redraw so the label sits inside the rim
    return c


def record_picture():
    """Glossy red dot."""
    c = Raster(BUTTON_W, BUTTON_H)
    cx, cy, r = 14.0, 15.0, 8.5
    c.circle(cx, cy, r, radial_gradient(cx - 2.5, cy - 2.5, r + 3,
                                        rgba("#ff5a4e"), rgba("#b3120c")))
    c.ring(cx, cy, r - 0.5, 1.1, rgba("#6e0a06"))
    c.circle(cx - 3.0, cy - 3.2, 2.4, rgba("#ffffff", 0.45))
    return c


def play_picture():
    """Green triangle pointing right, with softened corners."""
    c = Raster(BUTTON_W, BUTTON_H)
    tri = [(8.5, 6.5), (23.0, 15.0), (8.5, 23.5)]
    c.polygon(tri, vertical_gradient(6.5, rgba("#6fdc62"), 23.5, rgba("#23902a")))
    c.outline(tri, 1.3, rgba("#145a19"))
    return c


def preferences_picture():
    """Steel gear with eight teeth and a hub hole."""
    c = Raster(BUTTON_W, BUTTON_H)
    cx, cy = 14.0, 15.0
    tip, root, teeth = 11.0, 8.2, 8
    pitch = 2 * math.pi / teeth
    outline = []
    for i in range(teeth):
        a = i * pitch
        # Offsets are fractions of the pitch; tips narrower than roots.
        for r, da in ((root, -0.30), (tip, -0.17), (tip, 0.17), (root, 0.30)):
            outline.append((cx + r * math.cos(a + da * pitch),
                            cy + r * math.sin(a + da * pitch)))
    paint = vertical_gradient(cy - tip, rgba("#c3c9d1"), cy + tip, rgba("#636b75"))
    edge = rgba("#30353c")
    c.polygon(outline, paint)
    c.circle(cx, cy, root, paint)  # fills the chords between teeth
    c.outline(outline, 1.0, edge)
    c.circle(cx, cy, root - 0.4, paint)  # hide stroke across tooth bases
    c.ring(cx, cy, 5.6, 0.8, rgba("#8a929c"))  # raised hub
    c.circle(cx, cy, 3.2, None)
    c.ring(cx, cy, 3.2, 1.0, edge)
    return c


def stop_picture():
    """Dark red-brown square: squarish and muted so it never reads as record."""
    c = Raster(BUTTON_W, BUTTON_H)
    c.rounded_rect(7.0, 8.0, 21.0, 22.0, 2.0, rgba("#2a1612"))
    c.rounded_rect(8.1, 9.1, 19.9, 20.9, 1.3,
                   vertical_gradient(9, rgba("#7a4a40"), 21, rgba("#4a2820")))
    c.line(10.0, 10.4, 18.0, 10.4, 0.7, rgba("#ffffff", 0.25))
    return c


def dim(rows):
    """Grey out a picture for the inactive state: no colour, paler, fainter."""
    out = []
    for row in rows:
        new_row = []
        for r, g, b, a in row:
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            grey = int(round(lum * 0.45 + 215 * 0.55))
            new_row.append((grey, grey, grey, int(round(a * 0.55))))
        out.append(new_row)
    return out


def about_metal_picture(width=300, height=100):
    """Brushed metal: grain streaks run horizontally over a soft sheen."""
    rng = random.Random(20240607)  # fixed seed keeps the output stable
    streak_len = 41
    rows = []
    for y in range(height):
        noise = [rng.uniform(-1.0, 1.0) for _ in range(width)]
        # Wrapping running average stretches the noise into streaks.
        half = streak_len // 2
        total = sum(noise[i % width] for i in range(-half, half + 1))
        streak = []
        for x in range(width):
            streak.append(total / streak_len)
            total += noise[(x + half + 1) % width] - noise[(x - half) % width]
        row_tone = rng.uniform(-1.0, 1.0)
        t = y / (height - 1)
        base = 206 - 34 * t + 10 * math.exp(-((t - 0.28) / 0.18) ** 2)
        row = []
        for x in range(width):
            sheen = 5 * math.cos((x / width - 0.35) * math.pi)
            v = base + sheen + 3.0 * row_tone + 34.0 * streak[x] \
                + rng.uniform(-1.2, 1.2)
            if y == 0:
                v += 22
            elif y == height - 1:
                v -= 28
            if x == 0:
                v += 12
            elif x == width - 1:
                v -= 18
            row.append((to_byte((v - 3) / 255), to_byte((v - 1) / 255),
                        to_byte((v + 3) / 255)))
        rows.append(row)
    return rows


BUTTONS = [
    ("Load", load_picture),
    ("Save", save_picture),
    ("Record", record_picture),
    ("Play", play_picture),
    ("Preferences", preferences_picture),
]


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: %s OUTPUT_FOLDER\n" % argv[0])
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, draw in BUTTONS:
        rows = draw().pixels()
        write(folder, name + "Picture.png", png_bytes(rows))
        write(folder, "Dimmed" + name + "Picture.png", png_bytes(dim(rows)))
    write(folder, "StopPicture.png", png_bytes(stop_picture().pixels()))
    write(folder, "AboutWindowMetalPicture.png",
          png_bytes(about_metal_picture(), alpha=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
