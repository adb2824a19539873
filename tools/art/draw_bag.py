"""The drip bag in its layers: the empty bag, the liquid's silhouette, the
liquid's colour with its surface, and the ink (outline, ports, hanger, scale)
drawn over them. bagInk strokes exactly the edges that bagEmpty fills."""

import math

import cairo

from canvas import linear, radial, rgba, round_rect

# Film outline and cavity, design px. The cavity's walls run straight at the
# liquid picture's sides so the surface band fits at every level.
OUT_L, OUT_R, OUT_T, OUT_B = 479.5, 540.5, 36.0, 143.5
SEAL_T = 43.0                      # cavity top (below the top weld)
SPOUT_X, SPOUT_W = 507.2, 8.2      # main outlet, over the tube's top
SPOUT_TOP, SPOUT_END = 143.0, 164.0
PORT_X, PORT_W, PORT_END = 522.5, 6.0, 156.0


def _cavity_bounds(m):
    x, y, w, h = m.rect("liquid")
    return x, x + w


def outline_path(ctx, m):
    """The film's outer edge with the hanger tab, and the hanger hole."""
    px, py = m.point("bagPivot")
    tl, tr = px - 7.0, px + 7.0
    ctx.move_to(OUT_L + 3, OUT_T)
    ctx.line_to(tl, OUT_T)
    ctx.line_to(tl, py + 0.2)
    ctx.curve_to(tl, py - 2.6, tl + 1.2, py - 2.3, tl + 3.0, py - 2.3)
    ctx.line_to(tr - 3.0, py - 2.3)
    ctx.curve_to(tr - 1.2, py - 2.3, tr, py - 2.6, tr, py + 0.2)
    ctx.line_to(tr, OUT_T)
    ctx.line_to(OUT_R - 3, OUT_T)
    ctx.arc(OUT_R - 3, OUT_T + 3, 3, -math.pi / 2, 0)
    ctx.line_to(OUT_R, 118)
    ctx.curve_to(OUT_R, 133, 536, 141, 526, OUT_B)
    ctx.line_to(494, OUT_B)
    ctx.curve_to(484, 141, OUT_L, 133, OUT_L, 118)
    ctx.line_to(OUT_L, OUT_T + 3)
    ctx.arc(OUT_L + 3, OUT_T + 3, 3, math.pi, 1.5 * math.pi)
    ctx.close_path()
    hole(ctx, m)


def hole(ctx, m):
    px, py = m.point("bagPivot")
    ctx.new_sub_path()
    ctx.arc(px, py, 1.9, 0, 2 * math.pi)
    ctx.close_path()


def cavity_path(ctx, m):
    l, r = _cavity_bounds(m)
    ctx.move_to(l + 2, SEAL_T)
    ctx.line_to(r - 2, SEAL_T)
    ctx.arc(r - 2, SEAL_T + 2, 2, -math.pi / 2, 0)
    ctx.line_to(r, 112)
    ctx.curve_to(r, 128, r - 5, 137.5, r - 15, 139)
    ctx.line_to(l + 14, 139)
    ctx.curve_to(l + 5, 138, l, 128, l, 112)
    ctx.line_to(l, SEAL_T + 2)
    ctx.arc(l + 2, SEAL_T + 2, 2, math.pi, 1.5 * math.pi)
    ctx.close_path()


def spout_path(ctx):
    x0 = SPOUT_X - SPOUT_W / 2
    round_rect(ctx, x0, SPOUT_TOP, SPOUT_W, SPOUT_END - SPOUT_TOP, 1.6)


def port_path(ctx):
    round_rect(ctx, PORT_X - PORT_W / 2, SPOUT_TOP, PORT_W, PORT_END - SPOUT_TOP, 1.4)


