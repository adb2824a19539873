#!/usr/bin/env bash
# With an X server at :0, as on a desktop: the Standalone program started with DISPLAY
# unset opens its window there (JUCE falls back to :0), which shows that the program
# would find that server; started with the tests' "no display" it never connects to it,
# makes no window, keeps running and quits cleanly on SIGTERM.
# The server runs in a private mount and network namespace of this test, its socket in a
# /tmp/.X11-unix of its own and no lock file, so nothing else on the machine sees it (nor
# does it see a desktop's server); where no such namespace can be made, the test skips.
# usage: no_display_beside_a_server_at_0.sh <Kestrin program>
set -euo pipefail
program=$1
here=$(dirname "$0")
if [ "${2:-}" != inside ]; then
    [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
    if ! unshare -m -n mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null; then
        echo "skipped: no private mount and network namespace here"
        exit 77
    fi
    exec unshare -m -n bash "$0" "$program" inside
fi

mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
source "$here/../lib/program_window.sh"
work=$(mktemp -d)
xvfb="" fallback="" pid=""
cleanup() {
    for p in $pid $fallback $xvfb; do kill -9 "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$1"; for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done; exit 1; }

# -audit 4 logs every client that connects, with its process id.
Xvfb :0 -nolock -screen 0 1280x1024x24 -nolisten tcp -audit 4 >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do
    DISPLAY=:0 xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=:0 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start at :0"

mkdir "$work/fallback" "$work/none"
env -u DISPLAY HOME="$work/fallback" "$program" >"$work/fallback.log" 2>&1 &
fallback=$!
"${without_display[@]}" HOME="$work/none" "$program" >"$work/none.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 100); do
    window=$(DISPLAY=:0 xdotool search --all --onlyvisible --pid "$fallback" --name '^Kestrin$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$fallback" 2>/dev/null || fail "the program with DISPLAY unset ended"
    sleep 0.2
done
[ -n "$window" ] || fail "the program with DISPLAY unset showed no window on :0 within 20 s"
echo "with DISPLAY unset the program opened its window on :0"
sleep 2 # as long again for the other, which started with it

kill -0 "$pid" 2>/dev/null || fail "the program with no display did not keep running"
grep -q "pid=$pid )" "$work/xvfb.log" && fail "the program with no display connected to :0"
[ -z "$(DISPLAY=:0 xdotool search --pid "$pid" 2>/dev/null || true)" ] || fail "the program with no display has a window on :0"
quit_with_sigterm
[ "$program_rc" = 0 ] || fail "the program with no display did not quit cleanly on SIGTERM: $program_rc"
grep -q "pid=$pid )" "$work/xvfb.log" && fail "the program with no display connected to :0"
echo "with DISPLAY=$KESTRIN_NO_DISPLAY it ran headless beside the server at :0 and never connected to it"
