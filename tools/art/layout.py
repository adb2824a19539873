"""The face manifest: every layout entry the face reads, and the two lead chains.

The chains are solved here rather than typed in: each runs through a few fixed
rows, bends smoothly between them, and is resampled so that its length equals
its strip's length, which keeps the strip texture unstretched along the lead.
"""

import json
import math

import numpy as np

DESIGN = (560, 420)

# Everything except the chains, in design px. A point is [x, y, 0, 0].
LAYOUT = [
    ("content", [0, 0, 560, 420]),
    ("logo", [510, 370, 44, 44]),
    ("charge", [91.464, 156.05, 91.271, 91.271]),
    ("powerLight", [202.403, 148.596, 26.042, 26.042]),
    ("lampLit", [188, 134, 55, 55]),
    ("boss", [136, 199, 18, 19]),
    ("dialPivot", [145.129, 208.387, 0, 0]),
    ("dialPointer", [28.619, 5.028, 0, 0]),
    ("battery", [262, 272, 121, 83]),
    ("batteryCentre", [323.531, 312.978, 0, 0]),
    ("leads", [175, 266, 113, 97]),
    ("leadsSnap", [266.094, 286.343, 0, 0]),
    ("leadsStill", [118, 201, 131, 158]),
    ("leadRedStrip", [0, 0, 101.067, 18.564]),
    ("leadBlackStrip", [0, 0, 102.586, 18.564]),
    ("leadRedHalf", [9.282, 0, 0, 0]),
    ("leadBlackHalf", [9.282, 0, 0, 0]),
    ("tube", [365, 155, 151, 150]),
    ("tubeTop", [507.21, 156.243, 0, 0]),
    ("tubeFoot", [376.077, 302.431, 0, 0]),
    ("bag", [476, 29, 68, 135]),
    ("bagPivot", [510.11, 31.713, 0, 0]),
    ("bagInk", [478, 30, 65, 133]),
    ("liquid", [482, 71, 55, 65]),
    ("liquidBody", [482, 70, 55, 66]),
    ("liquidTop", [0, 73.481, 0, 0]),
    ("liquidDrop", [6.188, 0, 0, 0]),
    ("bagEmpty", [476, 29, 68, 135]),
    ("screen", [75.816, 54.093, 159.129, 89.072]),
    ("screenTL", [75.816, 71.72, 0, 0]),
    ("screenTR", [234.945, 54.093, 0, 0]),
    ("screenBR", [234.945, 122.908, 0, 0]),
    ("screenBL", [77.805, 143.165, 0, 0]),
    ("sparkAt0", [346.133, 199.171, 0, 0]),
    ("sparkAt1", [357.735, 208.84, 0, 0]),
    ("sparkAt2", [334.53, 243.646, 0, 0]),
    ("sparkAt3", [377.845, 210.773, 0, 0]),
    ("sparkAt4", [311.326, 188.343, 0, 0]),
    ("sparkAt5", [317.901, 253.315, 0, 0]),
    ("sparkAt6", [303.591, 217.348, 0, 0]),
    ("sparkAt7", [377.072, 261.05, 0, 0]),
    ("sparkAt8", [361.602, 228.177, 0, 0]),
    ("spark0", [0, 0, 43.67, 46.709]),
    ("spark1", [0, 0, 31.916, 57.449]),
    ("spark2", [0, 0, 46.811, 42.555]),
    ("spark3", [0, 0, 44.784, 42.859]),
]

KNOB = {"startDegrees": -127.28, "endDegrees": 102.57}

# Fixed rows of each chain: index -> (x, y, weight). Rows 0..rigid-1 sit on the
# battery terminal and carry weight 1.
CHAINS = {
    "leadRed": {
        "count": 44,
        "strip": "leadRedStrip",
        "rigid": 6,
        "rows": {0: (269.361, 287.918, 1.0), 5: (259.026, 293.33, 1.0),
                 6: (257.026, 294.568, 0.9997), 20: (232.51, 316.519, 0.7069),
                 43: (189.012, 348.166, 0.0134)},
    },
    "leadBlack": {
        "count": 45,
        "strip": "leadBlackStrip",
        "rigid": 6,
        "rows": {0: (273.578, 280.216, 1.0), 6: (260.255, 284.323, 0.9999),
                 20: (235.049, 304.943, 0.7156), 44: (191.406, 339.718, 0.008)},
    },
}


