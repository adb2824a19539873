#!/usr/bin/env bash
# Without any display the Standalone program runs its plug-in holder alone (it makes no
# window), keeps running, and quits cleanly with exit code 0 on SIGTERM, saving its state.
# usage: runs_without_display.sh <Kestrin program>
set -euo pipefail
program=$1
source "$(dirname "$0")/../lib/program_window.sh"
home=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home" || true' EXIT

"${without_display[@]}" HOME="$home" "$program" >"$home/out.log" 2>&1 &
pid=$!

sleep 3
kill -0 "$pid" 2>/dev/null || { wait "$pid" || echo "exit code $?"; echo "program did not keep running"; cat "$home/out.log"; exit 1; }

quit_with_sigterm
[ "$program_rc" != running ] || { echo "SIGTERM did not end the program"; exit 1; }
[ "$program_rc" -eq 0 ] || { echo "exit code $program_rc after SIGTERM"; cat "$home/out.log"; exit 1; }
grep -q '<VALUE name="filterState"' "$home/.config/Kestrin.settings" || { echo "state not saved"; exit 1; }
# Its window, had it made one, would have saved its position: then it found a display.
! grep -q '<VALUE name="windowX"' "$home/.config/Kestrin.settings" || { echo "the program made a window: it reached a display"; exit 1; }
echo "ran headless and quit cleanly on SIGTERM"
