"""The futures windows' pictures: the radio and check marks of their options (off, on), the
info button of the fixed-margin bar (normal, hot), the margin button of a position row, and
the automatic-margin switch (on, off; normal, hot). Called by make_images.py with its png
writer."""

BLUE = (0x19, 0x87, 0xDA)
BLUE_HOT = (0x2E, 0x9B, 0xEA)
GREY = (0xB8, 0xC0, 0xCC)
GREEN = (0x03, 0xA1, 0x03)
GREEN_HOT = (0x2C, 0xB3, 0x21)
WHITE = (0xFF, 0xFF, 0xFF)


def soft_disc(cx, cy, radius, x, y):
    """Coverage (0..1) of a disc at a pixel, softened over one pixel at its edge."""
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d >= radius + 0.5:
        return 0.0
    if d <= radius - 0.5:
        return 1.0
    return radius + 0.5 - d


def radio(x, y):
    """Two 16-pixel marks side by side: an empty ring, then a ring with a dot."""
    on = x >= 16
    x %= 16
    ring = soft_disc(7.5, 7.5, 7, x, y) - soft_disc(7.5, 7.5, 5.8, x, y)
    dot = soft_disc(7.5, 7.5, 3.5, x, y) if on else 0.0
    colour = BLUE if on else GREY
    a = max(ring, dot)
    return colour + (int(255 * a),)


def check(x, y):
    """An empty box, then a filled box with a white tick."""
    on = x >= 16
    x %= 16
    edge = x in (1, 14) or y in (1, 14)
    inside = 1 <= x <= 14 and 1 <= y <= 14
    if not inside:
        return (0, 0, 0, 0)
    if not on:
        return GREY + (255,) if edge else WHITE + (255,)
    # The tick: down from (4,8) to (7,11), then up to (12,5).
    on_tick = (4 <= x <= 7 and abs(y - (x + 4)) <= 1) or (7 <= x <= 12 and abs(y - (18 - x)) <= 1)
    return WHITE + (255,) if on_tick else BLUE + (255,)


def info(x, y):
    """A round "i" sign, normal then hot."""
    hot = x >= 16
    x %= 16
    a = soft_disc(7.5, 7.5, 7, x, y)
    if a == 0:
        return (0, 0, 0, 0)
    stem = 7 <= x <= 8 and 6 <= y <= 11
    dot = 7 <= x <= 8 and 3 <= y <= 4
    if stem or dot:
        return WHITE + (255,)
    return (BLUE_HOT if hot else BLUE) + (int(255 * a),)


def bond_button(x, y):
    """A small "+/-" sign for a position's margin."""
    a = soft_disc(7.5, 7.5, 7, x, y)
    if a == 0:
        return (0, 0, 0, 0)
    plus = (7 <= x <= 8 and 3 <= y <= 8) or (4 <= x <= 11 and 5 <= y <= 6)
    minus = 4 <= x <= 11 and 10 <= y <= 11
    if plus or minus:
        return WHITE + (255,)
    return BLUE + (int(255 * a),)


def switch(on, hot):
    """A 40 x 16 rounded switch: green with the knob right when on, grey with it left when off."""
    track = (GREEN_HOT if hot else GREEN) if on else ((0xA8, 0xB1, 0xBE) if hot else GREY)
    knob_x = 32 if on else 8

    def pixel(x, y):
        # The track: a rectangle with round ends of radius 7.5.
        left = soft_disc(7.5, 7.5, 7.5, x, y)
        right = soft_disc(32.5, 7.5, 7.5, x, y)
        middle = 1.0 if 8 <= x <= 32 and 0 <= y <= 15 else 0.0
        a = max(left, right, middle)
        if a == 0:
            return (0, 0, 0, 0)
        k = soft_disc(knob_x, 7.5, 6, x, y)
        if k > 0:
            return tuple(int(w * k + t * (1 - k)) for w, t in zip(WHITE, track)) + (int(255 * a),)
        return track + (int(255 * a),)
    return pixel


def draw(png):
    png("futures_radio.png", 32, 16, radio)
    png("futures_check.png", 32, 16, check)
    png("futures_info.png", 32, 16, info)
    png("futures_bond_btn.png", 16, 16, bond_button)
    for on in (True, False):
        for hot in (False, True):
            png("vq_autoM%s_%s.png" % ("on" if on else "off", "hot" if hot else "normal"), 40, 16, switch(on, hot))
