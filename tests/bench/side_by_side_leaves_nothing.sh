#!/usr/bin/env bash
# The side-by-side script ends everything it started, whichever way its run ends: its
# Xvfb, the music writers, the programs and their children. Run as from a terminal (its
# own process group, Ctrl-C at work) with its output through a pipe, which must return
# once the script has. Every process it starts carries a mark in its environment; none
# may be left afterwards.
# usage: side_by_side_leaves_nothing.sh SCRIPT PROGRAM CASE
#   measured       a whole run of PROGRAM twice (exit 0)
#   no_window      the new program runs on but shows no window (exit 1)
#   program_ends   the new program ends at once (exit 1)
#   shots_unsaved  the pictures cannot be saved (a failure of its own)
#   interrupted    Ctrl-C while it waits for the new program's window (exit 130)
#   terminated     SIGTERM to the script alone, as timeout sends it (exit 143)
set -uo pipefail
script=$1 program=$2 case=$3
dir=$(mktemp -d)
mark="KESTRIN_SIDE_BY_SIDE_RUN=$(basename "$dir")"
reader="" runner=""

# left_behind: the processes that carry this run's mark, one "pid command" a line.
left_behind() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        grep -qaF "$mark" "$environ" 2>/dev/null || continue
        pid=${environ#/proc/}
        pid=${pid%/environ}
        echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
}
cleanup() {
    local pid
    [ -z "$runner" ] || kill -KILL "$runner" 2>/dev/null
    for pid in $(left_behind | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null; done
    [ -z "$reader" ] || kill "$reader" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; echo "--- its output:"; cat "$dir/out" 2>/dev/null; exit 1; }

# A program that shows no window and has a child of its own, which stays when only the
# program's process is ended; it notes that it has started.
cat >"$dir/no-window" <<SH
#!/usr/bin/env bash
touch "$dir/started"
sleep 300 &
exec sleep 300
SH
chmod +x "$dir/no-window"

args=("$program" "$program" 1 1 1)
env=(KESTRIN_SETTLE_SECONDS=1)
signal="" expected=""
case $case in
    measured) expected=0 pattern="^turn 1: " ;;
    no_window) args[1]=$dir/no-window expected=1 pattern="^no window of the new program" ;;
    program_ends) args[1]=/bin/false expected=1 pattern="^the new program ended" ;;
    shots_unsaved) env+=("KESTRIN_SHOTS=$dir/no-such-folder") pattern="^old window: " ;;
    interrupted) args[1]=$dir/no-window signal=INT expected=130 pattern="^Xvfb on display " ;;
    terminated) args[1]=$dir/no-window signal=TERM expected=143 pattern="^Xvfb on display " ;;
    *) echo "unknown case $case"; exit 2 ;;
esac

# The caller's pipe: a FIFO read by cat, which ends only when every writer has closed it.
mkfifo "$dir/pipe"
cat "$dir/pipe" >"$dir/out" &
reader=$!
# As a terminal starts a command: a process group of its own, Ctrl-C not ignored.
python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setpgid(0, 0)
os.execvp(sys.argv[1], sys.argv[1:])' env "$mark" "${env[@]}" bash "$script" "${args[@]}" >"$dir/pipe" 2>&1 &
runner=$!

if [ -n "$signal" ]; then
    for _ in $(seq 1 300); do
        [ -e "$dir/started" ] && break
        kill -0 "$runner" 2>/dev/null || fail "the script ended before the new program started"
        sleep 0.1
    done
    [ -e "$dir/started" ] || fail "the new program did not start within 30 s"
    sleep 1
    if [ "$signal" = INT ]; then kill -INT -- "-$runner"; else kill -TERM "$runner"; fi
fi

# Within its own time limits: 30 s for each window, 5 s to end each thing it started.
for _ in $(seq 1 1200); do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$runner" 2>/dev/null && fail "the script did not return within 120 s"
wait "$runner"
rc=$?
runner=""
for _ in $(seq 1 50); do
    kill -0 "$reader" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$reader" 2>/dev/null && fail "the script returned (exit code $rc) but the pipe did not: $(left_behind)"
reader=""

cat "$dir/out"
echo "exit code $rc"
left=$(left_behind)
[ -z "$left" ] || fail "left behind: $left"
if [ -n "$expected" ]; then
    [ "$rc" -eq "$expected" ] || fail "exit code $rc, not $expected"
else
    [ "$rc" -ne 0 ] && [ "$rc" -lt 128 ] || fail "exit code $rc, not a failure of its own"
fi
grep -qE -- "$pattern" "$dir/out" || fail "no line matches: $pattern"
! grep -q Traceback "$dir/out" || fail "a writer's traceback reached the output"
echo "the $case run left nothing behind and its pipe returned"
