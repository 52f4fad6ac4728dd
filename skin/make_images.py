#!/usr/bin/env python3
"""Draws the skin's small pictures (PNG and the animated GIF) with nothing but the
standard library, so the images in skin/ can be made again and checked by anyone.

Run from anywhere: python3 skin/make_images.py
"""
import os

import images_chart
import struct
import zlib

import images_login
import images_shell
import images_spot_entry
import images_spot_lists

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def gif(path, width, height, palette, frames, delay_cs):
    """frames: list of functions (x, y) -> palette index. LZW with a clear code before the
    code width would grow, which keeps the encoder trivial."""
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF0 | 0x07, 0, 0)  # global table of 256
    table = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    for r, g, b in table:
        out += bytes((r, g, b))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for frame in frames:
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay_cs, 0, 0)  # dispose: none
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += bytes((8,))
        codes = []
        clear, end = 256, 257
        codes.append(clear)
        count = 0
        for y in range(height):
            for x in range(width):
                codes.append(frame(x, y))
                count += 1
                if count == 254:
                    codes.append(clear)
                    count = 0
        codes.append(end)
        bits = 0
        nbits = 0
        stream = bytearray()
        for c in codes:
            bits |= c << nbits
            nbits += 9
            while nbits >= 8:
                stream.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            stream.append(bits & 0xFF)
        for i in range(0, len(stream), 255):
            block = stream[i:i + 255]
            out += bytes((len(block),)) + block
        out += b"\x00"
    out += b"\x3B"
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(bytes(out))


def button_strip(x, y):
    # Three 80x24 states side by side: normal, hot, pushed.
    state = x // 80
    lx = x % 80
    fill = [(0x2E, 0x86, 0xDE), (0x4A, 0x9B, 0xEA), (0x1F, 0x5F, 0xA8)][state]
    if lx in (0, 79) or y in (0, 23):
        return (0x1A, 0x4F, 0x8A, 255)
    return fill + (255,)


def check_mark(x, y):
    # A 16x16 tick.
    on = (y == 8 + (x - 3) and 3 <= x <= 6) or (y == 11 - (x - 6) and 6 <= x <= 13)
    on = on or (y == 9 + (x - 3) and 3 <= x <= 6) or (y == 12 - (x - 6) and 6 <= x <= 13)
    return (0x06, 0x88, 0x14, 255) if on else (0, 0, 0, 0)


def radio_dot(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d <= 9:
        return (0x2E, 0x86, 0xDE, 255)
    if 36 <= d <= 56:
        return (0x80, 0x80, 0x80, 255)
    return (0, 0, 0, 0)


def alarm(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    return (0xFF, 0x98, 0x00, 255) if d <= 49 else (0, 0, 0, 0)


def bar(color):
    return lambda x, y: color + (255,)


def thumb(x, y):
    d = (x - 6.5) ** 2 + (y - 6.5) ** 2
    if d <= 30:
        return (0xFF, 0xFF, 0xFF, 255)
    if d <= 42:
        return (0x2E, 0x86, 0xDE, 255)
    return (0, 0, 0, 0)


def spinner_frame(k):
    def pixel(x, y):
        import math
        dx, dy = x - 7.5, y - 7.5
        d = dx * dx + dy * dy
        if d < 16 or d > 56:
            return 0
        angle = (math.degrees(math.atan2(dy, dx)) + 360) % 360
        return 1 if int(angle // 90) == k else 2
    return pixel


def splash_background(x, y):
    # A deep blue gradient with a faint rising line across it, like a price chart.
    t = y / 279.0
    r, g, b = int(0x10 + 0x0C * t), int(0x1E + 0x16 * t), int(0x36 + 0x22 * t)
    line_y = 200 - int(x * 0.22) - int(18 * ((x // 24) % 3 == 1))
    if abs(y - line_y) <= 1 and 40 <= x <= 440:
        r, g, b = min(255, r + 0x30), min(255, g + 0x50), min(255, b + 0x40)
    return (r, g, b, 255)


def main():
    png("splash_bg.png", 480, 280, splash_background)
    png("gallery_btn.png", 240, 24, button_strip)
    png("vq_true.png", 16, 16, check_mark)
    png("vq_radio_true.png", 16, 16, radio_dot)
    png("pa_alarm.png", 16, 16, alarm)
    png("green.png", 60, 8, bar((0x03, 0xA1, 0x03)))
    png("yellow.png", 60, 8, bar((0xF3, 0x98, 0x00)))
    png("red.png", 60, 8, bar((0xEF, 0x48, 0x32)))
    png("slider_thumb.png", 14, 14, thumb)
    gif("vq_login_loading.gif", 16, 16, [(255, 255, 255), (0x2E, 0x86, 0xDE), (0xC8, 0xDC, 0xF0)],
        [spinner_frame(k) for k in range(4)], 20)
    images_chart.draw(png)
    images_login.draw(png)
    images_shell.draw(png)
    images_spot_entry.draw(png)
    images_spot_lists.draw(png)


if __name__ == "__main__":
    main()
