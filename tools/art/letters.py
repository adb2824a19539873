"""A small stroked capital alphabet, drawn as paths in a box one unit high
(y down), so lettering never depends on an installed font."""

import math

# Each glyph: advance width and a list of strokes; a stroke is a list of
# ("M"|"L", x, y) or ("A", cx, cy, rx, ry, a0, a1) elliptical arcs (angles in degrees,
# clockwise on screen since y points down).
GLYPHS = {
    "C": (0.68, [[("A", 0.36, 0.5, 0.36, 0.5, -40, -320)]]),
    "G": (0.71, [[("A", 0.36, 0.5, 0.36, 0.5, -40, -345), ("L", 0.708, 0.58), ("L", 0.42, 0.58)]]),
    "H": (0.7, [[("M", 0.0, 0.0), ("L", 0.0, 1.0)], [("M", 0.7, 0.0), ("L", 0.7, 1.0)],
                [("M", 0.0, 0.5), ("L", 0.7, 0.5)]]),
    "A": (0.74, [[("M", 0.0, 1.0), ("L", 0.37, 0.0), ("L", 0.74, 1.0)],
                 [("M", 0.13, 0.66), ("L", 0.61, 0.66)]]),
    "R": (0.64, [[("M", 0.0, 1.0), ("L", 0.0, 0.0), ("L", 0.38, 0.0),
                  ("A", 0.36, 0.26, 0.26, 0.26, -90, 90), ("L", 0.0, 0.52)],
                 [("M", 0.3, 0.52), ("L", 0.64, 1.0)]]),
    "E": (0.56, [[("M", 0.56, 0.0), ("L", 0.0, 0.0), ("L", 0.0, 1.0), ("L", 0.56, 1.0)],
                 [("M", 0.0, 0.5), ("L", 0.46, 0.5)]]),
    "F": (0.54, [[("M", 0.54, 0.0), ("L", 0.0, 0.0), ("L", 0.0, 1.0)],
                 [("M", 0.0, 0.5), ("L", 0.44, 0.5)]]),
    "+": (0.7, [[("M", 0.35, 0.15), ("L", 0.35, 0.85)], [("M", 0.0, 0.5), ("L", 0.7, 0.5)]]),
    "-": (0.6, [[("M", 0.0, 0.5), ("L", 0.6, 0.5)]]),
}


def _glyph_path(ctx, ch, x, y, size):
    _, strokes = GLYPHS[ch]
    for stroke in strokes:
        for item in stroke:
            if item[0] == "M":
                ctx.move_to(x + item[1] * size, y + item[2] * size)
            elif item[0] == "L":
                ctx.line_to(x + item[1] * size, y + item[2] * size)
            else:
                _, cx, cy, rx, ry, a0, a1 = item
                ctx.save()
                ctx.translate(x + cx * size, y + cy * size)
                ctx.scale(rx * size, ry * size)
                arc = ctx.arc_negative if a1 < a0 else ctx.arc
                arc(0, 0, 1, math.radians(a0), math.radians(a1))
                ctx.restore()


def text_width(text, size, spacing=0.22):
    return sum(GLYPHS[c][0] * size for c in text) + spacing * size * (len(text) - 1)


def text_path(ctx, text, x, y, size, spacing=0.22):
    """Adds the strokes of `text` with its top left at (x, y), cap height `size`."""
    for ch in text:
        ctx.new_sub_path()
        _glyph_path(ctx, ch, x, y, size)
        x += (GLYPHS[ch][0] + spacing) * size


def draw_text(ctx, text, cx, top, size, weight, colour, spacing=0.22):
    """Strokes `text` centred on cx with round ends; the stroke weight is in design px."""
    w = text_width(text, size, spacing)
    ctx.save()
    ctx.new_path()
    text_path(ctx, text, cx - w / 2, top, size, spacing)
    ctx.set_line_width(weight)
    ctx.set_line_cap(1)   # round
    ctx.set_line_join(1)  # round
    ctx.set_source_rgba(*colour)
    ctx.stroke()
    ctx.restore()
