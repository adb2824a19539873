"""The panel: the room, the desk, the monitor cabinet with its screen glass,
CHARGE dial, unlit power lamp and jacks, the drip stand's pole and hook, and
the static shadows of everything that sits in front of it.

The cabinet's front lies in the screen's plane: it is drawn through the
screen's projective map, extended beyond the glass, so the bezel, the grid and
the cabinet agree with the quad the trace is drawn on."""

import math

import cairo
import numpy as np

from canvas import Quad, linear, modulate, radial, rgba, round_rect, value_noise
from draw_bag import outline_path
from draw_leads import JACKS, cable_shadow, chain_path
from draw_small import LENS_R, lens_glass
from letters import draw_text

DESK_Y = 244.0        # back edge of the desk top
DESK_LIP = 404.0      # front edge
POLE_X = 549.0
ARM_Y = 17.5
DIAL_FACE_R = 31.4
DIAL_BEZEL_R = 34.6
LAMP_BEZEL_R = 16.2

# The cabinet front, in screen (u, v) units, and its receding depth.
CAB = (-0.12, -0.22, 1.10, 3.0)
DEPTH_TOP = (-13.0, -2.0)
DEPTH_BOTTOM = (-13.0, -6.0)


def _quad(m):
    return Quad(m.point("screenTL"), m.point("screenTR"), m.point("screenBR"), m.point("screenBL"))



def _tile_grid(ctx, shift, width, colour):
    """The wall tiles' grout lines, moved right and down by shift."""
    for k in range(1, 14):
        x = k * 43.0 - 12 + shift
        ctx.move_to(x, 0)
        ctx.line_to(x, DESK_Y)
    for k in range(1, 6):
        y = k * 43.0 - 4 + shift
        ctx.move_to(0, y)
        ctx.line_to(560, y)
    ctx.set_line_width(width)
    ctx.set_source_rgba(*colour)
    ctx.stroke()

def _room(ctx):
    ctx.rectangle(0, 0, 560, DESK_Y + 1)
    ctx.set_source(linear(0, 0, 0, DESK_Y, [(0, rgba("#20272a")), (0.6, rgba("#2a3134")), (1, rgba("#30363a"))]))
    ctx.fill()
    # A pool of lamp light falling from the upper left.
    ctx.rectangle(0, 0, 560, DESK_Y + 1)
    ctx.set_source(radial(150, 40, 10, 420, [(0, rgba("#6d6a5c", 0.35)), (0.45, rgba("#4a4a42", 0.12)),
                                             (1, rgba("#000000", 0.0))]))
    ctx.fill()
    # Large wall tiles with faint grout, lit like the wall.
    _tile_grid(ctx, 0.0, 0.8, (0, 0, 0, 0.16))
    _tile_grid(ctx, 0.8, 0.5, (1, 1, 1, 0.035))  # the lit lip of each joint
    # Skirting shadow where the wall meets the desk.
    ctx.rectangle(0, DESK_Y - 16, 560, 16)
    ctx.set_source(linear(0, DESK_Y - 16, 0, DESK_Y, [(0, rgba("#000000", 0)), (1, rgba("#000000", 0.35))]))
    ctx.fill()
    # Desk top: dark walnut, lighter toward the back where the light falls.
    ctx.rectangle(0, DESK_Y, 560, DESK_LIP - DESK_Y)
    ctx.set_source(linear(0, DESK_Y, 0, DESK_LIP, [(0, rgba("#5a4030")), (0.35, rgba("#47321f")),
                                                  (1, rgba("#2c1e13"))]))
    ctx.fill()
    ctx.rectangle(0, DESK_Y, 560, DESK_LIP - DESK_Y)
    ctx.set_source(radial(200, DESK_Y + 20, 10, 380, [(0, rgba("#c8a070", 0.16)), (1, rgba("#000000", 0))]))
    ctx.fill()
    # Back edge catching the light, front lip in shade.
    ctx.rectangle(0, DESK_Y, 560, 1.2)
    ctx.set_source_rgba(*rgba("#8a6a4e", 0.9))
    ctx.fill()
    ctx.rectangle(0, DESK_LIP, 560, 420 - DESK_LIP)
    ctx.set_source(linear(0, DESK_LIP, 0, 420, [(0, rgba("#6b4c35")), (0.12, rgba("#3a291b")), (1, rgba("#1c130c"))]))
    ctx.fill()


