# Shared by the display tests (source it): start a program with HOME in a fresh
# folder and wait for its top-level window.

# ensure_display "$0" "$@": without a display, runs the calling script again under
# xvfb-run, on a free display number.
ensure_display() {
    if [ -z "${DISPLAY:-}" ]; then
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

# stop_and_clean: for the EXIT trap. Ends $pid (it saves its state on SIGTERM, so wait
# for it before removing the folder it writes into) and removes $home.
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
