"""The small pieces: dial cap, lit lamp, spark sprites, drip tube and logo badge.
Light comes from the top left everywhere."""

import math
import random

from canvas import linear, radial, rgba, smooth_path

# The lamp's lens radius, shared with the panel's unlit lens.
LENS_R = 12.6


def boss(ctx, m, scale):
    cx, cy = m.point("dialPivot")
    r = 6.4
    # Soft shadow to the lower right.
    ctx.set_source(radial(cx + 0.9, cy + 1.2, 0, r + 2.2, [(0, rgba("#000000", 0.55)), (0.72, rgba("#000000", 0.35)),
                                                          (1, rgba("#000000", 0))]))
    ctx.arc(cx + 0.9, cy + 1.2, r + 2.2, 0, 2 * math.pi)
    ctx.fill()
    # Knurled dark rim.
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(linear(cx - r, cy - r, cx + r, cy + r, [(0, rgba("#8d8a84")), (0.5, rgba("#3c3a37")),
                                                           (1, rgba("#1a1918"))]))
    ctx.fill()
    # Polished dome.
    rd = r - 1.1
    ctx.arc(cx, cy, rd, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 0, rd, [(0, rgba("#f4f1ea")), (0.35, rgba("#b9b4aa")), (0.8, rgba("#56524c")),
                                          (1, rgba("#2e2c29"))], fx=cx - 2.2, fy=cy - 2.4))
    ctx.fill()
    # Specular glint.
    ctx.arc(cx - 1.9, cy - 2.1, 1.3, 0, 2 * math.pi)
    ctx.set_source(radial(cx - 1.9, cy - 2.1, 0, 1.3, [(0, rgba("#ffffff", 0.9)), (1, rgba("#ffffff", 0))]))
    ctx.fill()


def lamp_lit(ctx, m, scale):
    x, y, w, h = m.rect("lampLit")
    cx, cy = x + w / 2, y + h / 2
    # Halo: fades to nothing well before the picture's edge.
    ctx.arc(cx, cy, 26.5, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 0, 26.5, [(0, rgba("#ff3020", 0.62)), (0.48, rgba("#ff2a18", 0.42)),
                                            (0.7, rgba("#e01a10", 0.16)), (1, rgba("#c01008", 0))]))
    ctx.fill()
    # The glowing lens.
    r = LENS_R
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 0, r, [(0, rgba("#fff2d6")), (0.22, rgba("#ffb27a")), (0.55, rgba("#ff3a22")),
                                         (0.88, rgba("#d0140c")), (1, rgba("#8e0a06"))], fx=cx - 1.2, fy=cy - 1.4))
    ctx.fill()
    lens_glass(ctx, cx, cy, rgba("#ffe0c0", 0.25), 0.85)


def lens_glass(ctx, cx, cy, ring, highlight_alpha):
    """Faceted glass over the lamp's lens, lit or not: a faint ring and a window highlight."""
    ctx.arc(cx, cy, LENS_R * 0.68, 0, 2 * math.pi)
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(*ring)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx - 4.6, cy - 5.4)
    ctx.rotate(-0.6)
    ctx.scale(4.2, 2.2)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial(cx - 4.6, cy - 5.4, 0, 4.4, [(0, rgba("#ffffff", highlight_alpha)), (1, rgba("#ffffff", 0))]))
    ctx.fill()


def _bolt(rng, x0, y0, ang, length, step, jitter):
    pts = [(x0, y0)]
    x, y = x0, y0
    n = max(2, int(length / step))
    for _ in range(n):
        ang += rng.uniform(-jitter, jitter)
        x += math.cos(ang) * step
        y += math.sin(ang) * step
        pts.append((x, y))
    return pts


def _stroke_pts(ctx, pts, width, colour):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_line_width(width)
    ctx.set_source_rgba(*colour)
    ctx.stroke()


SPARK_SHAPES = {
    # seed, main arms, reach (fraction of half-size), tilt
    0: (11, 4, 0.92, 0.3),
    1: (23, 3, 0.95, 1.57),
    2: (37, 5, 0.85, 0.0),
    3: (41, 4, 0.9, 0.8),
}


