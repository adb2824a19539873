"""The face composed at rest from the generated layers, in the face's paint
order: panel, tube, still leads, leads laid along their chains, battery, bag
(composed from its layers), screen with a sample trace, pointer at 100 %,
dial cap, lit lamp, and the logo badge on top."""

import math

import cairo
import numpy as np

from canvas import Quad, pixels, rgba

PHOSPHOR = rgba("#a8ff7e")


def _pick(images, scale):
    """The resolution at or above `scale`, else the largest (as the face picks)."""
    for k in (1, 2, 3):
        if k >= scale:
            return images[k - 1]
    return images[-1]


def _draw_image(ctx, surf, rect, alpha=1.0):
    x, y, w, h = rect
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / surf.get_width(), h / surf.get_height())
    ctx.set_source_surface(surf, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def _lead_layer(m, name, strip, ps, origin, size, accum):
    """Splats one lead's strip along its chain at rest into `accum` (h, w, 5)."""
    chain = np.array([(x, y) for x, y, _, _ in m.chain(name)])
    n = len(chain)
    _, _, sl, sh = m.rect(f"{name}Strip")
    half = m.rect(f"{name}Half")[0]
    img = pixels(strip).astype(np.float32)
    h, w = img.shape[:2]
    nu = max(2, math.ceil(2 * ps * sl))
    nv = max(2, math.ceil(2 * ps * sh))
    d = chain[np.minimum(np.arange(n) + 1, n - 1)] - chain[np.maximum(np.arange(n) - 1, 0)]
    nrm = np.stack([-d[:, 1], d[:, 0]], 1) / np.maximum(np.hypot(d[:, 0], d[:, 1]), 1e-4)[:, None]
    u = (np.arange(nu) + 0.5) / nu
    s = (n - 1) * u
    seg = np.minimum(s.astype(int), n - 2)
    frac = s - seg
    sx = u * w - 0.5
    x0 = np.clip(np.floor(sx), 0, w - 2).astype(int)
    fx = np.clip(sx - x0, 0, 1)
    v = (np.arange(nv) + 0.5) / nv
    sy = v * h - 0.5
    y0 = np.clip(np.floor(sy), 0, h - 2).astype(int)
    fy = np.clip(sy - y0, 0, 1)
    # Bilinear texels, (nv, nu, 4).
    X0, Y0 = np.meshgrid(x0, y0)
    FX, FY = np.meshgrid(fx, fy)
    FX, FY = FX[..., None], FY[..., None]
    tex = ((1 - FX) * (1 - FY) * img[Y0, X0] + FX * (1 - FY) * img[Y0, X0 + 1] +
           (1 - FX) * FY * img[Y0 + 1, X0] + FX * FY * img[Y0 + 1, X0 + 1])
    pos = chain[seg] + (chain[seg + 1] - chain[seg]) * frac[:, None]
    nn = nrm[seg] + (nrm[seg + 1] - nrm[seg]) * frac[:, None]
    nn /= np.maximum(np.hypot(nn[:, 0], nn[:, 1]), 1e-4)[:, None]
    across = (2 * v - 1) * half
    q = pos[None, :, :] + nn[None, :, :] * across[:, None, None]
    keep = tex[..., 3] >= 0.5
    q, tex = q[keep], tex[keep]
    b = (q - np.array(origin)) * ps - 0.5
    bx, by = np.floor(b[:, 0]).astype(int), np.floor(b[:, 1]).astype(int)
    fx, fy = b[:, 0] - bx, b[:, 1] - by
    H, W = size
    for dx, dy, wt in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)), (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
        xx, yy = bx + dx, by + dy
        ok = (xx >= 0) & (xx < W) & (yy >= 0) & (yy < H)
        for k in range(4):
            np.add.at(accum[..., k], (yy[ok], xx[ok]), tex[ok, k] * wt[ok])
        np.add.at(accum[..., 4], (yy[ok], xx[ok]), wt[ok])


def _leads(ctx, m, images, ps):
    lx, ly, lw, lh = m.rect("leads")
    W, H = max(2, math.ceil(lw * ps)), max(2, math.ceil(lh * ps))
    colour = np.zeros((H, W, 4), np.float32)
    art = min(3.0, 2 * ps)
    for name in ("leadBlack", "leadRed"):
        accum = np.zeros((H, W, 5), np.float32)
        _lead_layer(m, name, _pick(images[f"{name}Strip"], art), ps, (lx, ly), (H, W), accum)
        wsum = accum[..., 4:5]
        has = wsum > 1e-4
        mean = np.where(has, accum[..., :4] / np.maximum(wsum, 1e-4), 0)
        a = 1 - mean[..., 3:4] / 255
        colour = np.where(has, mean + colour * a, colour)
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    px = pixels(out)
    px[...] = np.clip(np.trunc(colour + 0.5), 0, 255).astype(np.uint8)
    out.mark_dirty()
    _draw_image(ctx, out, (lx, ly, W / ps, H / ps))


def _bag_layer(fmt, like, k, bx, by):
    """A surface the size of the bag's picture, drawn into in design units."""
    surface = cairo.ImageSurface(fmt, like.get_width(), like.get_height())
    c = cairo.Context(surface)
    c.scale(k, k)
    c.translate(-bx, -by)
    return surface, c


def _bag(ctx, m, images, ps):
    art = min(3.0, 2 * ps)
    base = _pick(images["bagEmpty"], art)
    bx, by, bw, bh = m.rect("bag")
    k = base.get_width() / bw
    comp = cairo.ImageSurface(cairo.FORMAT_ARGB32, base.get_width(), base.get_height())
    c = cairo.Context(comp)
    c.set_source_surface(base, 0, 0)
    c.paint()
    # Liquid mask: the silhouette plus the surface band, at full level.
    mask, mc = _bag_layer(cairo.FORMAT_A8, comp, k, bx, by)
    _draw_image(mc, _pick(images["liquid"], art), m.rect("liquid"))
    lbx, lby, lbw, lbh = m.rect("liquidBody")
    top = m.rect("liquidTop")[1]
    mc.rectangle(lbx, lby, lbw, top + 1 - lby)
    mc.set_source_rgba(1, 1, 1, 1)
    mc.fill()
    body, bc = _bag_layer(cairo.FORMAT_ARGB32, comp, k, bx, by)
    _draw_image(bc, _pick(images["liquidBody"], art), m.rect("liquidBody"))
    c.set_source_surface(body, 0, 0)
    c.mask_surface(mask, 0, 0)
    c.scale(k, k)
    c.translate(-bx, -by)
    _draw_image(c, _pick(images["bagInk"], art), m.rect("bagInk"))
    _draw_image(ctx, comp, m.rect("bag"))


def _ecg(u):
    """A plausible heartbeat for the sample trace (three beats across)."""
    t = (u * 3.0) % 1.0
    def g(c, w, a):
        return a * math.exp(-((t - c) / w) ** 2)
    return g(0.18, 0.04, 0.12) + g(0.36, 0.012, -0.14) + g(0.40, 0.014, 1.0) + g(0.44, 0.014, -0.25) + \
        g(0.66, 0.06, 0.26)


def _screen(ctx, m):
    q = Quad(m.point("screenTL"), m.point("screenTR"), m.point("screenBR"), m.point("screenBL"))
    ctx.save()
    q.path(ctx, [(0.004, 0.01), (0.996, 0.01), (0.996, 0.99), (0.004, 0.99)])
    ctx.clip()
    head = 170
    pts = [q(0.015 + 0.97 * (i + 0.5) / 240, 0.62 - 0.36 * _ecg(i / 240)) for i in range(240)]
    for width, colour in ((3.4, PHOSPHOR[:3] + (0.22,)), (1.3, (0.714, 1.0, 0.576, 1.0))):
        for lo, hi in ((0, head + 1), (head + 11, 240)):
            age_alpha = 1.0 if lo == 0 else 0.45
            ctx.move_to(*pts[lo])
            for p in pts[lo + 1:hi]:
                ctx.line_to(*p)
            ctx.set_line_width(width)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_source_rgba(colour[0], colour[1], colour[2], colour[3] * age_alpha)
            ctx.stroke()
    hx, hy = pts[head]
    ctx.arc(hx, hy, 3, 0, 2 * math.pi)
    ctx.set_source_rgba(*PHOSPHOR[:3], 0.35)
    ctx.fill()
    ctx.arc(hx, hy, 1.1, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.restore()


def _pointer(ctx, m, charge=1.0):
    start, end = (math.radians(a) for a in m.knob())
    angle = start + (end - start) * charge
    px, py = m.point("dialPivot")
    L, W = m.rect("dialPointer")[:2]

    def body(c):
        from canvas import round_rect
        round_rect(c, -0.5 * W, -L, W, L + 0.4 * W, 0.45 * W)

    def highlight(c):
        from canvas import round_rect
        round_rect(c, -0.16 * W, -(L - 0.45 * W), 0.42 * W, L - 0.45 * W, 0.2 * W)

    for offset, fill in (((1.0, 1.4), (0, 0, 0, 0.28)), ((0, 0), rgba("#262422"))):
        ctx.save()
        ctx.translate(px + offset[0], py + offset[1])
        ctx.rotate(angle)
        body(ctx)
        ctx.set_source_rgba(*fill)
        ctx.fill()
        ctx.restore()
    ctx.save()
    ctx.translate(px, py)
    ctx.rotate(angle)
    highlight(ctx)
    ctx.set_source_rgba(*rgba("#6a6660", 0.85))
    ctx.fill()
    body(ctx)
    ctx.set_line_width(0.9)
    ctx.set_source_rgba(*rgba("#0b0a09"))
    ctx.stroke()
    ctx.restore()


def compose(m, images, ps):
    """The face at pixel scale ps (1 or 2), as an RGB surface."""
    out = cairo.ImageSurface(cairo.FORMAT_RGB24, 560 * ps, 420 * ps)
    ctx = cairo.Context(out)
    ctx.scale(ps, ps)
    _draw_image(ctx, _pick(images["panel"], ps), m.rect("content"))
    _draw_image(ctx, _pick(images["tube"], ps), m.rect("tube"))
    _draw_image(ctx, _pick(images["leadsStill"], ps), m.rect("leadsStill"))
    _leads(ctx, m, images, ps)
    _draw_image(ctx, _pick(images["batteryFull"], ps), m.rect("battery"))
    _bag(ctx, m, images, ps)
    _screen(ctx, m)
    _pointer(ctx, m)
    _draw_image(ctx, _pick(images["boss"], ps), m.rect("boss"))
    _draw_image(ctx, _pick(images["lampLit"], ps), m.rect("lampLit"))
    _draw_image(ctx, _pick(images["logo"], ps), m.rect("logo"))
    out.flush()
    return out