def bag_empty(ctx, m, scale):
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    # Weld margin: denser film between the edge and the cavity.
    outline_path(ctx, m)
    cavity_path(ctx, m)
    ctx.set_source(linear(OUT_L, 40, OUT_R, 140, [(0, rgba("#eef5f8", 0.72)), (1, rgba("#b7c8d0", 0.6))]))
    ctx.fill()
    # The empty pouch: thin film, mostly see-through.
    cavity_path(ctx, m)
    ctx.set_source(linear(OUT_L, 40, OUT_R, 140, [(0, rgba("#dcebf2", 0.3)), (1, rgba("#9fb6c2", 0.2))]))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    # Weld ridges at top and bottom.
    for y in (38.0, 40.0, 42.0):
        ctx.move_to(OUT_L + 1, y)
        ctx.line_to(OUT_R - 1, y)
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(*rgba("#ffffff", 0.35))
    ctx.stroke()
    # Soft creases in the empty film.
    for x, a in ((489.5, 0.28), (494.0, 0.12), (530.5, 0.1)):
        ctx.rectangle(x - 1.8, SEAL_T + 3, 3.6, 88)
        ctx.set_source(linear(x - 1.8, 0, x + 1.8, 0, [(0, rgba("#ffffff", 0)), (0.5, rgba("#ffffff", a)),
                                                      (1, rgba("#ffffff", 0))]))
        ctx.fill()
    # Outlet spout with its collar, and the medication port with its cap.
    spout_path(ctx)
    ctx.set_source(linear(SPOUT_X - SPOUT_W / 2, 0, SPOUT_X + SPOUT_W / 2, 0,
                          [(0, rgba("#c9d5da")), (0.3, rgba("#f4f8f9")), (0.75, rgba("#aebcc2")), (1, rgba("#7d8b91"))]))
    ctx.fill()
    ctx.rectangle(SPOUT_X - SPOUT_W / 2 - 0.8, 147.5, SPOUT_W + 1.6, 3.0)
    ctx.set_source(linear(SPOUT_X - 5, 0, SPOUT_X + 5, 0, [(0, rgba("#9aa8ae")), (0.3, rgba("#e4ecef")),
                                                          (1, rgba("#5e6b71"))]))
    ctx.fill()
    port_path(ctx)
    ctx.set_source(linear(PORT_X - 3, 0, PORT_X + 3, 0, [(0, rgba("#c9d5da")), (0.3, rgba("#f4f8f9")),
                                                        (1, rgba("#7d8b91"))]))
    ctx.fill()
    round_rect(ctx, PORT_X - PORT_W / 2 - 0.4, 150.0, PORT_W + 0.8, PORT_END - 150.0 + 0.6, 1.4)
    ctx.set_source(linear(PORT_X - 3, 0, PORT_X + 3, 0, [(0, rgba("#3e78b8")), (0.35, rgba("#8ab8e8")),
                                                        (1, rgba("#1f4a7c"))]))
    ctx.fill()


def liquid(ctx, m, scale):
    """Only the alpha counts: the cavity at full level."""
    x, y, w, h = m.rect("liquid")
    top = m.rect("liquidTop")[1]
    ctx.rectangle(x, top, w, y + h - top)
    ctx.clip()
    cavity_path(ctx, m)
    ctx.set_source_rgba(*rgba("#3f9c2a"))
    ctx.fill()