def _solve_points(rows, count, seg):
    """Chain points through the fixed rows with every segment `seg` long and the
    bending spread evenly: Gauss-Newton on segment-length residuals plus a small
    second-difference (curvature) penalty. The free points start on straight
    lines between the fixed rows, pushed slightly down so the cable sags."""
    idx = sorted(rows)
    pts = np.zeros((count, 2))
    for a, b in zip(idx, idx[1:]):
        pa, pb = np.array(rows[a][:2]), np.array(rows[b][:2])
        for i in range(a, b + 1):
            t = (i - a) / (b - a)
            pts[i] = pa + (pb - pa) * t + np.array([0.0, 0.6]) * math.sin(math.pi * t)
    free = [i for i in range(count) if i not in rows]
    col = {i: k for k, i in enumerate(free)}
    smooth = 0.08
    for _ in range(60):
        res, jac = [], []
        for i in range(count - 1):
            d = pts[i + 1] - pts[i]
            n = math.hypot(*d)
            res.append(n - seg)
            row = np.zeros(2 * len(free))
            u = d / n
            if i in col:
                row[2 * col[i]:2 * col[i] + 2] = -u
            if i + 1 in col:
                row[2 * col[i + 1]:2 * col[i + 1] + 2] = u
            jac.append(row)
        for i in range(1, count - 1):
            for axis in (0, 1):
                res.append(smooth * (pts[i - 1, axis] - 2 * pts[i, axis] + pts[i + 1, axis]))
                row = np.zeros(2 * len(free))
                for j, c in ((i - 1, 1.0), (i, -2.0), (i + 1, 1.0)):
                    if j in col:
                        row[2 * col[j] + axis] = smooth * c
                jac.append(row)
        step = np.linalg.lstsq(np.array(jac), -np.array(res), rcond=None)[0]
        for i, k in col.items():
            pts[i] += step[2 * k:2 * k + 2]
        if np.max(np.abs(step)) < 1e-12:
            break
    return pts


def _weights(count, rigid, rows):
    """1 on the rigid rows, then w = exp(-(a x^2 + c x^q)) with x the distance in
    rows from the last rigid row: smooth, falling, above 0, and through the fixed
    rows (q found by bisection, a and c by the two remaining rows)."""
    fixed = sorted((i, w) for i, (_, _, w) in rows.items() if i >= rigid)
    (i1, w1), (i2, w2), (i3, w3) = fixed
    x1, x2, x3 = (i - (rigid - 1) for i in (i1, i2, i3))
    f1, f2, f3 = (-math.log(w) for w in (w1, w2, w3))

    def coeffs(q):
        m = np.array([[x1**2, x1**q], [x2**2, x2**q]])
        return np.linalg.solve(m, [f1, f2])

    def miss(q):
        a, c = coeffs(q)
        return a * x3**2 + c * x3**q - f3

    lo, hi = 2.05, 6.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if (miss(lo) < 0) == (miss(mid) < 0):
            lo = mid
        else:
            hi = mid
    q = 0.5 * (lo + hi)
    a, c = coeffs(q)
    out = []
    for i in range(count):
        if i in rows:
            out.append(rows[i][2])
        elif i < rigid:
            out.append(1.0)
        else:
            x = i - (rigid - 1)
            out.append(round(math.exp(-(a * x**2 + c * x**q)), 4))
    return out


def solve_chain(desc, strip_length):
    rows = desc["rows"]
    seg = strip_length / (desc["count"] - 1)
    pts = _solve_points(rows, desc["count"], seg)
    return pts.tolist(), _weights(desc["count"], desc["rigid"], rows)


def build():
    """The manifest as an ordered list of (key, value) for the layout object."""
    layout = list(LAYOUT)
    strips = dict(LAYOUT)
    for name, desc in CHAINS.items():
        length = strips[desc["strip"]][2]
        pts, weights = solve_chain(desc, length)
        along = 0.0
        for i, ((x, y), w) in enumerate(zip(pts, weights)):
            if i:
                along += math.hypot(x - pts[i - 1][0], y - pts[i - 1][1])
            layout.append((f"{name}{i}", [round(x, 3), round(y, 3), round(along, 3), w]))
    return layout


COMMENT = [
    "Face layout of Kestrin in design pixels (560 x 420, origin top left, y down).",
    "layout entries are [x, y, width, height]; a point is [x, y, 0, 0].",
    "leadRedN and leadBlackN: [x, y, distance along the strip, weight], from the battery end.",
    "knob: the CHARGE pointer's angles at 0 and 100 %, degrees clockwise from twelve o'clock.",
    "Written by tools/art; the pictures are drawn from these values.",
]


def _num(v):
    return json.dumps(v)


def to_json(layout):
    lines = ["{", '  "_comment": [']
    lines.append(",\n".join(f"    {json.dumps(c)}" for c in COMMENT))
    lines.append("  ],")
    lines.append(f'  "design": {{ "width": {DESIGN[0]}, "height": {DESIGN[1]} }},')
    lines.append(f'  "knob": {{ "startDegrees": {KNOB["startDegrees"]}, "endDegrees": {KNOB["endDegrees"]} }},')
    lines.append('  "layout": {')
    entries = [f'    {json.dumps(k)}: [{", ".join(_num(x) for x in v)}]' for k, v in layout]
    lines.append(",\n".join(entries))
    lines.append("  }")
    lines.append("}")
    return "\n".join(lines) + "\n"


class Manifest:
    """Typed reads of a written art.json, as the drawing code uses them."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.data = json.load(f)
        self.layout = self.data["layout"]

    def rect(self, name):
        return tuple(float(v) for v in self.layout[name][:4])

    def point(self, name):
        r = self.rect(name)
        return (r[0], r[1])

    def chain(self, name):
        out = []
        i = 0
        while f"{name}{i}" in self.layout:
            x, y, along, w = self.layout[f"{name}{i}"]
            out.append((x, y, along, w))
            i += 1
        return out

    def knob(self):
        return self.data["knob"]["startDegrees"], self.data["knob"]["endDegrees"]