def _soft_shadow(ctx, path_fn, alpha, spread, offset=(0, 0), steps=7):
    """A blurred shadow from a shape: several grown copies at low alpha."""
    ox, oy = offset
    for i in range(steps):
        t = (i + 1) / steps
        ctx.save()
        ctx.translate(ox, oy)
        path_fn(ctx)
        ctx.restore()
        ctx.set_line_width(2 * spread * (1 - t) + 0.01)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(0, 0, 0, alpha / steps)
        ctx.fill_preserve()
        ctx.stroke()


def _contact_shadows(ctx, m):
    bx, by, bw, bh = m.rect("battery")

    def battery_foot(c):
        c.save()
        c.translate(bx + 58, by + bh - 2.5)
        c.scale(64, 7)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()

    _soft_shadow(ctx, battery_foot, 0.6, 6)

    def cabinet_foot(c):
        c.move_to(48, 281)
        c.line_to(62.4, 286)
        c.line_to(251, 255)
        c.line_to(238, 250)
        c.close_path()

    _soft_shadow(ctx, cabinet_foot, 0.55, 7)
    # The moving leads at rest, where they lie on the desk (not where they
    # hang from the terminals).
    ctx.save()
    ctx.rectangle(0, by + 12, 262, 420)
    ctx.clip()
    for name in ("leadBlack", "leadRed"):
        cable_shadow(ctx, chain_path(m, name))
    ctx.restore()


def _stand(ctx, m):
    px, py = m.point("bagPivot")
    # Shadow of pole and arm on the wall.
    ctx.rectangle(POLE_X + 5, 0, 5, DESK_Y)
    ctx.rectangle(px + 6, ARM_Y + 4, POLE_X - px, 3.5)
    ctx.set_source_rgba(0, 0, 0, 0.22)
    ctx.fill()
    # The bag's shadow on the wall (it stays put; the bag barely swings).
    def bag_shadow(c):
        c.save()
        c.translate(7, 6)
        outline_path(c, m)
        c.restore()
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _soft_shadow(ctx, bag_shadow, 0.3, 4)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    chrome = [(0, rgba("#5b6166")), (0.3, rgba("#e8ecef")), (0.55, rgba("#9aa2a8")), (1, rgba("#3b4044"))]
    # Pole, from above the top edge down into its desk clamp.
    ctx.rectangle(POLE_X - 3, -2, 6, DESK_Y + 4)
    ctx.set_source(linear(POLE_X - 3, 0, POLE_X + 3, 0, chrome))
    ctx.fill()
    # Clamp on the desk's back edge.
    round_rect(ctx, POLE_X - 7, DESK_Y - 9, 14, 16, 2)
    ctx.set_source(linear(POLE_X - 7, 0, POLE_X + 7, 0, [(0, rgba("#3b4044")), (0.3, rgba("#8d959b")),
                                                        (1, rgba("#1f2224"))]))
    ctx.fill()
    ctx.arc(POLE_X + 2.5, DESK_Y + 1, 2.2, 0, 2 * math.pi)
    ctx.set_source(radial(POLE_X + 2, DESK_Y + 0.5, 0, 2.2, [(0, rgba("#dfe4e7")), (1, rgba("#4a5054"))]))
    ctx.fill()
    # Arm across to the hook.
    ctx.rectangle(px - 4, ARM_Y - 2, POLE_X - px + 4, 4)
    ctx.set_source(linear(0, ARM_Y - 2, 0, ARM_Y + 2, chrome))
    ctx.fill()
    ctx.arc(px - 4, ARM_Y, 2, 0, 2 * math.pi)
    ctx.set_source(radial(px - 4.5, ARM_Y - 0.8, 0, 2.2, [(0, rgba("#f2f4f6")), (1, rgba("#50575c"))]))
    ctx.fill()
    # Collar where the arm meets the pole.
    ctx.rectangle(POLE_X - 4.5, ARM_Y - 4, 9, 8)
    ctx.set_source(linear(POLE_X - 4.5, 0, POLE_X + 4.5, 0, chrome))
    ctx.fill()
    # Hook: down from the arm, through the bag's hanger hole, curling back up.
    ctx.move_to(px, ARM_Y + 1)
    ctx.line_to(px, py + 1.0)
    ctx.arc_negative(px + 2.2, py + 1.0, 2.2, math.pi, 0)
    ctx.line_to(px + 4.4, py - 1.8)
    ctx.set_line_width(1.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*rgba("#2a2e31"))
    ctx.stroke_preserve()
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*rgba("#d9dee1"))
    ctx.stroke()


