#!/usr/bin/env bash
# The CHARGE dial from the keyboard in the Standalone program, with real key presses
# through JUCE's key handling, the two ways a person comes to it:
#   click    no window manager; a click on the face's bare panel puts the keyboard focus
#            in the face, on its first control, the dial.
#   opening  under a window manager that gives the new window the focus, and no click:
#            the window hands the focus to the dial as it opens.
# From there Tab walks the window's controls (the logo badge, JUCE's own buttons) and
# comes round to the dial again.
#
# At each focus position, the first (after the click, or as the window opened) and then
# those of seven Tabs, Down is pressed a different number of times (1, 2, 4, ... 128),
# each press one 0.1 % step of Charge while the dial has the focus and nothing elsewhere.
# The saved Charge thus tells at which positions the dial had the focus: at the first, not
# after the first Tab (Tab moves the focus on), and again after some later Tab.
# usage: dial_keys_under_xvfb.sh <Kestrin program> click|opening
# Runs itself under xvfb-run when no display is set.
set -euo pipefail
program=$1
way=$2

source "$(dirname "$0")/../lib/program_window.sh"
ensure_display "$0" "$@"

case "$way" in
    click)
        open_program_window "$program" Kestrin
        eval "$(xdotool getwindowgeometry --shell "$window")"
        # The editor fills the window's bottom at its design size, inside an equal border.
        border=$(((WIDTH - 560) / 2))
        ex=$((X + border)); ey=$((Y + HEIGHT - 420 - border))
        # The panel's bottom-left corner, design (20, 400): far from the dial and the badge.
        xdotool mousemove $((ex + 20)) $((ey + 400)) click 1
        sleep 0.3
        first="after the click"
        ;;
    opening)
        start_window_manager
        open_program_window "$program" Kestrin
        wait_for_focus
        first="as the window opened, with no click"
        ;;
    *)
        echo "usage: $0 <Kestrin program> click|opening" >&2
        exit 2
        ;;
esac

presses=1
for position in $(seq 0 7); do
    if [ "$position" -gt 0 ]; then
        xdotool key Tab
        sleep 0.2
    fi
    xdotool key --repeat "$presses" --delay 8 Down
    sleep 0.2
    presses=$((presses * 2))
done

close_program_window
[ "$program_rc" = 0 ] || { echo "the program did not quit cleanly: $program_rc"; exit 1; }
charge=$(saved_charge)
echo "saved Charge after the key presses: $charge"
[ "$charge" != none ] || { echo "no saved state"; exit 1; }

# Which positions had the dial: the steps taken, one bit per position.
python3 - "$charge" "$first" <<'PY'
import sys
charge, first = float(sys.argv[1]), sys.argv[2]
taken = round((100.0 - charge) * 10.0)
if abs((100.0 - charge) * 10.0 - taken) > 0.01 or not 0 <= taken < 256:
    sys.exit(f"Charge {charge} is not a whole number of 0.1 % steps from 100")
on = [p for p in range(8) if taken >> p & 1]
print("the dial had the focus at positions", on, f"(0: {first}, n: after n Tabs)")
if 0 not in on:
    sys.exit(f"the dial did not have the focus {first}, or Down did not step Charge")
if 1 in on:
    sys.exit("Tab did not move the focus off the dial")
if not any(p >= 2 for p in on):
    sys.exit("Tab never came round to the dial")
PY
echo "the dial has the keyboard $first, its arrow keys step Charge, and Tab comes round to it"
