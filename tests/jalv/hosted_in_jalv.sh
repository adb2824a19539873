#!/usr/bin/env bash
# Kestrin.lv2 hosted by jalv on a JACK server with the dummy back end: the console host
# runs it and publishes its four audio ports; jalv.gtk3 embeds its editor on a virtual
# display. Both hosts then quit cleanly.
# usage: hosted_in_jalv.sh <LV2 dir holding Kestrin.lv2> <plugin uri> [screenshot.png]
set -euo pipefail
lv2dir=$1
uri=$2
shot=${3:-}

source "$(dirname "$0")/../lib/program_window.sh"
ensure_display "$0" "$@"

export LV2_PATH=$lv2dir
export JACK_DEFAULT_SERVER="kestrin-test-$$"
work=$(mktemp -d)
jack_pid=""
host_pid=""
cleanup() {
    [ -z "$host_pid" ] || kill -9 "$host_pid" 2>/dev/null || true
    [ -z "$jack_pid" ] || kill "$jack_pid" 2>/dev/null || true
    rm -rf "$work" || true
}
trap cleanup EXIT

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.2
done
jack_lsp >/dev/null 2>&1 || { echo "JACK did not start"; cat "$work/jackd.log"; exit 1; }

wait_for_ports() {
    for _ in $(seq 1 75); do
        [ "$(jack_lsp 2>/dev/null | grep -c '^Kestrin:audio_\(in\|out\)_[12]$')" -eq 4 ] && return 0
        sleep 0.2
    done
    return 1
}

# Console host: stdin stays open until we close it, which makes jalv exit.
mkfifo "$work/stdin"
jalv -n Kestrin "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
host_pid=$!
exec 3>"$work/stdin"
wait_for_ports || { echo "jalv did not publish Kestrin's ports"; cat "$work/jalv.log"; exit 1; }
sleep 1
exec 3>&-
wait "$host_pid" && rc=0 || rc=$?
host_pid=""
[ "$rc" -eq 0 ] || { echo "jalv exited with $rc"; cat "$work/jalv.log"; exit 1; }
grep -q "Plugin: *$uri" "$work/jalv.log" || { echo "jalv did not load $uri"; cat "$work/jalv.log"; exit 1; }

# GTK host with the plug-in's X11 editor embedded.
jalv.gtk3 -s -n Kestrin "$uri" >"$work/gtk.log" 2>&1 &
host_pid=$!
wait_for_ports || { echo "jalv.gtk3 did not publish Kestrin's ports"; cat "$work/gtk.log"; exit 1; }
pid=$host_pid
wait_for_window Kestrin || { cat "$work/gtk.log"; exit 1; }
# The embedded editor is a child window of the host's.
xwininfo -tree -id "$window" | grep -q 'child' || { echo "no embedded editor window"; exit 1; }
sleep 1
[ -z "$shot" ] || import -window root "$shot"
kill -TERM "$host_pid"
wait "$host_pid" && rc=0 || rc=$?
host_pid=""
[ "$rc" -eq 0 ] || { echo "jalv.gtk3 exited with $rc"; cat "$work/gtk.log"; exit 1; }
echo "hosted by jalv and jalv.gtk3"
