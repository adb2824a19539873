#!/usr/bin/env bash
# The Standalone program on a real (virtual) display with no sound card: its window
# appears titled "Kestrin", the close button quits it cleanly, and the settings file
# then holds the plug-in state in JUCE's MemoryBlock text form.
# usage: window_under_xvfb.sh <Kestrin program> [screenshot.png]
# Runs itself under xvfb-run when no display is set.
set -euo pipefail
program=$1
shot=${2:-}

source "$(dirname "$0")/../lib/program_window.sh"
ensure_display "$0" "$@"
open_program_window "$program" Kestrin
[ -z "$shot" ] || import -window root "$shot"

close_program_window
[ "$program_rc" != running ] || { echo "the close button did not quit the program"; exit 1; }
[ "$program_rc" -eq 0 ] || { echo "exit code $program_rc"; cat "$home/out.log"; exit 1; }

settings="$home/.config/Kestrin.settings"
[ -f "$settings" ] || { echo "no settings file written"; exit 1; }
grep -Eq '<VALUE name="filterState" val="[0-9]+\.[.A-Za-z0-9+]+"/>' "$settings" \
    || { echo "filterState missing or not in MemoryBlock text form"; cat "$settings"; exit 1; }
grep -q '<VALUE name="shouldMuteInput" val="1"/>' "$settings" || { echo "input not muted by default"; exit 1; }
echo "window shown, closed cleanly, state saved"
