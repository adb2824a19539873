#!/usr/bin/env bash
# Two builds of the Standalone program side by side under Xvfb, both animating at 20 %
# charge over the same music, and the CPU each one takes: its message thread and the whole
# process, in % of a core, over several turns.
#   bench/standalone_side_by_side.sh OLD_PROGRAM NEW_PROGRAM [SCALE] [SECONDS] [TURNS]
# SCALE (1 or 2) sizes the window so that the face is drawn at that pixel scale; SECONDS
# (10) and TURNS (3) are whole numbers, 1 or more. The turns start once both windows have
# played for KESTRIN_SETTLE_SECONDS (10 unless set). With KESTRIN_SHOTS set to a folder,
# each window's picture is saved there at the end as old.png and new.png. Exits 0 only
# when every turn was measured with both programs running, 2 for arguments it refuses.
# Each program reads its input from ALSA's file plug-in, whose input is a FIFO that a
# writer fills with generated music at the real-time rate: the capture blocks on it, so
# the audio thread runs at the pace of real audio. Its output goes to a null device.
# Xvfb, the writers and the programs each run in a session of their own, and every exit
# (Ctrl-C included) ends all of them, with their children, before the script returns.
set -euo pipefail
usage="usage: $0 OLD_PROGRAM NEW_PROGRAM [SCALE] [SECONDS] [TURNS]"
refuse() { echo "$1"; echo "$usage"; exit 2; }
[ $# -ge 2 ] || { echo "$usage"; exit 2; }
for p in "$1" "$2"; do
    [ -f "$p" ] && [ -x "$p" ] || { echo "not a program: $p"; exit 2; }
done
old=$(realpath "$1") new=$(realpath "$2")
scale=${3:-1} seconds=${4:-10} turns=${5:-3} settle=${KESTRIN_SETTLE_SECONDS:-10}
[[ $scale =~ ^[12]$ ]] || refuse "SCALE must be 1 or 2, not \"$scale\""
[[ $seconds =~ ^[1-9][0-9]*$ ]] || refuse "SECONDS must be a whole number, 1 or more, not \"$seconds\""
[[ $turns =~ ^[1-9][0-9]*$ ]] || refuse "TURNS must be a whole number, 1 or more, not \"$turns\""
[[ $settle =~ ^(0|[1-9][0-9]*)$ ]] || refuse "KESTRIN_SETTLE_SECONDS must be a whole number of seconds, not \"$settle\""

work=$(mktemp -d)
# Everything started runs in a session of its own (setsid, which execs in place, so $! is
# its process group) and is ended as a group: a program's children go with it, and none
# of them holds the terminal's Ctrl-C or the caller's output.
groups=()
sleeper=""
# group_running PGID: whether a process of the group, not a zombie, is still there.
group_running() {
    ps -e -o pgid= -o stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}
# end_group PGID: SIGTERM to the whole group (the programs save their state on it), then
# SIGKILL to whatever is left after 5 s; returns once the group is gone.
end_group() {
    kill -TERM -- "-$1" 2>/dev/null || return 0
    local tries
    for tries in 50 10; do
        for _ in $(seq 1 "$tries"); do
            group_running "$1" || break 2
            sleep 0.1
        done
        kill -KILL -- "-$1" 2>/dev/null || true
    done
    wait "$1" 2>/dev/null || true
}
cleanup() {
    set +e
    trap '' INT TERM HUP PIPE
    [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null
    # In reverse order of starting: each program before its music, the display last.
    for ((i = ${#groups[@]} - 1; i >= 0; --i)); do end_group "${groups[$i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 141' PIPE
# pause SECONDS: a sleep that Ctrl-C and SIGTERM cut short (a foreground sleep would hold
# the traps back until it ends).
pause() {
    sleep "$1" &
    sleeper=$!
    wait "$sleeper"
    sleeper=""
}

# A display of our own, never :0, where JUCE puts every program started with DISPLAY
# empty or unset: numbers from 99 up, as xvfb-run -a takes them. Xvfb itself refuses a
# number another server holds (then the next is tried) and writes the number out once it
# accepts connections, so the programs can never reach another server.
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }
# start_xvfb N: returns 0 once Xvfb accepts connections on :N, 1 when it refused N; the
# script fails when Xvfb neither answers nor ends within 10 s.
start_xvfb() {
    setsid Xvfb ":$1" -displayfd 3 -screen 0 2560x1920x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    local xvfb=$!
    groups+=("$xvfb")
    for _ in $(seq 1 100); do
        grep -qx "$1" "$work/display" 2>/dev/null && return 0
        if ! kill -0 "$xvfb" 2>/dev/null; then
            unset 'groups[-1]'
            wait "$xvfb" || true
            return 1
        fi
        sleep 0.1
    done
    echo "Xvfb on :$1 neither started nor ended"
    cat "$work/xvfb.log"
    exit 1
}
display=99
until start_xvfb "$display"; do
    display=$((display + 1))
    [ "$display" -le 198 ] || { echo "Xvfb found no free display from :99 to :198"; cat "$work/xvfb.log"; exit 1; }
done
export DISPLAY=:$display
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY does not answer"; cat "$work/xvfb.log"; exit 1; }
echo "Xvfb on display $DISPLAY"

# The program's saved state: Charge at 20, in JUCE's binary XML and its base-64 form.
state=$(python3 - <<'PY'
xml = b'<?xml version="1.0" encoding="UTF-8"?> <STATE noiseSeed="424242"><PARAM id="charge" value="20.0"/></STATE>\0'
data = b'VC2!' + (len(xml) - 1).to_bytes(4, 'little') + xml  # the length leaves out the final 0
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(data, 'little')
print(f"{len(data)}." + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6)))
PY
)

# Music: chords under a beat with rests, so the level moves as music does; looped.
cat >"$work/feed.py" <<'PY'
import math, struct, sys, time
rate, block = 48000, 480
notes = [(220.0, 277.2, 329.6), (196.0, 246.9, 293.7), (174.6, 220.0, 261.6), (196.0, 246.9, 329.6)]
samples = []
for n in range(32 * rate):  # 32 s, then again
    t = n / rate
    beat = t % 0.5
    env = math.exp(-beat * 6.0) * (0.0 if int(t / 8.0) % 4 == 3 and beat > 0.25 else 1.0)
    chord = sum(math.sin(2 * math.pi * f * t) for f in notes[int(t / 2.0) % 4]) / 3.0
    kick = math.sin(2 * math.pi * 55.0 * t) * math.exp(-beat * 18.0)
    v = int(max(-1.0, min(1.0, 0.45 * chord * (0.4 + 0.6 * env) + 0.4 * kick)) * 32000)
    samples += (v, v)
music = struct.pack(f'<{len(samples)}h', *samples)
out = open(sys.argv[1], 'wb', buffering=0)
start, n, bytes_per_block = time.monotonic(), 0, block * 4
try:
    while True:
        at = (n * 4) % len(music)
        out.write(music[at:at + bytes_per_block])
        n += block
        ahead = start + n / rate - time.monotonic()
        if ahead > 0:
            time.sleep(ahead)
except BrokenPipeError:
    pass  # the program has closed its input: the run is over
PY

start_program() { # NAME PROGRAM
    local home=$work/$1
    mkdir -p "$home/.config"
    mkfifo "$home/music.fifo"
    setsid python3 "$work/feed.py" "$home/music.fifo" >"$home/feed.log" 2>&1 &
    groups+=($!)
    cat >"$home/.asoundrc" <<RC
pcm.!default { type asym playback.pcm "nullOut" capture.pcm "musicIn" }
pcm.nullOut { type null }
pcm.musicIn { type plug slave { pcm "musicFile" format S16_LE rate 48000 channels 2 } }
pcm.musicFile { type file slave.pcm "nullIn" file "/dev/null" infile "$home/music.fifo" format "raw" }
pcm.nullIn { type null }
RC
    cat >"$home/.config/Kestrin.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
  <VALUE name="filterState" val="$state"/>
</PROPERTIES>
XML
    HOME=$home setsid "$2" >"$home/log" 2>&1 &
    groups+=($!)
    echo $! >"$home/pid"
}

# From here on, while the programs run and Ctrl-C may come at any moment, no command
# substitution: bash 5.2 keeps the script's traps in a substitution's subshell until it
# has parsed its command, and a Ctrl-C to the process group then runs the INT trap inside
# that parse, which fails ("interrupt trap: ... unexpected EOF") and exits 2 in place of
# 130. Output is read through a file instead.
# first_line VAR COMMAND...: VAR is the first line COMMAND prints, empty when none.
first_line() {
    local var=$1
    shift
    "$@" >"$work/output" 2>/dev/null || true
    printf -v "$var" ''
    IFS= read -r "$var" <"$work/output" || true
}
# pid_of NAME: sets $pid to the program's process id.
pid_of() { read -r pid <"$work/$1/pid"; }

# running NAME: fails, with the program's output, once the program has ended.
running() {
    local pid
    pid_of "$1"
    kill -0 "$pid" 2>/dev/null && return 0
    echo "the $1 program ended"
    cat "$work/$1/log"
    return 1
}

# Each program's window, the one titled Kestrin that the program itself made (JUCE marks
# it with the program's process id), is put apart from the other (neither covers the
# other) and sized so that the face is drawn at SCALE times its design size (560 x 420),
# the frame's border and title bar as they are.
declare -A windows
place() { # NAME X
    local w="" pid deadline=$((SECONDS + 30))
    pid_of "$1"
    while [ "$SECONDS" -lt "$deadline" ]; do
        first_line w xdotool search --all --onlyvisible --pid "$pid" --name '^Kestrin$'
        [ -n "$w" ] && break
        running "$1" || exit 1
        sleep 0.2
    done
    [ -n "$w" ] || { echo "no window of the $1 program within 30 s"; cat "$work/$1/log"; exit 1; }
    windows[$1]=$w
    xdotool windowmove "$w" "$2" 0
    xdotool getwindowgeometry --shell "$w" >"$work/geometry"
    source "$work/geometry"
    xdotool windowsize "$w" $((WIDTH - 560 + 560 * scale)) $((HEIGHT - 420 + 420 * scale))
}
start_program old "$old"
place old 0
start_program new "$new"
place new 1280
pause "$settle"

# ticks VAR STAT_FILE: VAR is the user and system time in STAT_FILE, in clock ticks.
ticks() {
    local fields
    read -r -a fields <"$2"
    printf -v "$1" %d $((fields[13] + fields[14]))
}
# percent VAR TICKS: VAR is TICKS over the turn as % of a core, to one decimal, rounded.
percent() {
    local tenths=$(((2000 * $2 / (hz * seconds) + 1) / 2))
    printf -v "$1" %d.%d $((tenths / 10)) $((tenths % 10))
}
first_line hz getconf CLK_TCK
for ((turn = 1; turn <= turns; ++turn)); do
    declare -A m0 p0
    for who in old new; do
        pid_of "$who"
        ticks "m0[$who]" /proc/$pid/task/$pid/stat
        ticks "p0[$who]" /proc/$pid/stat
    done
    pause "$seconds"
    line="turn $turn:"
    for who in old new; do
        running "$who" || exit 1
        pid_of "$who"
        ticks m /proc/$pid/task/$pid/stat
        ticks p /proc/$pid/stat
        percent m $((m - m0[$who]))
        percent p $((p - p0[$who]))
        line+="  $who message thread $m %, process $p %"
    done
    echo "$line"
done
for who in old new; do
    w=${windows[$who]}
    printf '%s window: ' "$who"
    xdotool getwindowgeometry "$w" | grep Geometry
    if [ -n "${KESTRIN_SHOTS:-}" ]; then
        import -window "$w" "$KESTRIN_SHOTS/$who.png"
    fi
done
