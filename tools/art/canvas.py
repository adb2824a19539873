"""Shared drawing helpers: surfaces sized per resolution, gradients, paths,
the screen's projective map and resolution-independent noise.

Every picture is drawn in design units: a context is scaled so that its
design rectangle fills the picture's exact pixel size, so 1x, 2x and 3x are
the same drawing rasterised three times.
"""

import math

import cairo
import numpy as np


def surface(pw, ph, rgb=False):
    fmt = cairo.FORMAT_RGB24 if rgb else cairo.FORMAT_ARGB32
    return cairo.ImageSurface(fmt, pw, ph)


def context(surf, rect):
    """A context on `surf` whose user space is design px, with `rect` (x, y, w, h)
    mapped onto the whole surface."""
    x, y, w, h = rect
    ctx = cairo.Context(surf)
    ctx.scale(surf.get_width() / w, surf.get_height() / h)
    ctx.translate(-x, -y)
    return ctx


def rgba(hexcode, alpha=1.0):
    h = hexcode.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def round_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth_path(ctx, pts, tension=0.5, start=None, end=None):
    """A Catmull-Rom curve through `pts` as cubic Beziers; optional end tangents."""
    pts = [np.asarray(p, float) for p in pts]
    n = len(pts)
    tang = []
    for i in range(n):
        if i == 0:
            t = (pts[1] - pts[0]) if start is None else np.asarray(start) * np.hypot(*(pts[1] - pts[0]))
        elif i == n - 1:
            t = (pts[-1] - pts[-2]) if end is None else np.asarray(end) * np.hypot(*(pts[-1] - pts[-2]))
        else:
            t = (pts[i + 1] - pts[i - 1]) * tension
        tang.append(t)
    ctx.move_to(*pts[0])
    for i in range(n - 1):
        c1 = pts[i] + tang[i] / 3
        c2 = pts[i + 1] - tang[i + 1] / 3
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], pts[i + 1][0], pts[i + 1][1])


class Quad:
    """The projective map carrying the unit square onto a quadrilateral
    (corners top left, top right, bottom right, bottom left)."""

    def __init__(self, tl, tr, br, bl):
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = tl, tr, br, bl
        dx1, dx2, dy1, dy2 = x1 - x2, x3 - x2, y1 - y2, y3 - y2
        sx, sy = x0 - x1 + x2 - x3, y0 - y1 + y2 - y3
        den = dx1 * dy2 - dx2 * dy1
        g = (sx * dy2 - dx2 * sy) / den
        h = (dx1 * sy - sx * dy1) / den
        self.m = (x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h)

    def __call__(self, u, v):
        a, b, c, d, e, f, g, h = self.m
        w = g * u + h * v + 1
        return ((a * u + b * v + c) / w, (d * u + e * v + f) / w)

    def path(self, ctx, uv_pts, close=True):
        poly(ctx, [self(u, v) for u, v in uv_pts], close)

    def rect_path(self, ctx, u0, v0, u1, v1, r=0.0, steps=24):
        """A rounded rectangle drawn in (u, v) and mapped; r in u units, the
        corner radius in v scaled by the aspect so corners look round."""
        aspect = 1.78
        ru, rv = r, r * aspect
        pts = []
        corners = [(u1 - ru, v0 + rv, -90), (u1 - ru, v1 - rv, 0), (u0 + ru, v1 - rv, 90), (u0 + ru, v0 + rv, 180)]
        for cu, cv, a0 in corners:
            for k in range(steps + 1):
                a = math.radians(a0 + 90 * k / steps)
                pts.append((cu + ru * math.cos(a), cv + rv * math.sin(a)))
        self.path(ctx, pts)


def value_noise(xs, ys, cell, seed):
    """Smooth value noise in [0, 1] at design coordinates (arrays), with lattice
    cells of `cell` design px; identical at every resolution."""
    rng = np.random.default_rng(seed)
    lattice = rng.random((97, 97))
    fx, fy = xs / cell, ys / cell
    ix, iy = np.floor(fx).astype(int), np.floor(fy).astype(int)
    tx, ty = fx - ix, fy - iy
    sx, sy = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def at(i, j):
        return lattice[j % 97, i % 97]

    top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx
    bot = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx
    return top + (bot - top) * sy


def design_grid(surf, rect):
    """Design coordinates of every pixel centre of `surf` laid over `rect`."""
    x, y, w, h = rect
    pw, ph = surf.get_width(), surf.get_height()
    xs = x + (np.arange(pw) + 0.5) * w / pw
    ys = y + (np.arange(ph) + 0.5) * h / ph
    return np.meshgrid(xs, ys)


def pixels(surf):
    """The surface's bytes as an (h, w, 4) array view (B, G, R, A on little-endian)."""
    surf.flush()
    stride = surf.get_stride()
    arr = np.ndarray((surf.get_height(), stride // 4, 4), np.uint8, surf.get_data())
    return arr[:, :surf.get_width(), :]


def modulate(surf, rect, factor_fn):
    """Multiplies the colour of every pixel by factor_fn(xs, ys) (design coords),
    keeping alpha: a light-independent texture over a finished drawing."""
    xs, ys = design_grid(surf, rect)
    f = factor_fn(xs, ys)
    px = pixels(surf)
    col = px[:, :, :3].astype(np.float32) * f[:, :, None]
    alpha = px[:, :, 3:4].astype(np.float32)
    if surf.get_format() == cairo.FORMAT_RGB24:
        alpha = np.full_like(alpha, 255)
    px[:, :, :3] = np.clip(np.minimum(col, alpha) + 0.5, 0, 255).astype(np.uint8)
    surf.mark_dirty()


def write_png(surf, path):
    surf.write_to_png(path)