def _cabinet(ctx, m):
    q = _quad(m)
    u0, v0, u1, v1 = CAB
    flt, frt, frb, flb = q(u0, v0), q(u1, v0), q(u1, v1), q(u0, v1)
    blt = (flt[0] + DEPTH_TOP[0], flt[1] + DEPTH_TOP[1])
    blb = (flb[0] + DEPTH_BOTTOM[0], flb[1] + DEPTH_BOTTOM[1])
    brt = (frt[0] + DEPTH_TOP[0], frt[1] + DEPTH_TOP[1])
    # Drop shadow on the wall behind, to the lower right.
    def body(c):
        c.move_to(*blt)
        c.line_to(*brt)
        c.line_to(*frt)
        c.line_to(*frb)
        c.line_to(*flb)
        c.line_to(*blb)
        c.close_path()
    _soft_shadow(ctx, body, 0.45, 7, offset=(7, 5))
    # Left side, lit.
    ctx.move_to(*blt)
    ctx.line_to(*flt)
    ctx.line_to(*flb)
    ctx.line_to(*blb)
    ctx.close_path()
    ctx.set_source(linear(blt[0], 0, flt[0], 0, [(0, rgba("#8aa39c")), (1, rgba("#6f8881"))]))
    ctx.fill()
    # Top, the brightest face.
    ctx.move_to(*blt)
    ctx.line_to(*brt)
    ctx.line_to(*frt)
    ctx.line_to(*flt)
    ctx.close_path()
    ctx.set_source(linear(blt[0], blt[1], frt[0], frt[1], [(0, rgba("#b6cbc4")), (1, rgba("#8ea59e"))]))
    ctx.fill()
    # Front face in the screen's plane.
    q.rect_path(ctx, u0, v0, u1, v1, r=0.02)
    ctx.set_source(linear(flt[0], flt[1], frb[0], frb[1], [(0, rgba("#7a938c")), (0.5, rgba("#607873")),
                                                           (1, rgba("#465753"))]))
    ctx.fill()
    # Lit front edges and a dark seam at the corner with the side.
    ctx.move_to(*flt)
    ctx.line_to(*frt)
    ctx.set_line_width(0.9)
    ctx.set_source_rgba(*rgba("#d8e8e2", 0.8))
    ctx.stroke()
    ctx.move_to(*flt)
    ctx.line_to(*flb)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*rgba("#c4d6d0", 0.6))
    ctx.stroke()
    ctx.move_to(*blb)
    ctx.line_to(*flb)
    ctx.line_to(*frb)
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.stroke()
    # Recessed control plate under the screen.
    q.rect_path(ctx, -0.045, 1.2, 1.045, 2.66, r=0.025)
    ctx.set_source(linear(0, q(0, 1.2)[1], 0, q(0, 2.66)[1], [(0, rgba("#4e625e")), (1, rgba("#3e4f4b"))]))
    ctx.fill()
    q.path(ctx, [(-0.045 + 0.01 * k, 1.2) for k in range(0, 110, 5)] +
           [(1.045, 1.2)], close=False)
    ctx.set_line_width(0.9)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.stroke()
    q.path(ctx, [(-0.045 + 0.01 * k, 2.66) for k in range(0, 110, 5)] + [(1.045, 2.66)], close=False)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*rgba("#a9c0b9", 0.5))
    ctx.stroke()
    # Vent slots right of the dial.
    for k in range(6):
        v = 2.02 + 0.085 * k
        q.path(ctx, [(0.70, v), (0.99, v)], close=False)
        ctx.set_line_width(2.0)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgba("#161d1c", 0.9))
        ctx.stroke()
        q.path(ctx, [(0.70, v + 0.022), (0.99, v + 0.022)], close=False)
        ctx.set_line_width(0.5)
        ctx.set_source_rgba(*rgba("#9fb8b1", 0.45))
        ctx.stroke()
    # Corner screws.
    for u, v in ((-0.085, -0.13), (1.065, -0.13), (-0.085, 2.9), (1.065, 2.9)):
        x, y = q(u, v)
        _screw(ctx, x, y, 2.2)


