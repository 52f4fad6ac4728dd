"""The shell's pictures and its alert sound: the window icon, the title bar's glyphs, the
loading indicator's strip of frames and the looped alert tone. Called by make_images.py.

The icon and the loading strip are compiled into the program (res/icon, res/png); the tone
lies beside the executable (res/sound/1.wav); the rest goes into the skin.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "res")

BLUE = (0x2E, 0x86, 0xDE)
GLYPH = (0xC9, 0xD3, 0xDF)


def _cover(d, r):
    """Coverage of a pixel whose centre lies at distance d from an edge at radius r."""
    return max(0.0, min(1.0, r - d + 0.5))


def icon(x, y, size=32):
    # A rounded blue square with a rising white price line.
    s = size / 32.0
    cx = min(x + 0.5, size - x - 0.5)
    cy = min(y + 0.5, size - y - 0.5)
    corner = 6 * s
    if cx < corner and cy < corner:
        a = _cover(math.hypot(corner - cx, corner - cy), corner)
    else:
        a = 1.0
    if a <= 0:
        return (0, 0, 0, 0)
    pts = [(5, 24), (12, 16), (17, 20), (27, 8)]
    best = 99.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        x0, y0, x1, y1 = x0 * s, y0 * s, x1 * s, y1 * s
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x + 0.5 - (x0 + t * dx), y + 0.5 - (y0 + t * dy)))
    w = _cover(best, 1.6 * s)
    r, g, b = (int(BLUE[i] + (255 - BLUE[i]) * w) for i in range(3))
    return (r, g, b, int(255 * a))


def caption_glyphs(x, y):
    # Four 26x26 glyphs side by side: minimise, maximise, restore, close.
    k, lx = divmod(x, 26)
    on = False
    if k == 0:
        on = y == 17 and 8 <= lx <= 17
    elif k == 1:
        on = (8 <= lx <= 17 and y in (8, 9, 17)) or (lx in (8, 17) and 8 <= y <= 17)
    elif k == 2:
        front = (7 <= lx <= 15 and y in (10, 11, 18)) or (lx in (7, 15) and 10 <= y <= 18)
        back = (10 <= lx <= 18 and y == 7) or (lx == 18 and 7 <= y <= 15) or (lx == 10 and 7 <= y <= 9) \
            or (16 <= lx <= 18 and y == 15)
        on = front or back
    else:
        d1 = abs((lx - 8) - (y - 8))
        d2 = abs((lx - 8) - (17 - y))
        on = 8 <= lx <= 17 and 8 <= y <= 17 and (d1 <= 0 or d2 <= 0)
    return GLYPH + (255,) if on else (0, 0, 0, 0)


def loading_frame_strip(x, y):
    # 24 frames of 40x40: twelve dots on a ring, the bright one moving a step each frame
    # (two frames per dot), the others fading behind it.
    frame, lx = divmod(x, 40)
    head = frame / 2.0
    px, py = lx + 0.5 - 20, y + 0.5 - 20
    for dot in range(12):
        ang = 2 * math.pi * dot / 12 - math.pi / 2
        dx, dy = px - 13 * math.cos(ang), py - 13 * math.sin(ang)
        c = _cover(math.hypot(dx, dy), 3.2)
        if c > 0:
            behind = (head - dot) % 12
            level = max(0.15, 1.0 - behind / 12.0)
            return BLUE + (int(255 * c * level),)
    return (0, 0, 0, 0)


def alert_tone(path):
    """Two short rising beeps and a pause: 16-bit mono PCM at 22050 Hz, made to loop."""
    rate = 22050
    samples = []
    for freq, length in ((880, 0.18), (0, 0.07), (1320, 0.22), (0, 0.5)):
        n = int(rate * length)
        for i in range(n):
            env = min(1.0, i / 200.0, (n - i) / 400.0)
            v = 0.45 * env * math.sin(2 * math.pi * freq * i / rate) if freq else 0.0
            samples.append(int(v * 32767))
    data = struct.pack("<%dh" % len(samples), *samples)
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    head += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(head + data)


def draw(png):
    """png(path relative to skin/, width, height, pixel) writes one picture."""
    for sub in ("icon", "png", "sound"):
        os.makedirs(os.path.join(RES, sub), exist_ok=True)
    png(os.path.join("..", "res", "icon", "107.png"), 32, 32, icon)
    png(os.path.join("..", "res", "png", "141.png"), 960, 40, loading_frame_strip)
    png("mf_logo.png", 20, 20, lambda x, y: icon(x, y, 20))
    png("mf_caption.png", 104, 26, caption_glyphs)
    alert_tone(os.path.join(RES, "sound", "1.wav"))
