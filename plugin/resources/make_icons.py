#!/usr/bin/env python3
"""Draws the component's two icons and writes them as .ico files (24 bits per pixel with a
1-bit transparency mask, one image each):

  maker_logo.ico   32 x 32  the maker's logo: a spring-water drop inside a blue "Q" ring
  device.ico       48 x 48  the device: a tilted blue-and-white sheet with grid and triangle marks

Run it from this folder to redraw them; the build embeds the .ico files, not this script.
"""
import math
import struct

BLUE = (0x1F, 0x4E, 0xA8)
LIGHT_BLUE = (0x9C, 0xB8, 0xE8)
WHITE = (0xFF, 0xFF, 0xFF)
DARK = (0x10, 0x2A, 0x5C)


def write_ico(path, size, pixel):
    """pixel(x, y) gives an (r, g, b) colour or None for transparent; (0, 0) is top left."""
    rows_xor = []
    rows_and = []
    and_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        xor = bytearray()
        mask = bytearray(and_stride)
        for x in range(size):
            c = pixel(x, y)
            if c is None:
                xor += bytes((0, 0, 0))
                mask[x // 8] |= 0x80 >> (x % 8)
            else:
                r, g, b = c
                xor += bytes((b, g, r))
        xor += bytes((-len(xor)) % 4)
        rows_xor.append(bytes(xor))
        rows_and.append(bytes(mask))
    image = b"".join(rows_xor) + b"".join(rows_and)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(image), 0, 0, 0, 0)
    data = header + image
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(data), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + data)


def maker_logo(x, y):
    cx, cy = 15.5, 15.5
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if r > 15.6:
        # the tail of the Q leaves the disc at the lower right
        if 20 <= x <= 31 and 20 <= y <= 31 and abs((x - 20) - (y - 20)) <= 1.5:
            return BLUE
        return None
    # white ring of the Q on the blue disc
    if 8.0 <= r <= 11.0:
        return WHITE
    # a drop of spring water in the middle: a circle with a point on top
    ddx, ddy = x - 15.5, y - 17.0
    if math.hypot(ddx, ddy) <= 4.0 or (10.0 <= y < 17.0 and abs(ddx) <= (y - 10.0) * 0.55):
        return LIGHT_BLUE
    # the Q's tail across the ring
    if 18 <= x <= 26 and 18 <= y <= 26 and abs(x - y) <= 1.5:
        return WHITE
    return BLUE


def device_picture(x, y):
    # The sheet: a rectangle 30 x 38 turned by 15 degrees about the picture's centre.
    cx, cy = 23.5, 23.5
    a = math.radians(15)
    u = (x - cx) * math.cos(a) + (y - cy) * math.sin(a)
    v = -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)
    half_w, half_h = 15.0, 19.0
    if abs(u) > half_w or abs(v) > half_h:
        return None
    if abs(u) > half_w - 1.6 or abs(v) > half_h - 1.6:
        return BLUE  # border of the sheet
    # a blue triangle mark in the upper part of the sheet
    tv = v + 9.0
    if -5.0 <= tv <= 4.0 and abs(u) <= (tv + 5.0) * 0.6:
        return DARK if tv > 2.5 or abs(u) > (tv + 5.0) * 0.6 - 1.2 else BLUE
    # grid marks in the lower part
    if 1.0 <= v <= 15.0 and -11.0 <= u <= 11.0:
        if abs((u + 11.0) % 5.5) < 0.8 or abs((v - 1.0) % 3.5) < 0.8:
            return LIGHT_BLUE
    return WHITE


if __name__ == "__main__":
    write_ico("maker_logo.ico", 32, maker_logo)
    write_ico("device.ico", 48, device_picture)
