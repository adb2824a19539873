#!/usr/bin/python3
"""Draws Kestrin's face art from source.

  kestrin_art.py                 write art.json, every picture, the program's icons
                                 and the previews
  kestrin_art.py --check         regenerate into a temporary folder and compare
                                 with the committed files (small tolerance)

Paths are relative to the repository root (two folders up), or --root.
Needs Debian's python3-cairo and python3-numpy only.
"""

import argparse
import json
import os
import shutil
import struct
import sys
import tempfile

import cairo
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import icons  # noqa: E402
import layout  # noqa: E402
import pictures  # noqa: E402
import preview  # noqa: E402
from canvas import pixels  # noqa: E402

# Decoded pixels may differ this much per channel between cairo/pixman builds.
TOLERANCE = 3
MAX_OFF_FRACTION = 0.002   # share of pixels allowed to differ by more than 1


def generate(root, preview_dir=None, readme_preview=None):
    art_json = os.path.join(root, pictures.PLUGIN, "art.json")
    os.makedirs(os.path.dirname(art_json), exist_ok=True)
    with open(art_json, "w", encoding="utf-8") as f:
        f.write(layout.to_json(layout.build()))
    m = layout.Manifest(art_json)
    images = {}
    for entry in pictures.TABLE:
        name, folder = entry[0], entry[1]
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        images[name] = []
        for scale in (1, 2, 3):
            surf = pictures.render(entry, m, scale)
            surf.write_to_png(os.path.join(root, folder, f"{name}@{scale}x.png"))
            images[name].append(surf)
    for size in icons.SIZES:
        target = os.path.join(root, icons.path(size))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        icons.render(m, size).write_to_png(target)
    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        for ps in (1, 2):
            face = preview.compose(m, images, ps)
            face.write_to_png(os.path.join(preview_dir, f"preview@{ps}x.png"))
        if readme_preview:
            os.makedirs(os.path.dirname(readme_preview), exist_ok=True)
            shutil.copyfile(os.path.join(preview_dir, "preview@2x.png"), readme_preview)


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    w, h, depth, colour = struct.unpack(">IIBB", head[16:26])
    return w, h, depth, colour


def _json_close(a, b, tol=2e-3):
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(_json_close(a[k], b[k], tol) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(_json_close(x, y, tol) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= tol
    return a == b


def compare(root, fresh):
    problems = []
    with open(os.path.join(root, pictures.PLUGIN, "art.json"), encoding="utf-8") as f:
        committed = json.load(f)
    with open(os.path.join(fresh, pictures.PLUGIN, "art.json"), encoding="utf-8") as f:
        regenerated = json.load(f)
    if not _json_close(committed, regenerated):
        problems.append("plugin/art/art.json differs from what the generator writes")
    files = [os.path.join(entry[1], f"{entry[0]}@{scale}x.png") for entry in pictures.TABLE for scale in (1, 2, 3)]
    files += [icons.path(size) for size in icons.SIZES]
    for rel in files:
        a, b = os.path.join(root, rel), os.path.join(fresh, rel)
        if not os.path.exists(a):
            problems.append(f"{rel}: missing")
            continue
        if png_header(a) != png_header(b):
            problems.append(f"{rel}: header {png_header(a)} != {png_header(b)}")
            continue
        pa = pixels(cairo.ImageSurface.create_from_png(a)).astype(np.int16)
        pb = pixels(cairo.ImageSurface.create_from_png(b)).astype(np.int16)
        diff = np.abs(pa - pb).max(axis=2)
        off = np.count_nonzero(diff > 1) / diff.size
        if diff.max() > TOLERANCE or off > MAX_OFF_FRACTION:
            problems.append(f"{rel}: pixels differ (max {diff.max()}, {off:.2%} beyond 1)")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--preview-dir", default=None,
                    help="where preview@1x.png and preview@2x.png go (default: build/art-preview)")
    args = ap.parse_args()
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            generate(tmp)
            problems = compare(args.root, tmp)
        for p in problems:
            print(p)
        print("art matches its source" if not problems else f"{len(problems)} problem(s)")
        return 1 if problems else 0
    preview_dir = args.preview_dir or os.path.join(args.root, "build", "art-preview")
    generate(args.root, preview_dir, os.path.join(args.root, "docs", "preview.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
