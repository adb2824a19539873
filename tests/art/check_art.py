#!/usr/bin/python3
"""Checks the committed face art against what the face relies on: file set,
pixel sizes and colour types, the geometry that must line up with the
manifest, and the manifests themselves.

usage: check_art.py <repository root>
"""

import json
import math
import os
import struct
import sys
import unittest

import cairo
import numpy as np

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
PLUGIN = os.path.join(ROOT, "plugin", "art")
KIT = os.path.join(ROOT, "common", "art")

# The generator's own tables: its pictures with their pixel sizes, the layout and the
# lead chains. The committed files are checked against them, and against what the face
# needs of them.
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
import icons  # noqa: E402
import layout  # noqa: E402
import pictures  # noqa: E402

RGBA, RGB = 6, 2

# base name, folder, 1x, 2x, 3x, PNG colour type, design rectangle
PICTURES = [
    (name, os.path.join(ROOT, folder), *sizes, RGB if rgb else RGBA, rect)
    for name, folder, rect, sizes, rgb, _ in pictures.TABLE
]


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(26)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path}: not a PNG"
    return struct.unpack(">IIBB", head[16:26])


def load(name, scale, folder=PLUGIN):
    """Premultiplied pixels as float (h, w, 4) in B, G, R, A order."""
    surf = cairo.ImageSurface.create_from_png(os.path.join(folder, f"{name}@{scale}x.png"))
    surf.flush()
    arr = np.ndarray((surf.get_height(), surf.get_stride() // 4, 4), np.uint8, surf.get_data())
    return arr[:, :surf.get_width(), :].astype(np.float64)


def manifest():
    with open(os.path.join(PLUGIN, "art.json"), encoding="utf-8") as f:
        return json.load(f)


def sizes_of(name):
    return {p[0]: p for p in PICTURES}[name]


def to_px(name, scale, design_rect, x, y):
    """Design point -> pixel coordinates inside a picture laid over design_rect."""
    w, h = sizes_of(name)[1 + scale]
    rx, ry, rw, rh = design_rect
    return (x - rx) * w / rw, (y - ry) * h / rh


class Files(unittest.TestCase):
    def test_every_picture_decodes_at_its_size_and_colour_type(self):
        for name, folder, s1, s2, s3, colour, _ in PICTURES:
            for scale, (w, h) in zip((1, 2, 3), (s1, s2, s3)):
                with self.subTest(picture=f"{name}@{scale}x"):
                    pw, ph, depth, ctype = png_header(os.path.join(folder, f"{name}@{scale}x.png"))
                    self.assertEqual((pw, ph, depth, ctype), (w, h, 8, colour))
                    px = load(name, scale, folder)
                    self.assertEqual(px.shape[:2], (h, w))

    def test_art_folders_hold_exactly_the_table(self):
        # The plug-in's folder also holds the program's icons, in a folder of their own.
        for folder, others in ((PLUGIN, {"art.json", "icons"}), (KIT, {"common.json", "charset.json"})):
            with self.subTest(folder=os.path.relpath(folder, ROOT)):
                want = others | {f"{p[0]}@{k}x.png" for p in PICTURES if p[1] == folder for k in (1, 2, 3)}
                self.assertEqual(set(os.listdir(folder)), want)

    def test_icons_are_square_pictures_of_their_folders_size_and_nothing_else(self):
        folder = os.path.join(ROOT, icons.FOLDER)
        self.assertEqual(set(os.listdir(folder)), {f"{s}x{s}" for s in icons.SIZES})
        for size in icons.SIZES:
            with self.subTest(size=size):
                self.assertEqual(os.listdir(os.path.join(folder, f"{size}x{size}")), [f"{icons.NAME}.png"])
                self.assertEqual(png_header(os.path.join(ROOT, icons.path(size))), (size, size, 8, RGBA))
                # The drawing is whole: nothing reaches the edge, where a theme's
                # picture would be cut off; and it fills the square well at every size.
                surf = cairo.ImageSurface.create_from_png(os.path.join(ROOT, icons.path(size)))
                alpha = np.ndarray((size, surf.get_stride() // 4, 4), np.uint8, surf.get_data())[:, :size, 3]
                self.assertEqual(alpha[0].max() + alpha[-1].max() + alpha[:, 0].max() + alpha[:, -1].max(), 0)
                self.assertGreater(np.count_nonzero(alpha == 255) / alpha.size, 0.25)

    def test_pixel_sizes_are_the_design_rectangles_at_each_scale(self):
        m = layout.Manifest(os.path.join(PLUGIN, "art.json"))
        for name, _, s1, s2, s3, _, rect in PICTURES:
            _, _, w, h = rect(m)
            for scale, size in zip((1, 2, 3), (s1, s2, s3)):
                with self.subTest(picture=f"{name}@{scale}x"):
                    self.assertEqual(size, (round(w * scale), round(h * scale)))


class Geometry(unittest.TestCase):
    def test_tube_background_is_exactly_zero_and_its_ends_sit_on_the_layout_points(self):
        lay = manifest()["layout"]
        rect = lay["tube"]
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                px = load("tube", scale)
                alpha = px[..., 3]
                # Premultiplied: a transparent pixel must be all zero bytes.
                self.assertTrue(np.all(px[alpha == 0] == 0))
                self.assertLess(np.count_nonzero(alpha) / alpha.size, 0.12, "tube should be a thin line")
                for key in ("tubeTop", "tubeFoot"):
                    x, y = to_px("tube", scale, rect, *lay[key][:2])
                    self.assertGreater(alpha[int(y), int(x)], 100, f"{key} not on the tube")
                rows = np.nonzero(alpha.any(axis=1))[0]
                cols = np.nonzero(alpha.any(axis=0))[0]
                tx, ty = to_px("tube", scale, rect, *lay["tubeTop"][:2])
                fx, fy = to_px("tube", scale, rect, *lay["tubeFoot"][:2])
                self.assertLessEqual(abs(rows[0] - ty), 3 * scale, "tube must start at tubeTop")
                self.assertLessEqual(cols[0], fx, "tube must run into tubeFoot")
                self.assertLessEqual(cols[0] / scale, 18, "tube's foot must stay under the battery")
                # Nothing at the picture's corners (the warp reads whole rows).
                self.assertEqual(alpha[-1, -1] + alpha[0, 0] + alpha[-1, 0], 0)

    def test_battery_states_share_one_silhouette(self):
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                full = load("batteryFull", scale)[..., 3]
                for other in ("batteryHalf", "batteryFlat"):
                    np.testing.assert_array_equal(load(other, scale)[..., 3], full, err_msg=other)

    def test_battery_is_opaque_round_the_tube_inlet_and_the_terminals(self):
        lay = manifest()["layout"]
        rect = lay["battery"]
        points = [lay["tubeFoot"][:2], lay["leadRed0"][:2], lay["leadBlack0"][:2]]
        for scale in (1, 2, 3):
            alpha = load("batteryFull", scale)[..., 3]
            for x, y in points:
                with self.subTest(scale=scale, point=(x, y)):
                    px, py = to_px("batteryFull", scale, rect, x, y)
                    r = 2 * scale
                    patch = alpha[int(py) - r:int(py) + r + 1, int(px) - r:int(px) + r + 1]
                    self.assertTrue(np.all(patch == 255))

    def _opaque_centre(self, alpha):
        ys, xs = np.nonzero(alpha >= 250)
        return (xs.min() + xs.max() + 1) / 2, (ys.min() + ys.max() + 1) / 2

    def test_boss_and_lit_lamp_are_centred_on_their_layout_points(self):
        lay = manifest()["layout"]
        cases = [("boss", lay["boss"], lay["dialPivot"][:2]),
                 ("lampLit", lay["lampLit"], (lay["lampLit"][0] + 27.5, lay["lampLit"][1] + 27.5))]
        for name, rect, (cx, cy) in cases:
            for scale in (1, 2, 3):
                with self.subTest(picture=name, scale=scale):
                    alpha = load(name, scale)[..., 3]
                    ox, oy = self._opaque_centre(alpha)
                    ex, ey = to_px(name, scale, rect, cx, cy)
                    self.assertLessEqual(math.hypot(ox - ex, oy - ey), 0.6 * scale)

    def test_lit_lamp_halo_fades_out_before_the_edge(self):
        for scale in (1, 2, 3):
            alpha = load("lampLit", scale)[..., 3]
            with self.subTest(scale=scale):
                self.assertEqual(alpha[0].max() + alpha[-1].max() + alpha[:, 0].max() + alpha[:, -1].max(), 0)

    def test_liquid_covers_the_bubble_band_and_nothing_above_the_surface(self):
        lay = manifest()["layout"]
        rect = lay["liquid"]
        top = lay["liquidTop"][1]
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                alpha = load("liquid", scale)[..., 3]
                x0, y0 = to_px("liquid", scale, rect, 494, 128)
                x1, y1 = to_px("liquid", scale, rect, 525, 135)
                band = alpha[int(y0):math.ceil(y1), int(x0):math.ceil(x1)]
                self.assertTrue(np.all(band == 255), "bubble band not fully covered")
                _, ytop = to_px("liquid", scale, rect, 0, top)
                self.assertEqual(alpha[:int(ytop)].max(), 0, "liquid above its surface line")
                # The surface is the whole cavity width at full level.
                row = alpha[int(ytop) + scale]
                self.assertTrue(np.all(row == 255))

    def test_liquid_body_is_opaque_below_its_surface_rows(self):
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                alpha = load("liquidBody", scale)[..., 3]
                self.assertTrue(np.all(alpha[math.ceil(4.5 * scale):] == 255))
                # The surface rows hold the meniscus: clear in the middle, rising at the walls.
                self.assertEqual(alpha[0, alpha.shape[1] // 2], 0)
                self.assertGreater(alpha[scale * 2, 0], 0)

    def test_bag_spout_hides_the_tube_top(self):
        lay = manifest()["layout"]
        tx, ty = lay["tubeTop"][:2]
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                alpha = load("bagEmpty", scale)[..., 3]
                x0, y0 = to_px("bagEmpty", scale, lay["bag"], tx - 3, 149)
                x1, y1 = to_px("bagEmpty", scale, lay["bag"], tx + 3, 163)
                self.assertTrue(np.all(alpha[int(y0):int(y1), int(x0):math.ceil(x1)] == 255))

    def test_strip_backgrounds_are_transparent_around_a_continuous_cable(self):
        lay = manifest()["layout"]
        for name in ("leadRedStrip", "leadBlackStrip"):
            _, _, _, sh = lay[name]
            for scale in (1, 2, 3):
                with self.subTest(strip=name, scale=scale):
                    px = load(name, scale)
                    alpha = px[..., 3]
                    h = alpha.shape[0]
                    self.assertTrue(np.all(px[alpha == 0] == 0))
                    # Only a band of at most 9 design px round the middle is cable.
                    rows = np.nonzero(alpha.any(axis=1))[0]
                    self.assertLessEqual((rows[-1] - rows[0] + 1) * sh / h, 10.5)
                    self.assertEqual(alpha[0].max() + alpha[-1].max(), 0)
                    # The cable runs unbroken to the square-cut free end.
                    mid = alpha[h // 2]
                    self.assertTrue(np.all(mid == 255))
                    self.assertGreaterEqual(np.count_nonzero(alpha[:, -1] == 255), round(5 * scale))

    def test_sprites_and_logo_have_transparent_borders(self):
        for name in ("spark0", "spark1", "spark2", "spark3", "logo"):
            folder = KIT if name == "logo" else PLUGIN
            for scale in (1, 2, 3):
                with self.subTest(picture=name, scale=scale):
                    alpha = load(name, scale, folder)[..., 3]
                    edge = alpha[0].max() + alpha[-1].max() + alpha[:, 0].max() + alpha[:, -1].max()
                    self.assertEqual(edge, 0)

    def test_resolutions_agree(self):
        """3x is the same drawing as 1x: reduced to 1x, it matches."""
        for name, folder, (w, h), _, big, _, _ in PICTURES:
            if big != (3 * w, 3 * h):
                continue
            with self.subTest(picture=name):
                a1 = load(name, 1, folder)[..., 3] if name != "panel" else load(name, 1, folder)[..., 0]
                a3 = load(name, 3, folder)[..., 3] if name != "panel" else load(name, 3, folder)[..., 0]
                reduced = a3.reshape(h, 3, w, 3).mean(axis=(1, 3))
                self.assertLess(np.abs(reduced - a1).mean(), 6.0)


class Manifests(unittest.TestCase):
    def test_art_json_holds_the_face_layout(self):
        data = manifest()
        lay = data["layout"]
        for key, want in layout.LAYOUT:
            with self.subTest(key=key):
                self.assertIn(key, lay)
                self.assertEqual(len(lay[key]), 4)
                for got, exp in zip(lay[key], want):
                    self.assertAlmostEqual(got, exp, places=6)
        self.assertEqual(data["design"], {"width": layout.DESIGN[0], "height": layout.DESIGN[1]})
        self.assertEqual(data["knob"], layout.KNOB)
        self.assertIsInstance(data["_comment"], list)

    def test_lead_chains(self):
        lay = manifest()["layout"]
        for name, chain in layout.CHAINS.items():
            count, strip, rigid, fixed = chain["count"], chain["strip"], chain["rigid"], chain["rows"]
            with self.subTest(chain=name):
                pts = []
                while f"{name}{len(pts)}" in lay:
                    pts.append(lay[f"{name}{len(pts)}"])
                self.assertEqual(len(pts), count)
                for i, (x, y, w) in fixed.items():
                    self.assertAlmostEqual(pts[i][0], x, places=6)
                    self.assertAlmostEqual(pts[i][1], y, places=6)
                    self.assertAlmostEqual(pts[i][3], w, places=6)
                weights = [p[3] for p in pts]
                self.assertEqual(weights[:rigid], [1.0] * rigid)
                self.assertTrue(all(w > 0 for w in weights))
                self.assertTrue(all(a > b for a, b in zip(weights[rigid - 1:], weights[rigid:])), "weights must fall")
                # Smooth fall: no step much larger than its neighbours.
                steps = np.diff(weights[rigid - 1:])
                self.assertLess(np.max(np.abs(np.diff(steps))), 0.01)
                seg = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:])]
                length = lay[strip][0] + lay[strip][2]
                self.assertAlmostEqual(sum(seg) / length, 1.0, delta=0.005, msg="chain length != strip length")
                mean = sum(seg) / len(seg)
                self.assertLess(max(abs(s - mean) for s in seg) / mean, 0.03, "uneven spacing stretches the strip")

    def test_common_json(self):
        with open(os.path.join(KIT, "common.json"), encoding="utf-8") as f:
            data = json.load(f)
        self.assertEqual(len(data["_comment"]), 5)
        self.assertEqual(data["frames"], {"toggle": 2, "button": 2, "lamp": 3, "selector": 3})
        self.assertEqual(data["glyphs"], {"order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        self.assertEqual(data["knob"], {"startDegrees": -150, "endDegrees": 150})
        self.assertEqual(set(data), {"_comment", "frames", "glyphs", "knob"})

    def test_charset_json(self):
        with open(os.path.join(KIT, "charset.json"), encoding="utf-8") as f:
            data = json.load(f)
        piece = {p["name"]: p for p in data["pieces"]}["glyphs"]
        self.assertEqual(piece["cells"], 41)
        self.assertEqual(piece["aspect"], 0.62)
        self.assertEqual(piece["sizeMm"], 18)
        self.assertEqual(piece["characters"], "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        self.assertEqual(len(piece["characters"]), piece["cells"])
        self.assertTrue(data["title"])
        self.assertTrue(piece["notes"])

    def test_manifests_are_plain_ascii(self):
        for path in (os.path.join(PLUGIN, "art.json"), os.path.join(KIT, "common.json"),
                     os.path.join(KIT, "charset.json")):
            with self.subTest(path=os.path.basename(path)):
                with open(path, "rb") as f:
                    f.read().decode("ascii")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
