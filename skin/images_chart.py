"""The chart's value-axis button pictures, 14 x 14: close (a cross), maximise (arrows
pointing outwards), settings (a gear) and restore (arrows pointing inwards). Light strokes
on transparent, drawn over the button's own fill. The build compiles them into the program
as PNG resources 136 to 139."""
import math

INK = (0xEE, 0xEE, 0xEE, 255)
NONE = (0, 0, 0, 0)


def cross(x, y):
    on = 3 <= x <= 10 and (abs(x - y) <= 0 or abs(x - (13 - y)) <= 0)
    return INK if on else NONE


def corner_arrows(outwards):
    def pixel(x, y):
        # The two diagonals' outer (or inner) thirds, with a two-pixel head at each tip.
        diag = x == y or x == 13 - y
        if outwards:
            tip = x in (1, 12) and y in (1, 12) or (x in (1, 2, 3) and y in (1, 12)) or (
                x in (10, 11, 12) and y in (1, 12)) or (y in (1, 2, 3) and x in (1, 12)) or (
                y in (10, 11, 12) and x in (1, 12))
            stem = diag and (x <= 4 or x >= 9)
        else:
            tip = (x in (3, 4, 5) and y in (5, 8)) or (x in (8, 9, 10) and y in (5, 8)) or (
                y in (3, 4) and x in (5, 8)) or (y in (9, 10) and x in (5, 8))
            stem = diag and (x <= 5 or x >= 8)
        return INK if (tip or stem) else NONE
    return pixel


def gear(x, y):
    dx, dy = x - 6.5, y - 6.5
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    teeth = math.cos(angle * 8) > 0.3
    if r <= 1.8:
        return NONE
    if r <= 4.2 or (teeth and r <= 6.2):
        return INK
    return NONE


def draw(png):
    png("chart_close.png", 14, 14, cross)
    png("chart_maximise.png", 14, 14, corner_arrows(True))
    png("chart_settings.png", 14, 14, gear)
    png("chart_restore.png", 14, 14, corner_arrows(False))
