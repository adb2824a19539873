#!/usr/bin/env bash
# Without any display the Standalone program runs its plug-in holder alone, keeps
# running, and quits cleanly with exit code 0 on SIGTERM, saving its state.
# usage: runs_without_display.sh <Kestrin program>
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home" || true' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$program" >"$home/out.log" 2>&1 &
pid=$!

sleep 3
kill -0 "$pid" 2>/dev/null || { wait "$pid" || echo "exit code $?"; echo "program did not keep running"; cat "$home/out.log"; exit 1; }

kill -TERM "$pid"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && { echo "SIGTERM did not end the program"; exit 1; }
wait "$pid" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || { echo "exit code $rc after SIGTERM"; cat "$home/out.log"; exit 1; }
grep -q '<VALUE name="filterState"' "$home/.config/Kestrin.settings" || { echo "state not saved"; exit 1; }
echo "ran headless and quit cleanly on SIGTERM"
