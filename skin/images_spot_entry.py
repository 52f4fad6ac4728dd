"""The spot order window's pictures: the percent slider's thumbs and its marks, in the buy
(green) and the sell (red) colour. Called by make_images.py with its png writer."""

BUY = (0x03, 0xA1, 0x03)
SELL = (0xF0, 0x48, 0x32)
GREY = (0xC4, 0xC9, 0xD1)


def disc(radius, fill, ring=None, ring_width=0.0, size=None):
    """A round dot centred in a square of `size` pixels, softened at its edge."""
    size = size or int(radius * 2 + 1)
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d > radius + 0.5:
            return (0, 0, 0, 0)
        alpha = 255 if d <= radius - 0.5 else int(255 * (radius + 0.5 - d))
        colour = fill
        if ring is not None and d >= radius - ring_width:
            colour = ring
        return colour + (alpha,)
    return size, pixel


def draw(png):
    for name, colour in (("buy", BUY), ("sell", SELL)):
        size, pixel = disc(6.5, (0xFF, 0xFF, 0xFF), ring=colour, ring_width=2.0, size=14)
        png("spot_thumb_%s.png" % name, size, size, pixel)
        size, pixel = disc(3.5, colour, size=8)
        png("spot_mark_fill_%s.png" % name, size, size, pixel)
    size, pixel = disc(3.5, (0xFF, 0xFF, 0xFF), ring=GREY, ring_width=1.5, size=8)
    png("spot_mark.png", size, size, pixel)
