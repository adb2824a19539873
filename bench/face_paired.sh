#!/usr/bin/env bash
# Times a moving frame's paint in two builds of kestrin_face_bench, taking turns, and
# prints the new/old ratio of each scenario, size and window format: the median and
# interquartile range of the ratios taken within each round. The window's pixels are RGB,
# or ARGB as JUCE keeps them on X11 with shared memory.
#   bench/face_paired.sh OLD_BENCH NEW_BENCH [ROUNDS] [FRAMES] [FORMATS]
set -euo pipefail
old=$1 new=$2 rounds=${3:-11} frames=${4:-600}
read -r -a formats <<<"${5:-rgb argb}"
scenarios=(MusicAtHalf DyingAt5)
sizes=(0 1)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

for ((r = 0; r < rounds; ++r)); do
    for s in "${scenarios[@]}"; do
        for z in "${sizes[@]}"; do
            for f in "${formats[@]}"; do
                # Alternate which build goes first, so neither always runs on a warmer machine.
                if ((r % 2)); then
                    n=$("$new" --frames "$frames" "$s" "$z" "$f" | cut -d' ' -f1)
                    o=$("$old" --frames "$frames" "$s" "$z" "$f" | cut -d' ' -f1)
                else
                    o=$("$old" --frames "$frames" "$s" "$z" "$f" | cut -d' ' -f1)
                    n=$("$new" --frames "$frames" "$s" "$z" "$f" | cut -d' ' -f1)
                fi
                echo "$s $z $f $o $n" >>"$out"
            done
        done
    done
done

python3 - "$out" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    s, z, f, o, n = line.split()
    rows.setdefault((s, int(z), f), []).append((float(o), float(n)))
for (s, z, f), pairs in sorted(rows.items()):
    ratios = sorted(n / o for o, n in pairs)
    q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    print(f"{s:12} size {z} {f:4}: new/old {q[1]:.2f} ({q[0]:.2f}-{q[2]:.2f}) over {len(ratios)} rounds;"
          f" old {statistics.median(o for o, _ in pairs):.0f} us, new {statistics.median(n for _, n in pairs):.0f} us")
PY