def _screw(ctx, x, y, r):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(radial(x, y, 0, r, [(0, rgba("#d7dcdb")), (0.7, rgba("#7e8786")), (1, rgba("#2c3130"))],
                          fx=x - r * 0.4, fy=y - r * 0.4))
    ctx.fill()
    ctx.move_to(x - r * 0.7, y + r * 0.25)
    ctx.line_to(x + r * 0.7, y - r * 0.25)
    ctx.set_line_width(0.45)
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.stroke()


def _screen(ctx, m):
    q = _quad(m)
    # Bezel, with an inner shadow lip.
    q.rect_path(ctx, -0.055, -0.09, 1.055, 1.09, r=0.035)
    ctx.set_source(linear(*q(0, -0.09), *q(1, 1.09), [(0, rgba("#2c3131")), (1, rgba("#121515"))]))
    ctx.fill()
    q.rect_path(ctx, -0.055, -0.09, 1.055, 1.09, r=0.035)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*rgba("#0a0c0c", 0.9))
    ctx.stroke()
    q.rect_path(ctx, -0.02, -0.035, 1.02, 1.035, r=0.02)
    ctx.set_source_rgba(*rgba("#050707"))
    ctx.fill()
    # Glass: deep green-black, faintly glowing in the middle.
    q.path(ctx, [(0, 0), (1, 0), (1, 1), (0, 1)])
    ctx.set_source_rgba(*rgba("#06110b"))
    ctx.fill_preserve()
    cx, cy = q(0.5, 0.55)
    ctx.set_source(radial(cx, cy, 2, 95, [(0, rgba("#0f2a18", 0.95)), (0.6, rgba("#0a1c10", 0.6)),
                                          (1, rgba("#020604", 0.9))]))
    ctx.fill()
    # Graticule in the screen's perspective.
    ctx.save()
    q.path(ctx, [(0, 0), (1, 0), (1, 1), (0, 1)])
    ctx.clip()
    for k in range(1, 12):
        u = k / 12
        q.path(ctx, [(u, 0), (u, 1)], close=False)
    for k in range(1, 7):
        v = k / 7
        q.path(ctx, [(0, v), (1, v)], close=False)
    ctx.set_line_width(0.45)
    ctx.set_source_rgba(*rgba("#2f7a45", 0.32))
    ctx.stroke()
    for k in range(0, 49):
        u = k / 48
        for v in (0.62,):
            q.path(ctx, [(u, v - 0.012), (u, v + 0.012)], close=False)
    ctx.set_line_width(0.4)
    ctx.set_source_rgba(*rgba("#3f9a5a", 0.3))
    ctx.stroke()
    # Glass reflection across the upper left, and darker corners.
    ctx.move_to(*q(0.0, 0.0))
    ctx.line_to(*q(0.55, 0.0))
    ctx.line_to(*q(0.25, 0.55))
    ctx.line_to(*q(0.0, 0.75))
    ctx.close_path()
    a, b = q(0.1, 0.05), q(0.4, 0.45)
    ctx.set_source(linear(a[0], a[1], b[0], b[1], [(0, rgba("#ffffff", 0.07)), (1, rgba("#ffffff", 0))]))
    ctx.fill()
    ctx.restore()


