#!/usr/bin/env bash
# The Standalone program as a person sees it: the device face on the kit frame, with the
# lit power lamp and no plain knob. The invisible CHARGE dial lies over the painted dial:
# a drag from a corner of its rect (outside its round hit area) changes nothing, a drag
# down from its centre empties the battery, which puts the lamp out, and the saved state
# then holds the lowered Charge.
# usage: frame_under_xvfb.sh <Kestrin program> <screenshot.png>
# Runs itself under xvfb-run when no display is set.
set -euo pipefail
program=$1
shot=$2

source "$(dirname "$0")/../lib/program_window.sh"
ensure_display "$0" "$@"
open_program_window "$program" Kestrin

# Pixels of one exact colour in a screenshot.
count() { convert "$1" -format %c histogram:info:- | awk -v c="#$2" 'toupper($3) == toupper(c) { n += $1 } END { print n + 0 }'; }

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -ge 560 ] && [ "$HEIGHT" -ge 420 ] || { echo "the window is smaller than the design size"; exit 1; }
# The editor fills the window's bottom at its design size, inside an equal border.
border=$(((WIDTH - 560) / 2))
ex=$((X + border)); ey=$((Y + HEIGHT - 420 - border))

# Mean red (0..255) of the lamp's lens, design (203, 149, 25, 25), in a screenshot of the
# window.
lamp_red() { convert "$1" -crop "25x25+$((border + 203))+$((HEIGHT - 420 - border + 149))" -format '%[fx:int(255*mean.r)]' info:; }

# The first paint may come a moment after the window maps.
for _ in $(seq 1 25); do
    import -window "$window" "$shot"
    lit=$(lamp_red "$shot")
    [ "$lit" -gt 170 ] && break
    sleep 0.2
done
arc=$(count "$shot" FF7A3D)
echo "window ${WIDTH}x${HEIGHT}: lamp red $lit, fallback knob arc $arc px"
[ "$lit" -gt 170 ] || { echo "the power lamp is not lit"; exit 1; }
[ "$arc" -lt 20 ] || { echo "the plain fallback knob is showing"; exit 1; }

# A drag as a hand does it, from (x, y) straight down by 300 px.
drag_down() {
    xdotool mousemove "$1" "$2" mousedown 1
    for step in $(seq 1 20); do xdotool mousemove "$1" $(($2 + step * 15)); sleep 0.02; done
    xdotool mouseup 1
    xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
}

# The "charge" rect is (91.464, 156.05, 91.271, 91.271): its top-left corner lies outside
# the dial's ellipse, its centre (137, 202) on the dial.
drag_down $((ex + 94)) $((ey + 159))
sleep 0.5
import -window "$window" "$home/corner.png"
corner=$(lamp_red "$home/corner.png")
echo "after dragging from the rect's corner: lamp red $corner"
[ "$corner" -gt $((lit - 10)) ] || { echo "a drag outside the dial's round area changed Charge"; exit 1; }

drag_down $((ex + 137)) $((ey + 202))
for _ in $(seq 1 25); do
    sleep 0.2
    import -window "$window" "$home/after.png"
    after=$(lamp_red "$home/after.png")
    [ "$after" -lt $((lit - 60)) ] && break
done
echo "after dragging the dial down: lamp red $after"
[ "$after" -lt $((lit - 60)) ] || { echo "dragging the dial down did not put the lamp out"; exit 1; }

# Close the window: the state is saved.
close_program_window
charge=$(saved_charge)
[ "$charge" != none ] || { echo "no saved state"; exit 1; }
echo "saved Charge: $charge"
python3 -c "import sys; sys.exit(0 if float('$charge') < 50 else 1)" 2>/dev/null \
    || { echo "the saved Charge did not follow the drag"; exit 1; }
echo "face shown; the dial follows the mouse inside its round area only"