def spark(index):
    def draw(ctx, m, scale):
        _, _, w, h = m.rect(f"spark{index}")
        cx, cy = w / 2, h / 2
        seed, arms, reach, tilt = SPARK_SHAPES[index]
        rng = random.Random(seed)
        # Flash at the centre.
        rf = min(w, h) * 0.34
        ctx.arc(cx, cy, rf, 0, 2 * math.pi)
        ctx.set_source(radial(cx, cy, 0, rf, [(0, rgba("#ffffff", 1.0)), (0.2, rgba("#e6f6ff", 0.9)),
                                              (0.5, rgba("#60b8ff", 0.4)), (1, rgba("#3060ff", 0))]))
        ctx.fill()
        bolts = []
        for k in range(arms):
            ang = tilt + 2 * math.pi * k / arms + rng.uniform(-0.35, 0.35)
            # Reach toward the picture's edge along this direction, kept inside.
            ex = abs(math.cos(ang)) * (w / 2 - 2.5)
            ey = abs(math.sin(ang)) * (h / 2 - 2.5)
            limit = min((w / 2 - 2.5) / max(abs(math.cos(ang)), 1e-3), (h / 2 - 2.5) / max(abs(math.sin(ang)), 1e-3))
            length = min(limit, math.hypot(ex, ey)) * reach * rng.uniform(0.75, 1.0)
            main = _bolt(rng, cx, cy, ang, length, 2.6, 0.55)
            bolts.append((main, 1.0))
            for _ in range(2):
                j = rng.randrange(1, len(main) - 1)
                bx, by = main[j]
                left = length - j * 2.6
                if left > 4:
                    side = ang + rng.choice((-1, 1)) * rng.uniform(0.5, 0.9)
                    bolts.append((_bolt(rng, bx, by, side, left * 0.45, 2.0, 0.6), 0.6))
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        for pts, k in bolts:
            _stroke_pts(ctx, pts, 4.4 * k, rgba("#4aa0ff", 0.16))
        for pts, k in bolts:
            _stroke_pts(ctx, pts, 2.1 * k, rgba("#9fd8ff", 0.6))
        for pts, k in bolts:
            _stroke_pts(ctx, pts, 0.95 * k, rgba("#ffffff", 1.0))
        # Hot specks thrown off.
        for _ in range(5):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.3, 0.7) * min(w, h) / 2
            sx, sy = cx + math.cos(a) * d, cy + math.sin(a) * d
            ctx.arc(sx, sy, 0.9, 0, 2 * math.pi)
            ctx.set_source(radial(sx, sy, 0, 0.9, [(0, rgba("#fffbe8", 0.95)), (1, rgba("#ffd070", 0))]))
            ctx.fill()
    return draw


def tube_path(ctx, m):
    """The IV line from the bag's outlet down into the battery's inlet."""
    tx, ty = m.point("tubeTop")
    fx, fy = m.point("tubeFoot")
    ctx.move_to(tx, ty - 2.0)
    ctx.line_to(tx, ty)
    ctx.curve_to(tx, ty + 92, fx + 66, fy + 0.4, fx + 14, fy)
    ctx.line_to(fx - 1.5, fy)