def _dial(ctx, m):
    cx, cy = m.point("dialPivot")
    start, end = (math.radians(a) for a in m.knob())
    # Shadow, bezel and face.
    ctx.arc(cx + 1.8, cy + 2.4, DIAL_BEZEL_R + 0.8, 0, 2 * math.pi)
    ctx.set_source(radial(cx + 1.8, cy + 2.4, DIAL_BEZEL_R - 3, DIAL_BEZEL_R + 1.5,
                          [(0, rgba("#000000", 0.5)), (1, rgba("#000000", 0))]))
    ctx.fill()
    ctx.arc(cx, cy, DIAL_BEZEL_R, 0, 2 * math.pi)
    ctx.set_source(linear(cx - DIAL_BEZEL_R, cy - DIAL_BEZEL_R, cx + DIAL_BEZEL_R, cy + DIAL_BEZEL_R,
                          [(0, rgba("#e9ece9")), (0.45, rgba("#8e9592")), (1, rgba("#2f3432"))]))
    ctx.fill()
    ctx.arc(cx, cy, DIAL_FACE_R + 1.0, 0, 2 * math.pi)
    ctx.set_source(linear(cx - 30, cy - 30, cx + 30, cy + 30, [(0, rgba("#2a2e2c")), (1, rgba("#b9bfbb"))]))
    ctx.fill()
    ctx.arc(cx, cy, DIAL_FACE_R, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 2, DIAL_FACE_R, [(0, rgba("#fbf4df")), (0.75, rgba("#efe3c2")),
                                                   (1, rgba("#d8c9a2"))], fx=cx - 8, fy=cy - 10))
    ctx.fill()

    def pos(angle, r):
        return cx + r * math.sin(angle), cy - r * math.cos(angle)

    # Coloured band: red at empty through amber to green at full.
    steps = 60
    band = [(0.0, rgba("#c8321f")), (0.3, rgba("#e2852a")), (0.55, rgba("#e8c23a")), (1.0, rgba("#3f9a3a"))]
    for i in range(steps):
        t0, t1 = i / steps, (i + 1) / steps
        a0 = start + (end - start) * t0
        a1 = start + (end - start) * t1 + 0.004
        tm = (t0 + t1) / 2
        for j in range(len(band) - 1):
            if band[j][0] <= tm <= band[j + 1][0]:
                k = (tm - band[j][0]) / (band[j + 1][0] - band[j][0])
                col = tuple(band[j][1][c] + (band[j + 1][1][c] - band[j][1][c]) * k for c in range(4))
        ctx.arc(cx, cy, 24.6, a0 - math.pi / 2, a1 - math.pi / 2)
        ctx.arc_negative(cx, cy, 21.6, a1 - math.pi / 2, a0 - math.pi / 2)
        ctx.close_path()
        ctx.set_source_rgba(*col)
        ctx.fill()
    # Ticks: 10 divisions, majors at the ends and every other.
    for i in range(21):
        t = i / 20
        a = start + (end - start) * t
        major = i % 4 == 0
        r0 = 25.4 if major else 26.4
        ctx.move_to(*pos(a, r0))
        ctx.line_to(*pos(a, 29.8))
        ctx.set_line_width(1.05 if major else 0.55)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.set_source_rgba(*rgba("#2a241c"))
        ctx.stroke()
    # E and F at the scale's ends, CHARGE across the bottom of the face.
    for letter, a in (("E", start + 0.36), ("F", end - 0.36)):
        lx, ly = pos(a, 16.4)
        draw_text(ctx, letter, lx, ly - 2.4, 4.8, 0.95, rgba("#2a241c"))
    draw_text(ctx, "CHARGE", cx, cy + 12.2, 4.3, 0.85, rgba("#2a241c"), spacing=0.3)
    # Glass dome highlight.
    ctx.save()
    ctx.arc(cx, cy, DIAL_FACE_R, 0, 2 * math.pi)
    ctx.clip()
    ctx.arc(cx - 9, cy - 12, 24, 0, 2 * math.pi)
    ctx.set_source(radial(cx - 9, cy - 12, 0, 24, [(0, rgba("#ffffff", 0.28)), (1, rgba("#ffffff", 0))]))
    ctx.fill()
    ctx.restore()


