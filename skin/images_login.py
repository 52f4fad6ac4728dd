"""The login windows' pictures: the title band, the site tabs, the remember check box, the QQ
mark, the frame of the button that has the keyboard and the two icons of the information line. Called by make_images.py."""
import math


def header(x, y):
    # A dark blue band, lighter towards the bottom, with a thin rising line like a chart.
    t = y / 49.0
    r, g, b = int(0x14 + 0x0A * t), int(0x2A + 0x14 * t), int(0x4A + 0x1C * t)
    line_y = 40 - int(x * 0.04) - int(4 * ((x // 30) % 2))
    if abs(y - line_y) <= 0 and x > 200:
        r, g, b = r + 0x20, g + 0x40, b + 0x40
    return (r, g, b, 255)


def tab(on):
    def pixel(x, y):
        if on and y >= 27:
            return (0x2E, 0x86, 0xDE, 255)
        if not on and y >= 29:
            return (0xC9, 0xD6, 0xE6, 255)
        return (0, 0, 0, 0)
    return pixel


def check_box(on):
    def pixel(x, y):
        edge = x in (0, 15) or y in (0, 15)
        if edge:
            return (0x2E, 0x86, 0xDE, 255) if on else (0x9F, 0xB3, 0xCC, 255)
        if on:
            tick = (y == 8 + (x - 3) and 3 <= x <= 6) or (y == 11 - (x - 6) and 6 <= x <= 12)
            tick = tick or (y == 9 + (x - 3) and 3 <= x <= 6) or (y == 12 - (x - 6) and 6 <= x <= 12)
            return (0xFF, 0xFF, 0xFF, 255) if tick else (0x2E, 0x86, 0xDE, 255)
        return (0xFF, 0xFF, 0xFF, 255)
    return pixel


def qq_mark(x, y):
    # A round blue-and-white mark on the left of the button, the rest a light frame.
    d = (x - 12) ** 2 + (y - 15) ** 2
    if d <= 64:
        return (0x12, 0xB7, 0xF5, 255) if d > 16 else (0xFF, 0xFF, 0xFF, 255)
    if x in (0, 109) or y in (0, 29):
        return (0xC9, 0xD6, 0xE6, 255)
    return (0xFF, 0xFF, 0xFF, 255)


def info_icon(x, y):
    # A blue disc with a white "i".
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d > 56:
        return (0, 0, 0, 0)
    if 7 <= x <= 8 and (y in (3, 4) or 6 <= y <= 12):
        return (0xFF, 0xFF, 0xFF, 255)
    return (0x00, 0x96, 0xE0, 255)


def failure_icon(x, y):
    # A red disc with a white cross.
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d > 56:
        return (0, 0, 0, 0)
    on_cross = 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 0.6 or abs(x + y - 15) <= 0.6)
    return (0xFF, 0xFF, 0xFF, 255) if on_cross else (0xDB, 0x55, 0x42, 255)


def focus_ring(x, y):
    # The frame of the button that has the keyboard: a dark edge with a white line inside it,
    # seen on the white form and on the blue login button alike; stretched by its corners.
    edge = min(x, y, 7 - x, 7 - y)
    if edge == 0:
        return (0x1F, 0x3A, 0x5F, 255)
    if edge == 1:
        return (0xFF, 0xFF, 0xFF, 255)
    return (0, 0, 0, 0)


def draw(png):
    png("login_header.png", 720, 50, header)
    png("login_tab_on.png", 90, 30, tab(True))
    png("login_tab_off.png", 90, 30, tab(False))
    png("login_check_on.png", 16, 16, check_box(True))
    png("login_check_off.png", 16, 16, check_box(False))
    png("login_qq.png", 110, 30, qq_mark)
    png("login_focus.png", 8, 8, focus_ring)
    png("vq_login_info.png", 16, 16, info_icon)
    png("vq_login_x.png", 16, 16, failure_icon)
