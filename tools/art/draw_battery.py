"""The battery in its three states. All three share one silhouette (the states
dissolve into each other through a noise mask): the outline is filled first and
everything after it is drawn with ATOP, which never changes alpha."""

import math
import random

import cairo

from canvas import linear, poly, radial, rgba, round_rect
from letters import draw_text

# Box corners in the picture's own design px (origin = the "battery" rect's corner).
FRONT = (1.0, 19.0, 105.0, 80.0)   # x0, y0, x1, y1 of the front face
DEPTH = (8.0, -15.0)                # the receding edge: back is up and right
INLET_Y = 30.43
BOOT_LEN, BOOT_HALF = 6.5, 4.6     # terminal hoods, along and across the lead

STATES = {
    "batteryFull": {"bars": 3, "bar": "#62e35a", "label": ("#f0a23c", "#c9731f"), "wear": 0.0},
    "batteryHalf": {"bars": 2, "bar": "#ffc23a", "label": ("#e2953a", "#b8691f"), "wear": 0.35},
    "batteryFlat": {"bars": 1, "bar": "#ff4a32", "label": ("#b98a4c", "#7d5626"), "wear": 1.0},
}


def _faces():
    x0, y0, x1, y1 = FRONT
    dx, dy = DEPTH
    top = [(x0, y0), (x1, y0), (x1 + dx, y0 + dy), (x0 + dx, y0 + dy)]
    right = [(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)]
    front = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    return top, right, front


def _terminals(m):
    bx, by, _, _ = m.rect("battery")
    red = m.chain("leadRed")
    black = m.chain("leadBlack")

    def local(ch):
        (x0, y0, _, _), (x1, y1, _, _) = ch[0], ch[3]
        d = (x1 - x0, y1 - y0)
        n = math.hypot(*d)
        return (x0 - bx, y0 - by), (d[0] / n, d[1] / n)

    return {"red": local(red), "black": local(black)}


def _boot_path(ctx, centre, heading, length, half):
    """A rubber hood over a terminal, stretched along the lead's way out."""
    cx, cy = centre
    a = math.atan2(heading[1], heading[0])
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(a)
    ctx.move_to(-3.2, -half - 0.6)
    ctx.curve_to(1.0, -half - 1.4, length - 1.0, -half + 0.2, length, -half + 0.9)
    ctx.line_to(length, half - 0.9)
    ctx.curve_to(length - 1.0, half - 0.2, 1.0, half + 1.4, -3.2, half + 0.6)
    ctx.curve_to(-5.6, half, -5.6, -half, -3.2, -half - 0.6)
    ctx.close_path()
    ctx.restore()


def _inlet_path(ctx):
    ctx.rectangle(109.5, INLET_Y - 3.4, 9.8, 6.8)


def _silhouette(ctx, m, colour):
    """Fills the outline shape by shape (overlapping paths of opposite turning
    would cancel under one fill)."""
    top, right, front = _faces()
    t = _terminals(m)
    shapes = [lambda f=f: poly(ctx, f) for f in (top, right, front)]
    shapes += [lambda k=k: _boot_path(ctx, t[k][0], t[k][1], BOOT_LEN, BOOT_HALF) for k in ("black", "red")]
    shapes.append(lambda: _inlet_path(ctx))
    for shape in shapes:
        shape()
        ctx.set_source_rgba(*colour)
        ctx.fill()