def liquid_body(ctx, m, scale):
    x, y, w, h = m.rect("liquidBody")
    top = m.rect("liquidTop")[1]
    climb = 2.9                      # how far the meniscus rises at the walls
    # Body below the surface: opaque, with light falling in from the upper left.
    ctx.move_to(x, top - climb)
    ctx.curve_to(x + 1.2, top - 0.6, x + 3.5, top, x + 7, top)
    ctx.line_to(x + w - 7, top)
    ctx.curve_to(x + w - 3.5, top, x + w - 1.2, top - 0.6, x + w, top - climb)
    ctx.line_to(x + w, y + h)
    ctx.line_to(x, y + h)
    ctx.close_path()
    ctx.set_source(linear(x, top, x + w * 0.35, y + h, [(0, rgba("#8fdc52")), (0.45, rgba("#4fae2e")),
                                                        (1, rgba("#23661a"))]))
    ctx.fill_preserve()
    ctx.set_source(radial(x + w * 0.3, top + 18, 2, w * 0.8, [(0, rgba("#d8ff9a", 0.35)), (0.5, rgba("#a6e860", 0.08)),
                                                              (1, rgba("#0c3008", 0.3))]))
    ctx.fill()
    # Shade deepening toward the right wall.
    ctx.rectangle(x + w - 12, top - climb, 12, y + h - top + climb)
    ctx.set_source(linear(x + w - 12, 0, x + w, 0, [(0, rgba("#0d3a08", 0)), (1, rgba("#0d3a08", 0.35))]))
    ctx.fill()
    # The surface: a bright line with a lit skin just under it.
    ctx.move_to(x, top - climb)
    ctx.curve_to(x + 1.2, top - 0.6, x + 3.5, top, x + 7, top)
    ctx.line_to(x + w - 7, top)
    ctx.curve_to(x + w - 3.5, top, x + w - 1.2, top - 0.6, x + w, top - climb)
    ctx.set_line_width(0.9)
    ctx.set_source_rgba(*rgba("#e6ffc0", 0.9))
    ctx.stroke()
    ctx.rectangle(x, top + 0.4, w, 1.4)
    ctx.set_source(linear(0, top + 0.4, 0, top + 1.8, [(0, rgba("#c6f58c", 0.55)), (1, rgba("#c6f58c", 0))]))
    ctx.fill()


def bag_ink(ctx, m, scale):
    l, r = _cavity_bounds(m)
    # Film edge: bright where it faces the light.
    edge = linear(OUT_L, OUT_T, OUT_R, OUT_B, [(0, rgba("#f4fbff", 0.95)), (0.6, rgba("#b8c9d2", 0.8)),
                                              (1, rgba("#7d909a", 0.75))])
    outline_path(ctx, m)
    ctx.set_line_width(0.9)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source(edge)
    ctx.stroke()
    # Weld seam round the cavity.
    cavity_path(ctx, m)
    ctx.set_line_width(0.55)
    ctx.set_source_rgba(*rgba("#e8f2f6", 0.55))
    ctx.stroke()
    # Ports.
    spout_path(ctx)
    port_path(ctx)
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*rgba("#55636a", 0.9))
    ctx.stroke()
    # Hanger hole rim.
    px, py = m.point("bagPivot")
    ctx.arc(px, py, 1.9, 0, 2 * math.pi)
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*rgba("#6d7f88", 0.95))
    ctx.stroke()
    # Graduations down the right side, every 8 px, long every other.
    for k in range(7):
        y = 82.0 + 8.0 * k
        x0 = r - (9.0 if k % 2 == 0 else 5.5)
        ctx.move_to(x0, y)
        ctx.line_to(r - 1.5, y)
    ctx.set_line_width(0.7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*rgba("#f6fbff", 0.8))
    ctx.stroke()
    # Gloss down the lit side of the pouch.
    ctx.rectangle(l + 3.0, SEAL_T + 4, 3.0, 84)
    ctx.set_source(linear(l + 3.0, 0, l + 6.0, 0, [(0, rgba("#ffffff", 0)), (0.45, rgba("#ffffff", 0.2)),
                                                  (1, rgba("#ffffff", 0))]))
    ctx.fill()


def liquid_clip(ctx, m):
    """The mask the face builds at full level: the silhouette plus the surface band."""
    x, y, w, h = m.rect("liquid")
    bx, by, bw, bh = m.rect("liquidBody")
    top = m.rect("liquidTop")[1]
    ctx.save()
    ctx.rectangle(x, top, w, y + h - top)
    ctx.clip()
    cavity_path(ctx, m)
    ctx.restore()
    ctx.rectangle(bx, by, bw, top + 1 - by)


def bag_full(ctx, m, scale):
    """A full bag, composed like the face composes it at rest."""
    bag_empty(ctx, m, scale)
    ctx.save()
    ctx.new_path()
    liquid_clip(ctx, m)
    ctx.clip()
    liquid_body(ctx, m, scale)
    ctx.restore()
    bag_ink(ctx, m, scale)
