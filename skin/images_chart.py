"""The chart's pictures.

The value-axis button pictures, 14 x 14: close (a cross), maximise (arrows pointing
outwards), settings (a gear) and restore (arrows pointing inwards). Light strokes on
transparent, drawn over the button's own fill. The build compiles them into the program as
PNG resources 136 to 139.

The chart panel's layout options, chart_layouts.png: six glyphs of 24 x 16 side by side (one
pane; two side by side; two stacked; one over two; two over one; two by two), a grey row for
the normal state above a blue row for the selected one."""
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


LAYOUT_GREY = (0x8A, 0x96, 0xA6, 255)
LAYOUT_BLUE = (0x2E, 0x9B, 0xFF, 255)


def layout_glyphs(x, y):
    """Six 24 x 16 glyphs per row: a frame of 18 x 12 at (3, 2), split as the layout is."""
    k, lx = divmod(x, 24)
    row, ly = divmod(y, 16)
    ink = LAYOUT_BLUE if row else LAYOUT_GREY
    left, top, right, bottom = 3, 2, 20, 13
    if not (left <= lx <= right and top <= ly <= bottom):
        return NONE
    edge = lx in (left, right) or ly in (top, bottom)
    mid_x, mid_y = (left + right) // 2, (top + bottom) // 2
    split = False
    if k == 1:
        split = lx == mid_x
    elif k == 2:
        split = ly == mid_y
    elif k == 3:
        split = ly == mid_y or (lx == mid_x and ly > mid_y)
    elif k == 4:
        split = ly == mid_y or (lx == mid_x and ly < mid_y)
    elif k == 5:
        split = ly == mid_y or lx == mid_x
    return ink if (edge or split) else NONE


def draw(png):
    png("chart_close.png", 14, 14, cross)
    png("chart_maximise.png", 14, 14, corner_arrows(True))
    png("chart_settings.png", 14, 14, gear)
    png("chart_restore.png", 14, 14, corner_arrows(False))
    png("chart_layouts.png", 6 * 24, 32, layout_glyphs)
