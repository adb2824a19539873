"""The battery leads: the two straight texture strips that the face bends along
the chains, and the still continuation of both cables to their jacks.

A cable is shaded as a lit cylinder by stroking it repeatedly, each pass
narrower, brighter and shifted toward the light, all masked by the outer
stroke. The strips are drawn straight, so there the shift is purely across the
cable, toward the strip's bottom rows, which the face lays on the side of the
lead that faces the light (the upper left)."""

import math

import cairo
import numpy as np

from canvas import rgba, smooth_path

CABLE = 7.0          # insulated cable thickness, design px
SLEEVE = 12.0        # length of the strain-relief sleeve at the battery end
SLEEVE_THICK = 8.8
OVERLAP = 1.5        # the still cable starts this far under the moving end

# Banana jacks on the monitor's base, where the still cables plug in.
JACKS = {"leadRed": (127.0, 256.5), "leadBlack": (147.0, 256.5)}

COLOURS = {
    "leadRed": {"dark": "#4a0906", "mid": "#a81f17", "light": "#f0604a", "shine": "#ffd6cb",
                "sleeve": "#8c1710", "plug": ("#ff7a64", "#b8241b", "#4a0906")},
    "leadBlack": {"dark": "#060607", "mid": "#25262a", "light": "#63676f", "shine": "#c9ced8",
                  "sleeve": "#1a1b1e", "plug": ("#6d7078", "#26272b", "#050506")},
}

# The light's direction in the world (toward the upper left).
LIGHT = np.array([-1.0, -1.0]) / math.sqrt(2)


def _shade_stroke(ctx, path_fn, width, col, light_offset, steps=9):
    """Fills the stroke of path_fn with cylinder shading; light_offset is the
    unit vector toward the light in the context's user space."""
    ox, oy = light_offset
    ctx.push_group()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    dark, mid, light, shine = (rgba(col[k]) for k in ("dark", "mid", "light", "shine"))
    for i in range(steps + 1):
        t = i / steps
        if t < 0.55:
            c = tuple(dark[k] + (mid[k] - dark[k]) * (t / 0.55) for k in range(4))
        else:
            c = tuple(mid[k] + (light[k] - mid[k]) * ((t - 0.55) / 0.45) for k in range(4))
        w = width * (1.15 - 0.9 * t)
        shift = width * 0.3 * t
        ctx.save()
        ctx.translate(ox * shift, oy * shift)
        path_fn(ctx)
        ctx.restore()
        ctx.set_line_width(w)
        ctx.set_source_rgba(*c)
        ctx.stroke()
    # Narrow specular line.
    ctx.save()
    ctx.translate(ox * width * 0.27, oy * width * 0.27)
    path_fn(ctx)
    ctx.restore()
    ctx.set_line_width(width * 0.13)
    ctx.set_source_rgba(*shine[:3], 0.75)
    ctx.stroke()
    shading = ctx.pop_group()
    ctx.push_group()
    path_fn(ctx)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.stroke()
    mask = ctx.pop_group()
    ctx.set_source(shading)
    ctx.mask(mask)


def strip(name):
    def draw(ctx, m, scale):
        _, _, length, height = m.rect(f"{name}Strip")
        cy = height / 2
        col = COLOURS[name]

        def cable(c):
            c.move_to(SLEEVE - 0.5, cy)
            c.line_to(length + 2.0, cy)

        _shade_stroke(ctx, cable, CABLE, col, (0.0, 1.0))
        # Strain-relief sleeve: tapers from the boot into the cable.
        ctx.push_group()
        ctx.move_to(-1, cy - SLEEVE_THICK / 2)
        ctx.line_to(SLEEVE - 4, cy - SLEEVE_THICK / 2)
        ctx.curve_to(SLEEVE - 1.5, cy - SLEEVE_THICK / 2, SLEEVE - 1.0, cy - CABLE / 2 - 0.1, SLEEVE + 0.5, cy - CABLE / 2)
        ctx.line_to(SLEEVE + 0.5, cy + CABLE / 2)
        ctx.curve_to(SLEEVE - 1.0, cy + CABLE / 2 + 0.1, SLEEVE - 1.5, cy + SLEEVE_THICK / 2, SLEEVE - 4, cy + SLEEVE_THICK / 2)
        ctx.line_to(-1, cy + SLEEVE_THICK / 2)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        mask = ctx.pop_group()
        ctx.push_group()
        sleeve = dict(col, mid=col["sleeve"])

        def sleeve_line(c):
            c.move_to(-2, cy)
            c.line_to(SLEEVE + 1, cy)

        _shade_stroke(ctx, sleeve_line, SLEEVE_THICK, sleeve, (0.0, 1.0))
        for x in (3.0, 5.0, 7.0):
            ctx.move_to(x, cy - SLEEVE_THICK / 2)
            ctx.line_to(x, cy + SLEEVE_THICK / 2)
        ctx.set_line_width(0.55)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.stroke()
        shading = ctx.pop_group()
        ctx.set_source(shading)
        ctx.mask(mask)
    return draw


