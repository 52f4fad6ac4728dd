"""The pictures of the lending windows: the coupon button's plus and minus, the arrows of
the loan lists' detail buttons and the coupon ticket of the borrow window. Called from
make_images.py; draws with its png()."""

BLUE = (0x2E, 0x86, 0xDE, 255)
CLEAR = (0, 0, 0, 0)


def boxed(sign):
    # A 14x14 rounded blue box with a white plus or minus.
    def pixel(x, y):
        corner = (x in (0, 13)) and (y in (0, 13))
        if corner:
            return CLEAR
        bar = 3 <= x <= 10 and 6 <= y <= 7
        post = sign == "+" and 6 <= x <= 7 and 3 <= y <= 10
        return (255, 255, 255, 255) if bar or post else BLUE
    return pixel


def arrow(up):
    # A 12x12 blue triangle pointing up or down.
    def pixel(x, y):
        # rows 3..8 carry the triangle, widest at its base
        if up:
            inside = 3 <= y <= 8 and abs(x - 5.5) <= (y - 3) + 0.5
        else:
            inside = 3 <= y <= 8 and abs(x - 5.5) <= (8 - y) + 0.5
        return BLUE if inside else CLEAR
    return pixel


def coupon(x, y):
    # A 138x104 ticket: an orange body with a paler stub under a dashed tear line, notched
    # at the line's ends.
    w, h, tear = 138, 104, 66
    for cx in (0, w - 1):
        if (x - cx) ** 2 + (y - tear) ** 2 <= 36:
            return CLEAR
    if (x in (0, w - 1) and y in (0, h - 1)):
        return CLEAR
    if y == tear and (x // 4) % 2 == 0:
        return (255, 255, 255, 255)
    if y > tear:
        return (0xFF, 0xD9, 0x8F, 255)
    return (0xF3, 0x98, 0x00, 255)


def draw(png):
    png("icon_add_to.png", 14, 14, boxed("+"))
    png("icon_cut.png", 14, 14, boxed("-"))
    png("loan_entrust_drop_down.png", 12, 12, arrow(False))
    png("loan_entrust_drop_up.png", 12, 12, arrow(True))
    png("coupon_bg.png", 138, 104, coupon)
