"""The pictures of the spot trade panel: its tab strips, the tree's nodes and the panel's
maximise, restore and close buttons. Called from make_images.py; draws with its png()."""


def tab(x, y):
    # Two 84x32 states side by side: selected (white with a blue bar under it), hot.
    if x < 84:
        if y >= 29:
            return (0x2E, 0x86, 0xDE, 255)
        return (0xFF, 0xFF, 0xFF, 255)
    return (0xEA, 0xF2, 0xFB, 255)


def tree_node(x, y):
    # Two 140x28 states side by side: selected (a blue bar at the left on pale blue), hot.
    lx = x % 140
    if x < 140:
        if lx < 3:
            return (0x2E, 0x86, 0xDE, 255)
        return (0xE3, 0xEE, 0xF9, 255)
    return (0xF0, 0xF5, 0xFA, 255)


def panel_button(glyph):
    # Three 16x16 states side by side (normal, hot, pushed): a grey, blue or dark glyph.
    colours = [(0x6B, 0x75, 0x80), (0x2E, 0x86, 0xDE), (0x1F, 0x5F, 0xA8)]

    def pixel(x, y):
        state, lx = x // 16, x % 16
        if glyph(lx, y):
            return colours[state] + (255,)
        if state > 0 and 1 <= lx <= 14 and 1 <= y <= 14:
            return (0xDD, 0xE6, 0xF0, 255)
        return (0, 0, 0, 0)
    return pixel


def maximise(x, y):
    # A box with a thick top edge.
    return 3 <= x <= 12 and 3 <= y <= 12 and (x in (3, 12) or y in (3, 4, 12))


def restore(x, y):
    # Two overlapping boxes.
    front = 3 <= x <= 10 and 6 <= y <= 12 and (x in (3, 10) or y in (6, 7, 12))
    back = 6 <= x <= 12 and 3 <= y <= 9 and (x == 12 or y in (3, 4) or (x == 6 and y < 6) or (y == 9 and x > 10))
    return front or back


def close(x, y):
    # A cross.
    return 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0 or
                                               abs(x - y) == 1 and min(x, y) >= 4 or
                                               abs(x + y - 15) == 1)


def draw(png):
    png("spot_lists_tab.png", 168, 32, tab)
    png("trade_tree_node.png", 280, 28, tree_node)
    png("trade_panel_max.png", 48, 16, panel_button(maximise))
    png("trade_panel_restore.png", 48, 16, panel_button(restore))
    png("trade_panel_close.png", 48, 16, panel_button(close))
