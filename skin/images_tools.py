"""The drawing-tools palette's icon strips: sixteen 16 x 16 icons in one column at a 20-pixel
pitch (icon i from y = 20 i), in the palette's order: pointer, cross cursor, segment,
straight line, arrow, ray, horizontal line, horizontal ray, horizontal segment, vertical
line, price line, three parallel lines, two parallel lines, two parallel rays, Fibonacci
retracement, Fibonacci fans. "tool_d_normal.png" draws them in light grey, "tool_d_push.png"
in the chart's yellow, for the chosen tool."""

SIZE = 16
PITCH = 20
COUNT = 16


class Canvas:
    def __init__(self):
        self.on = set()

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.on.add((x, y))

    def line(self, x0, y0, x1, y1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def handle(self, x, y):
        # A small square anchor.
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                self.dot(x + i, y + j)


def pointer(c):
    # An arrow cursor: a filled triangle with a short tail.
    for y in range(1, 12):
        for x in range(2, 2 + (y * 7) // 11 + 1):
            c.dot(x, y)
    c.line(5, 10, 8, 15)
    c.line(6, 10, 9, 15)


def cross(c):
    c.line(8, 1, 8, 6)
    c.line(8, 10, 8, 15)
    c.line(1, 8, 6, 8)
    c.line(10, 8, 15, 8)


def segment(c):
    c.line(3, 12, 12, 3)
    c.handle(3, 12)
    c.handle(12, 3)


def straight(c):
    c.line(0, 15, 15, 0)
    c.handle(5, 10)
    c.handle(10, 5)


def arrow(c):
    c.line(2, 13, 13, 2)
    c.line(13, 2, 8, 3)
    c.line(13, 2, 12, 7)


def ray(c):
    c.handle(3, 12)
    c.line(3, 12, 15, 0)


def horizontal(c):
    c.line(0, 8, 15, 8)
    c.handle(7, 8)


def horizontal_ray(c):
    c.handle(3, 8)
    c.line(3, 8, 15, 8)


def horizontal_segment(c):
    c.line(3, 8, 12, 8)
    c.handle(3, 8)
    c.handle(12, 8)


def vertical(c):
    c.line(8, 0, 8, 15)
    c.handle(8, 7)


def price_line(c):
    c.handle(2, 5)
    c.line(2, 5, 15, 5)
    # Three short bars under the line: the price label.
    c.line(4, 9, 12, 9)
    c.line(4, 11, 10, 11)
    c.line(4, 13, 12, 13)


def parallels(n):
    # n diagonal lines at equal distances (the canvas clips what runs off it).
    def draw(c):
        spacing = 10 if n == 2 else 6
        for k in range(n):
            off = (k - (n - 1) // 2) * spacing - (spacing // 2 if n == 2 else 0)
            c.line(0, 15 + off, 15, off)
    return draw


def parallel_rays(c):
    c.handle(2, 9)
    c.line(2, 9, 11, 0)
    c.handle(5, 14)
    c.line(5, 14, 15, 4)


def fib_retrace(c):
    for y in (1, 4, 6, 8, 10, 12, 15):
        c.line(0, y, 15, y)


def fib_fans(c):
    for y in (1, 6, 9, 13):
        c.line(1, 15, 15, y)
    c.handle(1, 14)


ICONS = [pointer, cross, segment, straight, arrow, ray, horizontal, horizontal_ray, horizontal_segment, vertical,
         price_line, parallels(3), parallels(2), parallel_rays, fib_retrace, fib_fans]


def strip(ink):
    canvases = []
    for draw in ICONS:
        c = Canvas()
        draw(c)
        canvases.append(c)

    def pixel(x, y):
        i, row = divmod(y, PITCH)
        if i < COUNT and row < SIZE and (x, row) in canvases[i].on:
            return ink
        return (0, 0, 0, 0)
    return pixel


def draw(png):
    assert len(ICONS) == COUNT
    png("tool_d_normal.png", SIZE, PITCH * COUNT, strip((0xBB, 0xBB, 0xBB, 255)))
    png("tool_d_push.png", SIZE, PITCH * COUNT, strip((0xF9, 0xEE, 0x30, 255)))
