#!/usr/bin/env bash
# Settings files that once hung or crashed the Standalone program at every start: each is
# moved aside unchanged with a line on stderr, and the program starts with defaults, keeps
# running, quits cleanly on SIGTERM and writes fresh settings. A sound file stays put.
# usage: settings_set_aside.sh <Kestrin program>
set -euo pipefail
program=$1
source "$(dirname "$0")/../lib/no_display.sh"
root=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

head='<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
tail='</PROPERTIES>\n'

# Each case writes $1 (the settings file); "sound" is the one that must be kept.
case_instruction_then_text() { printf "$head"'  <?x?>a<VALUE name="shouldMuteInput" val="1"/>\n'"$tail" >"$1"; }
case_nested_deep() { { printf "$head"; for _ in $(seq 30000); do printf '<A>'; done; for _ in $(seq 30000); do printf '</A>'; done; printf "$tail"; } >"$1"; }
case_state_size_minus_one() { printf "$head"'  <VALUE name="filterState" val="-1.AAAA"/>\n'"$tail" >"$1"; }
case_state_size_huge() { printf "$head"'  <VALUE name="filterState" val="2147483647.AAAA"/>\n'"$tail" >"$1"; }
case_cut_off_utf8() { printf "$head"'  <VALUE name="shouldMuteInput" val="1"/>\n'"$tail"'\xe2\x82' >"$1"; }
case_fifo() { mkfifo "$1"; }
case_sound() { printf "$head"'  <VALUE name="shouldMuteInput" val="1"/>\n  <VALUE name="windowX" val="120"/>\n'"$tail" >"$1"; }
cases=(instruction_then_text nested_deep state_size_minus_one state_size_huge cut_off_utf8 fifo sound)

for c in "${cases[@]}"; do
    home="$root/$c"
    mkdir -p "$home/.config"
    "case_$c" "$home/.config/Kestrin.settings"
    [ -p "$home/.config/Kestrin.settings" ] || cp "$home/.config/Kestrin.settings" "$home/original"
    "${without_display[@]}" HOME="$home" "$program" >"$home/out.log" 2>"$home/err.log" &
    pids+=($!)
done

sleep 3
failed=0
fail() { echo "$1: $2"; cat "$root/$1/err.log" "$root/$1/out.log"; failed=1; }

for i in "${!cases[@]}"; do
    kill -0 "${pids[$i]}" 2>/dev/null || fail "${cases[$i]}" "program did not keep running"
    kill -TERM "${pids[$i]}" 2>/dev/null || true
done

for i in "${!cases[@]}"; do
    c=${cases[$i]}
    home="$root/$c"
    for _ in $(seq 1 50); do
        kill -0 "${pids[$i]}" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "${pids[$i]}" 2>/dev/null; then fail "$c" "SIGTERM did not end the program"; continue; fi
    rc=0
    wait "${pids[$i]}" || rc=$?
    [ "$rc" -eq 0 ] || { fail "$c" "exit code $rc"; continue; }
    grep -q '<VALUE name="filterState"' "$home/.config/Kestrin.settings" || { fail "$c" "no fresh settings written"; continue; }

    aside="$home/.config/Kestrin.settings.unreadable"
    if [ "$c" = sound ]; then
        [ ! -e "$aside" ] || fail "$c" "a sound settings file was set aside"
        ! grep -q 'cannot be read safely' "$home/err.log" || fail "$c" "a sound settings file was reported"
        grep -q '<VALUE name="windowX" val="120"/>' "$home/.config/Kestrin.settings" || fail "$c" "its settings were lost"
        continue
    fi
    grep -q 'Kestrin: the settings file .*Kestrin.settings cannot be read safely' "$home/err.log" || fail "$c" "no line on stderr"
    if [ "$c" = fifo ]; then
        [ -p "$aside" ] || fail "$c" "the FIFO was not set aside"
    else
        cmp -s "$aside" "$home/original" || fail "$c" "the file was not set aside unchanged"
    fi
done

[ "$failed" -eq 0 ] && echo "every unsafe settings file was set aside; the sound one was kept"
exit "$failed"
