#!/usr/bin/env bash
# A settings file that cannot be read safely, in a folder that cannot be written: it stays
# where it is, unchanged, with a line on stderr saying so; the program starts with
# defaults, keeps running, quits cleanly on SIGTERM and writes nothing into the folder.
# The folder is made read-only by a bind mount in a mount namespace of the program's own
# (root writes through mere permissions); where no namespace can be made, the test skips.
# usage: settings_kept_in_unwritable_folder.sh <Kestrin program>
set -euo pipefail
program=$1
source "$(dirname "$0")/../lib/program_window.sh"
home=$(mktemp -d)
pid=""
trap 'kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home" || true' EXIT

if ! unshare -m bash -c 'mount --bind -o ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null' _ "$home" 2>/dev/null; then
    echo "skipped: no private mount namespace with a read-only folder here"
    exit 77
fi

mkdir -p "$home/.config"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <?x?>a<VALUE name="shouldMuteInput" val="1"/>\n</PROPERTIES>\n' \
    >"$home/.config/Kestrin.settings"
cp "$home/.config/Kestrin.settings" "$home/original"

# env and unshare run the shell in place and the shell execs the program, so $pid is the
# program.
"${without_display[@]}" unshare -m bash -c 'mount --bind -o ro "$1/.config" "$1/.config" && HOME="$1" exec "$2"' \
    _ "$home" "$program" >"$home/out.log" 2>"$home/err.log" &
pid=$!

fail() { echo "$1"; cat "$home/err.log" "$home/out.log"; exit 1; }
sleep 3
kill -0 "$pid" 2>/dev/null || fail "program did not keep running"
quit_with_sigterm
[ "$program_rc" != running ] || fail "SIGTERM did not end the program"
[ "$program_rc" -eq 0 ] || fail "exit code $program_rc after SIGTERM"

grep -q 'Kestrin: the settings file .*Kestrin.settings cannot be read safely .*it could not be moved aside, so default settings are used and not saved' \
    "$home/err.log" || fail "no line on stderr saying the file stays"
cmp -s "$home/.config/Kestrin.settings" "$home/original" || fail "the settings file changed"
[ "$(ls -A "$home/.config")" = "Kestrin.settings" ] || fail "the folder holds more than the file: $(ls -A "$home/.config")"
echo "the unreadable settings file stayed unchanged in its read-only folder; nothing was saved"
