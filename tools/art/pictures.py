"""The table of pictures: file base name, folder, the design rectangle each is
drawn over, the exact pixel sizes at 1x, 2x and 3x, and its drawing."""

import cairo

import draw_bag
import draw_battery
import draw_leads
import draw_panel
import draw_small
from canvas import context, surface

PLUGIN, KIT = "plugin/art", "common/art"


def _at(layout_name):
    return lambda m: m.rect(layout_name)


def _sprite(layout_name):
    def rect(m):
        _, _, w, h = m.rect(layout_name)
        return (0.0, 0.0, w, h)
    return rect


# name, folder, design rect (from the manifest), sizes, RGB (no alpha), draw
TABLE = [
    ("bag", PLUGIN, _at("bag"), [(68, 135), (136, 270), (204, 405)], False, draw_bag.bag_full),
    ("bagEmpty", PLUGIN, _at("bag"), [(68, 135), (136, 270), (204, 405)], False, draw_bag.bag_empty),
    ("bagInk", PLUGIN, _at("bagInk"), [(65, 133), (130, 266), (195, 399)], False, draw_bag.bag_ink),
    ("batteryFlat", PLUGIN, _at("battery"), [(121, 83), (242, 166), (363, 249)], False,
     draw_battery.battery("batteryFlat")),
    ("batteryFull", PLUGIN, _at("battery"), [(121, 83), (242, 166), (363, 249)], False,
     draw_battery.battery("batteryFull")),
    ("batteryHalf", PLUGIN, _at("battery"), [(121, 83), (242, 166), (363, 249)], False,
     draw_battery.battery("batteryHalf")),
    ("boss", PLUGIN, _at("boss"), [(18, 19), (36, 38), (54, 57)], False, draw_small.boss),
    ("lampLit", PLUGIN, _at("lampLit"), [(55, 55), (110, 110), (165, 165)], False, draw_small.lamp_lit),
    ("leadBlackStrip", PLUGIN, _at("leadBlackStrip"), [(103, 19), (205, 37), (308, 56)], False,
     draw_leads.strip("leadBlack")),
    ("leadRedStrip", PLUGIN, _at("leadRedStrip"), [(101, 19), (202, 37), (303, 56)], False,
     draw_leads.strip("leadRed")),
    ("leadsStill", PLUGIN, _at("leadsStill"), [(131, 158), (262, 316), (393, 474)], False, draw_leads.leads_still),
    ("liquid", PLUGIN, _at("liquid"), [(55, 65), (110, 130), (165, 195)], False, draw_bag.liquid),
    ("liquidBody", PLUGIN, _at("liquidBody"), [(55, 66), (110, 132), (165, 198)], False, draw_bag.liquid_body),
    ("panel", PLUGIN, _at("content"), [(560, 420), (1120, 840), (1680, 1260)], True, None),
    ("spark0", PLUGIN, _sprite("spark0"), [(44, 47), (87, 93), (131, 140)], False, draw_small.spark(0)),
    ("spark1", PLUGIN, _sprite("spark1"), [(32, 57), (64, 115), (96, 172)], False, draw_small.spark(1)),
    ("spark2", PLUGIN, _sprite("spark2"), [(47, 43), (94, 85), (140, 128)], False, draw_small.spark(2)),
    ("spark3", PLUGIN, _sprite("spark3"), [(45, 43), (90, 86), (134, 129)], False, draw_small.spark(3)),
    ("tube", PLUGIN, _at("tube"), [(151, 150), (302, 300), (453, 450)], False, draw_small.tube),
    ("logo", KIT, lambda m: (0.0, 0.0, 44.0, 44.0), [(44, 44), (88, 88), (132, 132)], False, draw_small.logo),
]


def render(entry, m, scale):
    """One picture at one resolution (1, 2 or 3), as a cairo surface."""
    name, _, rect_fn, sizes, rgb, draw = entry
    pw, ph = sizes[scale - 1]
    rect = rect_fn(m)
    surf = surface(pw, ph, rgb)
    if name == "panel":
        ctx = context(surf, rect)
        draw_panel.panel_background(ctx, m, scale)
        del ctx
        draw_panel.texture(surf)
        ctx = context(surf, rect)
        draw_panel.panel(ctx, m, scale)
    else:
        ctx = context(surf, rect)
        ctx.set_antialias(cairo.ANTIALIAS_BEST)
        draw(ctx, m, scale)
    surf.flush()
    return surf
