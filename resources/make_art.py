#!/usr/bin/python3
"""Draws the program's icons and step pictures into resources/art and resources/img.

Run by hand after changing the art (needs Pillow); its output is committed, so
the build needs no Python. Icons are written as classic 16-colour DIB icons
(4 bits per pixel with an AND mask), which every icon loader reads.
"""
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))

# The standard 16-colour palette, in index order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None


class Canvas:
    """A square grid of palette indices; CLEAR cells are transparent."""

    def __init__(self, size):
        self.size = size
        self.cells = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.cells[y][x] = colour

    def hline(self, x0, x1, y, colour, dash=0):
        for x in range(x0, x1 + 1):
            if not dash or ((x - x0) // dash) % 2 == 0:
                self.put(x, y, colour)

    def vline(self, x, y0, y1, colour, dash=0):
        for y in range(y0, y1 + 1):
            if not dash or ((y - y0) // dash) % 2 == 0:
                self.put(x, y, colour)

    def box(self, x0, y0, x1, y1, colour, dash=0):
        self.hline(x0, x1, y0, colour, dash)
        self.hline(x0, x1, y1, colour, dash)
        self.vline(x0, y0, y1, colour, dash)
        self.vline(x1, y0, y1, colour, dash)

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, colour)


def dib_image(canvas):
    """One icon image: BITMAPINFOHEADER, palette, XOR pixels (4 bpp), AND mask."""
    n = canvas.size
    xor_stride = ((n * 4 + 31) // 32) * 4
    and_stride = ((n + 31) // 32) * 4
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 4, 0,
                         (xor_stride + and_stride) * n, 0, 0, 16, 0)
    palette = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in PALETTE)
    xor_rows, and_rows = [], []
    for row in reversed(canvas.cells):  # bottom row first
        xor = bytearray(xor_stride)
        mask = bytearray(and_stride)
        for x, cell in enumerate(row):
            if cell is CLEAR:
                mask[x // 8] |= 0x80 >> (x % 8)
                continue
            xor[x // 2] |= cell << (4 if x % 2 == 0 else 0)
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    return header + palette + b''.join(xor_rows) + b''.join(and_rows)


def write_ico(path, canvases):
    images = [dib_image(c) for c in canvases]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        size = canvas.size % 256
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


def kelvora_icon(n):
    """A monitor with a red dashed selection on its screen."""
    c = Canvas(n)
    s = n / 32.0

    def p(v):
        return int(round(v * s))
    c.fill(p(2), p(3), p(29), p(23), SILVER)
    c.box(p(2), p(3), p(29), p(23), BLACK)
    c.fill(p(5), p(6), p(26), p(20), NAVY)
    c.box(p(8), p(9), p(21), p(17), RED, dash=2 if n >= 32 else 1)
    c.fill(p(13), p(24), p(18), p(26), GREY)
    c.fill(p(8), p(27), p(23), p(28), GREY)
    c.hline(p(8), p(23), p(28), BLACK)
    return c


def area_icon():
    """A black dashed rectangle with a cross hair at its lower right corner."""
    c = Canvas(32)
    c.box(3, 3, 22, 22, BLACK, dash=2)
    c.hline(16, 28, 22, BLACK)
    c.vline(22, 16, 28, BLACK)
    return c


def control_icon():
    """A black cross one pixel thick, 11 pixels wide and high, centred on (10, 9)."""
    c = Canvas(32)
    c.hline(5, 15, 9, BLACK)
    c.vline(10, 4, 14, BLACK)
    return c


def key_icon():
    """A key cap seen from above."""
    c = Canvas(32)
    c.fill(4, 6, 27, 26, GREY)
    c.fill(7, 7, 24, 21, WHITE)
    c.box(4, 6, 27, 26, BLACK)
    c.box(7, 7, 24, 21, SILVER)
    # A small "K" on the cap.
    c.vline(12, 10, 18, BLACK)
    for i in range(5):
        c.put(13 + i, 14 - i, BLACK)
        c.put(13 + i, 14 + i, BLACK)
    return c


def step_picture(path, digit):
    """A blue disc with a white digit on a transparent ground, 20 x 20 pixels."""
    size = 20
    image = Image.new('RGB', (size, size), (255, 0, 255))
    draw = ImageDraw.Draw(image)
    draw.ellipse((0, 0, size - 1, size - 1), fill=(0, 64, 160))
    font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 14)
    draw.text((size / 2, size / 2 + 1), str(digit), font=font, fill=(255, 255, 255), anchor='mm')
    indexed = image.quantize(colors=16, dither=Image.Dither.NONE)
    palette = indexed.getpalette()[:16 * 3]
    key = next(i for i in range(16) if tuple(palette[i * 3:i * 3 + 3]) == (255, 0, 255))
    indexed.save(path, format='GIF', transparency=key)


def main():
    art = os.path.join(HERE, 'art')
    img = os.path.join(HERE, 'img')
    os.makedirs(art, exist_ok=True)
    os.makedirs(img, exist_ok=True)
    write_ico(os.path.join(art, 'kelvora.ico'), [kelvora_icon(32), kelvora_icon(16)])
    write_ico(os.path.join(art, 'area.ico'), [area_icon()])
    write_ico(os.path.join(art, 'onkey.ico'), [key_icon()])
    write_ico(os.path.join(art, 'control.ico'), [control_icon()])
    for digit in (1, 2, 3):
        step_picture(os.path.join(img, 'STEP%d.GIF' % digit), digit)


if __name__ == '__main__':
    main()