def _draw_case(ctx, m, st):
    top, right, front = _faces()
    x0, y0, x1, y1 = FRONT
    dx, dy = DEPTH
    wear = st["wear"]
    # Front face: charcoal plastic, lit from the upper left.
    poly(ctx, front)
    ctx.set_source(linear(x0, y0, x1, y1, [(0, rgba("#4a4c50")), (0.55, rgba("#2c2e31")), (1, rgba("#1c1d1f"))]))
    ctx.fill()
    # Top face, the brightest.
    poly(ctx, top)
    ctx.set_source(linear(x0 + dx, y0 + dy, x1, y0, [(0, rgba("#6b6e73")), (1, rgba("#45474b"))]))
    ctx.fill()
    # Right face, in shade.
    poly(ctx, right)
    ctx.set_source(linear(x1, 0, x1 + dx, 0, [(0, rgba("#1e1f21")), (1, rgba("#141516"))]))
    ctx.fill()
    # Edges: a lit rim along the top front edge, dark seams elsewhere.
    ctx.set_line_width(0.7)
    ctx.move_to(x0 + 0.3, y0 + 0.2)
    ctx.line_to(x1, y0 + 0.2)
    ctx.set_source_rgba(*rgba("#9a9da2", 0.9))
    ctx.stroke()
    ctx.move_to(x1, y0)
    ctx.line_to(x1, y1)
    ctx.set_source_rgba(*rgba("#0c0c0d", 0.9))
    ctx.stroke()
    # Base lip.
    ctx.rectangle(x0, y1 - 5.5, x1 - x0, 5.5)
    ctx.set_source(linear(0, y1 - 5.5, 0, y1, [(0, rgba("#1a1b1d")), (0.25, rgba("#303236")), (1, rgba("#0f1011"))]))
    ctx.fill()
    # Vent caps along the top face.
    for k in range(4):
        px = 36 + 19 * k + dx * 0.5
        py = y0 + dy * 0.5
        ctx.save()
        ctx.translate(px, py)
        ctx.scale(1.0, 0.55)
        ctx.arc(0, 0, 3.6, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(radial(px - 1, py - 0.8, 0, 4, [(0, rgba("#5a5d61")), (1, rgba("#26272a"))]))
        ctx.fill()
        ctx.save()
        ctx.translate(px, py)
        ctx.scale(1.0, 0.55)
        ctx.arc(0, 0, 3.6, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_line_width(0.45)
        ctx.set_source_rgba(*rgba("#101112"))
        ctx.stroke()
    # Embossed polarity marks by the terminals.
    draw_text(ctx, "+", 17.5, 12.0, 3.2, 0.7, rgba("#d94a3a", 0.9 - 0.4 * wear))
    draw_text(ctx, "-", 22.5, 4.6, 3.0, 0.7, rgba("#c9ccd0", 0.8 - 0.3 * wear))


def _draw_label(ctx, st):
    x0, y0, x1, y1 = FRONT
    lx, ly, lw, lh = x0 + 6, y0 + 7, (x1 - x0) - 12, 44
    hi, lo = st["label"]
    round_rect(ctx, lx, ly, lw, lh, 3.5)
    ctx.set_source(linear(lx, ly, lx + lw * 0.6, ly + lh, [(0, rgba(hi)), (1, rgba(lo))]))
    ctx.fill()
    # Dark stripe along the label's foot.
    ctx.rectangle(lx, ly + lh - 7, lw, 3.0)
    ctx.set_source_rgba(*rgba("#1d1a17", 0.85))
    ctx.fill()
    # Lightning bolt.
    ctx.save()
    ctx.translate(lx + 11.5, ly + 18)
    poly(ctx, [(2.6, -13), (-5.6, 2.2), (-0.6, 2.2), (-3.0, 13), (5.6, -3.0), (0.6, -3.0), (3.8, -13)])
    ctx.set_source_rgba(*rgba("#1d1a17", 0.92))
    ctx.fill()
    ctx.restore()
    # Gauge window with three cells.
    gx, gy, gw, gh = lx + 26, ly + 8, lw - 34, 21
    round_rect(ctx, gx - 1.2, gy - 1.2, gw + 2.4, gh + 2.4, 3.2)
    ctx.set_source_rgba(*rgba("#15130f"))
    ctx.fill()
    round_rect(ctx, gx, gy, gw, gh, 2.4)
    ctx.set_source(linear(gx, gy, gx, gy + gh, [(0, rgba("#0b1410")), (1, rgba("#18221c"))]))
    ctx.fill()
    cell_w = (gw - 8) / 3
    for k in range(3):
        cx0 = gx + 2 + k * (cell_w + 2)
        lit = k < st["bars"]
        colour = rgba(st["bar"]) if lit else rgba("#26302a")
        round_rect(ctx, cx0, gy + 2.2, cell_w, gh - 4.4, 1.4)
        if lit:
            ctx.set_source(linear(cx0, gy, cx0, gy + gh, [(0, tuple(min(1, c * 1.25) for c in colour[:3]) + (1,)),
                                                          (1, colour)]))
        else:
            ctx.set_source_rgba(*colour)
        ctx.fill()
        if lit:
            round_rect(ctx, cx0 - 1.2, gy + 1.0, cell_w + 2.4, gh - 2.0, 2.0)
            ctx.set_source_rgba(colour[0], colour[1], colour[2], 0.22)
            ctx.fill()
    # Glass glint over the window.
    ctx.move_to(gx + 1, gy + 1.2)
    ctx.line_to(gx + gw * 0.55, gy + 1.2)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.stroke()
    # Big charge letters under the gauge.
    draw_text(ctx, "CHARGE", gx + gw / 2, gy + gh + 3.0, 3.6, 0.75, rgba("#1d1a17", 0.9))


def _draw_wear(ctx, m, st):
    """Flat and half batteries: swelling, grime, a crack and corroded terminals."""
    wear = st["wear"]
    if wear <= 0:
        return
    x0, y0, x1, y1 = FRONT
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    # Bulging front: a broad highlight in the middle and darker flanks.
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.set_source(radial(cx - 8, cy - 6, 4, 58, [(0, rgba("#ffffff", 0.16 * wear)), (0.5, rgba("#ffffff", 0.04 * wear)),
                                                  (1, rgba("#000000", 0.35 * wear))]))
    ctx.fill()
    # Grime along the bottom.
    ctx.rectangle(x0, y1 - 20, x1 - x0, 20)
    ctx.set_source(linear(0, y1 - 20, 0, y1, [(0, rgba("#3b2a14", 0)), (1, rgba("#3b2a14", 0.45 * wear))]))
    ctx.fill()
    if wear >= 1:
        # Crack across the label.
        poly(ctx, [(62, 26), (66, 33), (63.5, 37), (69, 45), (67, 50), (71, 57)], close=False)
        ctx.set_line_width(0.7)
        ctx.set_source_rgba(*rgba("#120f0b", 0.85))
        ctx.stroke()
        poly(ctx, [(62.6, 26.3), (66.6, 33.3), (64.1, 37.3), (69.6, 45.3)], close=False)
        ctx.set_line_width(0.35)
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.stroke()
    # Corrosion crust creeping out from under the boots onto the case.
    t = _terminals(m)
    rng = random.Random(0xC0DE)
    for key in ("red", "black"):
        (tx, ty), (hx, hy) = t[key]
        base = math.atan2(-hy, -hx)            # behind the terminal, away from the lead
        ctx.save()
        ctx.translate(tx, ty)
        ctx.scale(1.0, 0.8)
        ctx.arc(0, 0, 5.0, base - 1.8, base + 1.8)
        ctx.restore()
        ctx.set_line_width(2.6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgba("#b9d1a4", 0.4 * wear))
        ctx.stroke()
        for _ in range(int(22 * wear) + 4):
            a = base + rng.uniform(-1.9, 1.9)
            d = rng.uniform(3.6, 6.4)
            rr = rng.uniform(0.35, 1.05) * (0.5 + 0.5 * wear)
            bx, by = tx + math.cos(a) * d, ty + math.sin(a) * d * 0.8
            ctx.arc(bx, by, rr, 0, 2 * math.pi)
            ctx.set_source(radial(bx - 0.2, by - 0.2, 0, rr,
                                  [(0, rgba("#f2f7ea", 0.85 * wear)), (0.6, rgba("#c4dcb0", 0.6 * wear)),
                                   (1, rgba("#8fae7a", 0))]))
            ctx.fill()


def _draw_terminals(ctx, m, st):
    t = _terminals(m)
    for key, (hi, mid, lo) in (("black", ("#5a5c60", "#26272a", "#0d0d0e")),
                               ("red", ("#ff6a52", "#c4261c", "#5e0d08"))):
        centre, heading = t[key]
        _boot_path(ctx, centre, heading, BOOT_LEN, BOOT_HALF)
        cx, cy = centre
        ctx.set_source(radial(cx, cy, 0, 8, [(0, rgba(hi)), (0.5, rgba(mid)), (1, rgba(lo))], fx=cx - 2.5, fy=cy - 3))
        ctx.fill_preserve()
        ctx.set_line_width(0.45)
        ctx.set_source_rgba(0, 0, 0, 0.6)
        ctx.stroke()
        # Ribs where the boot grips the cable.
        a = math.atan2(heading[1], heading[0])
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(a)
        for k in range(3):
            x = 2.6 + 1.3 * k
            ctx.move_to(x, -3.4)
            ctx.line_to(x, 3.4)
        ctx.set_line_width(0.35)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.stroke()
        ctx.restore()
        # Highlight on the hood's crown.
        ctx.arc(cx - 1.2, cy - 1.6, 1.6, 0, 2 * math.pi)
        ctx.set_source(radial(cx - 1.2, cy - 1.6, 0, 1.6, [(0, rgba("#ffffff", 0.45)), (1, rgba("#ffffff", 0))]))
        ctx.fill()


def _draw_inlet(ctx):
    y = INLET_Y
    _inlet_path(ctx)
    ctx.set_source(linear(0, y - 3.4, 0, y + 3.4, [(0, rgba("#b8c3c8")), (0.35, rgba("#eef3f5")),
                                                  (0.7, rgba("#8d989d")), (1, rgba("#4e575b"))]))
    ctx.fill()
    # Flange where it enters the case, and barbs along the nozzle.
    ctx.rectangle(109.5, y - 3.4, 1.6, 6.8)
    ctx.set_source_rgba(*rgba("#3a4246", 0.9))
    ctx.fill()
    for x in (113.5, 116.5):
        ctx.move_to(x, y - 3.4)
        ctx.line_to(x, y + 3.4)
    ctx.set_line_width(0.4)
    ctx.set_source_rgba(*rgba("#4e575b", 0.8))
    ctx.stroke()


def battery(state):
    st = STATES[state]

    def draw(ctx, m, scale):
        bx, by, _, _ = m.rect("battery")
        ctx.translate(bx, by)
        _silhouette(ctx, m, rgba("#2c2e31"))
        ctx.set_operator(cairo.OPERATOR_ATOP)
        _draw_case(ctx, m, st)
        _draw_label(ctx, st)
        _draw_terminals(ctx, m, st)
        _draw_wear(ctx, m, st)
        _draw_inlet(ctx)
    return draw
