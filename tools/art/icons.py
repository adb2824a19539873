"""The program's icon for the desktop's menus: the face's flat battery with a spark
on its leads, drawn square at each size of the hicolor theme the desktop entry uses.

The icons live in their own folder under the plug-in's art, one folder per size as
the theme lays them out, so the embedded art index (which reads only the art
folder's own files) never takes them in.
"""

import os

import cairo

import draw_battery
import draw_small
from canvas import context, surface

FOLDER = "plugin/art/icons"
NAME = "kestrin"
SIZES = (16, 32, 48, 64, 128, 256)

# The square laid over the battery, in design px from the battery's corner (x, y,
# side): its box (121 x 83, the tube's inlet reaching 119.3 across) and the spark above
# its terminals, centred, with a clear pixel round the edge even at 16 x 16.
SQUARE = (-15.5, -38.75, 144.0)
SPARK_AT = (10.0, 4.0)   # the spark's centre, between the two terminals
SPARK_SCALE = 0.75


def path(size):
    """The icon's file, relative to the repository root."""
    return os.path.join(FOLDER, f"{size}x{size}", f"{NAME}.png")


def render(m, size):
    bx, by, _, _ = m.rect("battery")
    x, y, side = SQUARE
    rect = (bx + x, by + y, side, side)
    surf = surface(size, size)
    ctx = context(surf, rect)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    ctx.save()
    draw_battery.battery("batteryFlat")(ctx, m, 1)
    ctx.restore()
    _, _, sw, sh = m.rect("spark0")
    ctx.translate(bx + SPARK_AT[0], by + SPARK_AT[1])
    ctx.scale(SPARK_SCALE, SPARK_SCALE)
    ctx.translate(-sw / 2, -sh / 2)
    draw_small.spark(0)(ctx, m, 1)
    surf.flush()
    return surf