def _end(m, name):
    ch = m.chain(name)
    (x0, y0, _, _), (x1, y1, _, _) = ch[-3], ch[-1]
    d = np.array([x1 - x0, y1 - y0])
    return np.array([ch[-1][0], ch[-1][1]]), d / np.hypot(*d)


def still_route(m, name):
    """Waypoints of a still cable: from under the moving end, a short sag along
    the desk, a turn, and up into its jack."""
    end, h = _end(m, name)
    jx, jy = JACKS[name]
    start = end - OVERLAP * h
    if name == "leadRed":
        mids = [end + 6 * h, (172.0, 354.6), (158.0, 355.4), (142.0, 353.6), (131.5, 346.0), (127.3, 333.0),
                (127.0, 318.0)]
    else:
        mids = [end + 6 * h, (176.0, 346.6), (163.0, 347.4), (155.5, 345.4), (150.6, 339.6), (147.6, 329.0),
                (147.0, 314.0)]
    return [tuple(start)] + [tuple(p) for p in mids] + [(jx, jy + 19.0)], h


def _plug(ctx, name):
    jx, jy = JACKS[name]
    hi, mid, lo = COLOURS[name]["plug"]
    from canvas import linear
    # Grip body, a ribbed cylinder below the jack's collar.
    x0, y0, w, h = jx - 3.7, jy + 1.5, 7.4, 12.0
    ctx.rectangle(x0, y0, w, h)
    ctx.set_source(linear(x0, 0, x0 + w, 0, [(0, rgba(mid)), (0.25, rgba(hi)), (0.6, rgba(mid)), (1, rgba(lo))]))
    ctx.fill()
    for k in range(4):
        y = y0 + 2.5 + 2.4 * k
        ctx.move_to(x0, y)
        ctx.line_to(x0 + w, y)
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(0, 0, 0, 0.4)
    ctx.stroke()
    # Tapered boot down to the cable.
    ctx.move_to(x0, y0 + h)
    ctx.line_to(x0 + w, y0 + h)
    ctx.curve_to(x0 + w, y0 + h + 3, jx + CABLE / 2, y0 + h + 4, jx + CABLE / 2, y0 + h + 6)
    ctx.line_to(jx - CABLE / 2, y0 + h + 6)
    ctx.curve_to(jx - CABLE / 2, y0 + h + 4, x0, y0 + h + 3, x0, y0 + h)
    ctx.close_path()
    ctx.set_source(linear(x0, 0, x0 + w, 0, [(0, rgba(mid)), (0.25, rgba(hi)), (0.6, rgba(mid)), (1, rgba(lo))]))
    ctx.fill()
    # Metal collar entering the jack.
    ctx.rectangle(jx - 2.6, jy - 1.0, 5.2, 2.6)
    ctx.set_source(linear(jx - 2.6, 0, jx + 2.6, 0, [(0, rgba("#8a8e92")), (0.35, rgba("#f0f2f3")),
                                                    (1, rgba("#55595d"))]))
    ctx.fill()


def still_path(m, name):
    route, h = still_route(m, name)

    def path(c):
        smooth_path(c, route, start=h, end=(0.0, -1.0))
    return path


def chain_path(m, name):
    pts = [(x, y) for x, y, _, _ in m.chain(name)]

    def path(c):
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    return path


def cable_shadow(ctx, path_fn, offset=(1.3, 2.0), alpha=0.4):
    """A soft shadow of a cable lying on the desk."""
    ctx.save()
    ctx.translate(*offset)
    for width, a in ((CABLE + 3.0, 0.35), (CABLE + 1.2, 0.6), (CABLE - 1.0, 1.0)):
        path_fn(ctx)
        ctx.set_line_width(width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(0, 0, 0, alpha * a / 2)
        ctx.stroke()
    ctx.restore()


def leads_still(ctx, m, scale):
    for name in ("leadBlack", "leadRed"):
        cable_shadow(ctx, still_path(m, name))
    for name in ("leadBlack", "leadRed"):
        _shade_stroke(ctx, still_path(m, name), CABLE, COLOURS[name], LIGHT)
        _plug(ctx, name)