def tube(ctx, m, scale):
    ctx.set_line_cap(0)
    ctx.set_line_join(1)
    layers = [
        (5.2, rgba("#cfe0e6", 0.55)),   # plastic wall
        (3.6, rgba("#7fc85a", 0.62)),   # the green line of liquid inside
        (1.6, rgba("#b5ee88", 0.55)),   # its bright core
    ]
    for width, colour in layers:
        tube_path(ctx, m)
        ctx.set_line_width(width)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    # Specular streak on the lit (upper left) side of the wall.
    ctx.save()
    ctx.translate(-1.3, -0.9)
    tube_path(ctx, m)
    ctx.restore()
    ctx.set_line_width(0.7)
    ctx.set_source_rgba(*rgba("#ffffff", 0.75))
    ctx.stroke()
    # Roller clamp on the straight drop below the bag.
    tx, ty = m.point("tubeTop")
    cy = ty + 34
    ctx.save()
    ctx.translate(tx, cy)
    ctx.rectangle(-4.4, -7.5, 8.8, 15)
    ctx.set_source(linear(-4.4, 0, 4.4, 0, [(0, rgba("#e9eef0")), (0.55, rgba("#b9c4c9")), (1, rgba("#7c878c"))]))
    ctx.fill_preserve()
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(*rgba("#4b5458"))
    ctx.stroke()
    # The roller wheel seen through its slot.
    ctx.rectangle(-1.6, -5.0, 3.2, 7.0)
    ctx.set_source(linear(-1.6, 0, 1.6, 0, [(0, rgba("#2f6fb0")), (0.5, rgba("#6aa6e0")), (1, rgba("#1f4c7c"))]))
    ctx.fill()
    for k in range(5):
        ctx.move_to(-1.6, -4.2 + 1.4 * k)
        ctx.line_to(1.6, -4.2 + 1.4 * k)
    ctx.set_line_width(0.35)
    ctx.set_source_rgba(*rgba("#0e2a48", 0.8))
    ctx.stroke()
    ctx.restore()


def logo(ctx, m, scale):
    """The maker's badge: a copper ring round a dark disc with a raven's head."""
    cx, cy, r = 22, 22, 20.0
    ctx.arc(cx + 0.2, cy + 0.4, r + 0.5, 0, 2 * math.pi)
    ctx.set_source(radial(cx + 0.2, cy + 0.4, r - 1.5, r + 0.5, [(0, rgba("#000000", 0.45)), (1, rgba("#000000", 0))]))
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(linear(cx - r, cy - r, cx + r, cy + r, [(0, rgba("#ffbe8e")), (0.45, rgba("#e0662c")),
                                                           (1, rgba("#7a3214"))]))
    ctx.fill()
    ri = r - 2.8
    ctx.arc(cx, cy, ri, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy, 0, ri, [(0, rgba("#3a3530")), (1, rgba("#141211"))], fx=cx - 5, fy=cy - 6))
    ctx.fill()
    ctx.arc(cx, cy, ri - 0.9, 0, 2 * math.pi)
    ctx.set_line_width(0.45)
    ctx.set_source_rgba(*rgba("#e0662c", 0.55))
    ctx.stroke()
    # Raven's head in profile, facing right, cut off by the disc below.
    ctx.save()
    ctx.arc(cx, cy, ri, 0, 2 * math.pi)
    ctx.clip()
    ctx.move_to(12.0, 40.0)
    ctx.curve_to(10.6, 27.0, 12.6, 14.2, 20.5, 11.2)
    ctx.curve_to(24.0, 10.0, 26.5, 11.3, 28.0, 13.2)
    ctx.curve_to(31.5, 13.6, 35.0, 15.5, 37.2, 18.8)
    ctx.curve_to(35.4, 18.4, 32.0, 18.3, 28.8, 18.9)
    ctx.curve_to(31.0, 19.5, 33.0, 20.2, 34.0, 21.3)
    ctx.curve_to(31.0, 21.8, 28.5, 21.6, 26.8, 22.1)
    ctx.line_to(27.6, 25.0)
    ctx.line_to(25.2, 25.6)
    ctx.line_to(26.6, 28.8)
    ctx.line_to(24.2, 29.2)
    ctx.line_to(25.4, 32.6)
    ctx.line_to(23.2, 33.2)
    ctx.line_to(23.8, 40.0)
    ctx.close_path()
    ctx.set_source(linear(12, 10, 34, 34, [(0, rgba("#fff6e6")), (1, rgba("#cdb794"))]))
    ctx.fill()
    # Beak line and eye.
    ctx.move_to(28.8, 18.9)
    ctx.curve_to(27.6, 19.1, 26.6, 19.0, 25.8, 18.6)
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(*rgba("#3a2a1c", 0.8))
    ctx.stroke()
    ctx.arc(23.8, 15.4, 1.15, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgba("#e0662c"))
    ctx.fill()
    ctx.restore()
    # Highlight on the ring's lit edge.
    ctx.arc(cx, cy, r - 0.5, math.radians(190), math.radians(280))
    ctx.set_line_width(0.7)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.stroke()