def _lamp(ctx, m):
    x, y, w, h = m.rect("lampLit")
    cx, cy = x + w / 2, y + h / 2
    ctx.arc(cx + 1.2, cy + 1.6, LAMP_BEZEL_R + 0.6, 0, 2 * math.pi)
    ctx.set_source(radial(cx + 1.2, cy + 1.6, LAMP_BEZEL_R - 2, LAMP_BEZEL_R + 1.5,
                          [(0, rgba("#000000", 0.5)), (1, rgba("#000000", 0))]))
    ctx.fill()
    ctx.arc(cx, cy, LAMP_BEZEL_R, 0, 2 * math.pi)
    ctx.set_source(linear(cx - 16, cy - 16, cx + 16, cy + 16, [(0, rgba("#f2f4f3")), (0.45, rgba("#9aa19e")),
                                                              (1, rgba("#303533"))]))
    ctx.fill()
    ctx.arc(cx, cy, LENS_R + 0.9, 0, 2 * math.pi)
    ctx.set_source(linear(cx - 13, cy - 13, cx + 13, cy + 13, [(0, rgba("#202423")), (1, rgba("#c3c9c6"))]))
    ctx.fill()
    ctx.arc(cx, cy, LENS_R, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 0, LENS_R, [(0, rgba("#6e1a12")), (0.6, rgba("#4a0d08")), (1, rgba("#250503"))],
                          fx=cx - 2, fy=cy - 3))
    ctx.fill()
    lens_glass(ctx, cx, cy, rgba("#a03020", 0.35), 0.5)


def _jacks(ctx):
    for name, (x, y) in JACKS.items():
        ring = "#c4261c" if name == "leadRed" else "#1c1d20"
        ctx.arc(x, y, 5.6, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, 5.6, [(0, rgba("#000000", 0.5)), (1, rgba("#000000", 0))]))
        ctx.fill()
        ctx.arc(x, y, 4.6, 0, 2 * math.pi)
        ctx.set_source(linear(x - 4.6, y - 4.6, x + 4.6, y + 4.6, [(0, rgba("#ffffff", 0.6)), (0.4, rgba(ring)),
                                                                  (1, rgba("#000000", 0.9))]))
        ctx.fill()
        ctx.arc(x, y, 2.6, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, 2.6, [(0, rgba("#050505")), (1, rgba("#3a3a3a"))]))
        ctx.fill()
    draw_text(ctx, "+", JACKS["leadRed"][0], JACKS["leadRed"][1] - 11.5, 4.0, 0.8, rgba("#e8ded0", 0.8))
    draw_text(ctx, "-", JACKS["leadBlack"][0], JACKS["leadBlack"][1] - 11.5, 4.0, 0.8, rgba("#e8ded0", 0.8))


def _texture(surf):
    rect = (0, 0, 560, 420)

    def factor(xs, ys):
        wall = 1 + 0.05 * (value_noise(xs, ys, 2.5, 3) - 0.5) + 0.05 * (value_noise(xs, ys, 23, 5) - 0.5)
        grain = value_noise(xs / 14.0, ys * 1.6, 1.0, 7) * 0.6 + value_noise(xs / 3.0, ys * 0.7, 1.0, 9) * 0.4
        desk = 1 + 0.16 * (grain - 0.5)
        on_desk = (ys > DESK_Y) & (ys < DESK_LIP)
        return np.where(on_desk, desk, wall)

    modulate(surf, rect, factor)


def panel_background(ctx, m, scale):
    """The room alone, textured afterwards; see panel()."""
    _room(ctx)


def panel(ctx, m, scale):
    _contact_shadows(ctx, m)
    _stand(ctx, m)
    _cabinet(ctx, m)
    _screen(ctx, m)
    _dial(ctx, m)
    _lamp(ctx, m)
    _jacks(ctx)


def texture(surf):
    _texture(surf)
