#!/usr/bin/env bash
# The Standalone program as a person sees it: the kit frame in the kit's colours with the
# Charge knob in the middle; dragging the knob down empties its value arc.
# usage: frame_under_xvfb.sh <Kestrin program> <screenshot.png> [plain|panel]
# "panel" when the build's art holds a panel: the frame then paints it in place of the
# kit background.
# Runs itself under xvfb-run when no display is set.
set -euo pipefail
program=$1
shot=$2
frame=${3:-plain}

source "$(dirname "$0")/../lib/program_window.sh"
ensure_display "$0" "$@"
open_program_window "$program" Kestrin

# Pixels of one exact colour in a screenshot.
count() { convert "$1" -format %c histogram:info:- | awk -v c="#$2" 'toupper($3) == toupper(c) { n += $1 } END { print n + 0 }'; }

eval "$(xdotool getwindowgeometry --shell "$window")"
size=$((WIDTH * HEIGHT))
# The first paint may come a moment after the window maps.
for _ in $(seq 1 25); do
    import -window "$window" "$shot"
    arc=$(count "$shot" FF7A3D)
    [ "$arc" -gt 2000 ] && break
    sleep 0.2
done
background=$(count "$shot" 1F1D1B)
echo "window ${WIDTH}x${HEIGHT}: background $background px, value arc $arc px"

[ "$WIDTH" -ge 560 ] && [ "$HEIGHT" -ge 420 ] || { echo "the window is smaller than the design size"; exit 1; }
if [ "$frame" = plain ]; then
    # The plain frame: most of the editor is the kit's background.
    [ "$background" -gt $((560 * 420 / 3)) ] || { echo "the frame's background is missing"; exit 1; }
    [ "$background" -lt "$size" ] || { echo "nothing drawn on the frame"; exit 1; }
fi
# A full battery: the knob's value arc runs the whole track.
[ "$arc" -gt 2000 ] || { echo "no knob value arc"; exit 1; }

# Drag the knob from its centre straight down, as a hand would.
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2 + 20))
xdotool mousemove "$cx" "$cy" mousedown 1
for step in $(seq 1 20); do xdotool mousemove "$cx" $((cy + step * 15)); sleep 0.02; done
xdotool mouseup 1
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
for _ in $(seq 1 25); do
    sleep 0.2
    import -window "$window" "$home/after.png"
    after=$(count "$home/after.png" FF7A3D)
    [ "$after" -lt $((arc / 2)) ] && break
done
echo "after dragging down: value arc $after px"
[ "$after" -lt $((arc / 2)) ] || { echo "dragging the knob down did not lower it"; exit 1; }
echo "frame and knob shown; the knob follows the mouse"
