# Shared by the display tests (source it): start a program with HOME in a fresh
# folder and wait for its top-level window.
source "$(dirname "${BASH_SOURCE[0]}")/no_display.sh"

# ensure_display "$0" "$@": without a display (DISPLAY unset, empty or the tests' "no
# display"), runs the calling script again under xvfb-run, on a free display number.
ensure_display() {
    if [ -z "${DISPLAY:-}" ] || [ "$DISPLAY" = "$KESTRIN_NO_DISPLAY" ]; then
        exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$@"
    fi
}

# start_with_fresh_home PROGRAM [ARGS...]: sets $home and $pid; the caller's EXIT trap
# should kill $pid and remove $home.
start_with_fresh_home() {
    home=$(mktemp -d)
    HOME=$home "$@" >"$home/out.log" 2>&1 &
    pid=$!
}

# wait_for_window TITLE: sets $window to the first visible window with exactly that
# title; fails when none appears within 20 s or when $pid ends first.
wait_for_window() {
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && return 0
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "program exited early"
            cat "${home:-/dev/null}/out.log" 2>/dev/null || true
            return 1
        fi
        sleep 0.2
    done
    echo "no window titled $1 appeared"
    return 1
}

# start_window_manager: starts openbox on the display, as a desktop has it (it gives a
# newly mapped window the keyboard focus), and waits until it manages the screen. Sets
# $wm_pid and $wm_home; stop_and_clean ends it.
start_window_manager() {
    wm_home=$(mktemp -d)
    HOME=$wm_home openbox --sm-disable >"$wm_home/out.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the window manager did not start"
    cat "$wm_home/out.log"
    return 1
}

# wait_for_focus: waits up to 10 s for $window to hold the display's keyboard focus.
wait_for_focus() {
    for _ in $(seq 1 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$window" ] && return 0
        sleep 0.2
    done
    echo "the window never got the keyboard focus"
    return 1
}

# stop_and_clean: for the EXIT trap. Ends $pid (it saves its state on SIGTERM, so wait
# for it before removing the folder it writes into) and removes $home; then ends the
# window manager, if one was started.
stop_and_clean() {
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    [ -z "${home:-}" ] || rm -rf "$home" || true
    if [ -n "${wm_pid:-}" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    [ -z "${wm_home:-}" ] || rm -rf "$wm_home" || true
}

# open_program_window PROGRAM TITLE: starts PROGRAM with a fresh HOME, arranges for it
# to be stopped and the folder removed on exit, and waits for its window ($window).
open_program_window() {
    pid=""
    home=""
    trap stop_and_clean EXIT
    start_with_fresh_home "$1"
    wait_for_window "$2"
    sleep 1 # let the first paint land
}

# wait_for_exit: waits up to 10 s for $pid, a child of this shell, to end. Sets
# $program_rc to its exit code, or "running" if it did not end.
wait_for_exit() {
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        program_rc=running
    else
        wait "$pid" && program_rc=0 || program_rc=$?
    fi
}

# quit_with_sigterm: asks $pid to quit as a session's end does (the program saves its
# state on SIGTERM) and waits for it as wait_for_exit does.
quit_with_sigterm() {
    kill -TERM "$pid" 2>/dev/null || true
    wait_for_exit
}

# close_program_window: closes $window with the button at the right end of JUCE's title
# bar, as a person does, and waits for $pid as wait_for_exit does; the program saves its
# state.
close_program_window() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH - 20)) $((Y + 14)) click 1
    wait_for_exit
}

# saved_charge: prints the Charge in the state the program saved in $home (or "none").
saved_charge() {
    local state
    state=$(sed -n 's/.*<VALUE name="filterState" val="\([^"]*\)".*/\1/p' "$home/.config/Kestrin.settings" 2>/dev/null || true)
    [ -n "$state" ] || { echo none; return 0; }
    # JUCE's MemoryBlock text form: the byte count, a full stop, then six bits per
    # character, least significant first.
    python3 - "$state" <<'PY'
import re, sys
size, _, chars = sys.argv[1].partition(".")
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for k, ch in enumerate(chars):
    bits |= table.index(ch) << (6 * k)
blob = (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")
match = re.search(rb'<PARAM id="charge" value="([^"]*)"', blob)
print(match.group(1).decode() if match else "none")
PY
}
