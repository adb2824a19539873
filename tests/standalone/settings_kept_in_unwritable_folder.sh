#!/usr/bin/env bash
# A settings file that cannot be read safely, in a folder that cannot be written: it stays
# where it is, unchanged, with a line on stderr saying so; the program starts with
# defaults, keeps running, quits cleanly on SIGTERM and writes nothing into the folder.
# The folder is made unwritable in each way that can be made here:
#   namespace    as root (whom mere permissions do not stop), a read-only bind mount in a
#                mount namespace of the program's own;
#   permissions  for an unprivileged user, the folder's own permissions (chmod a-w): the
#                user running the test, or, under root, nobody switched to with setpriv.
# Skips (77) when neither can be made.
# usage: settings_kept_in_unwritable_folder.sh <Kestrin program>
set -euo pipefail
program=$1
source "$(dirname "$0")/../lib/program_window.sh"
source "$(dirname "$0")/../lib/unprivileged_user.sh"
work=$(mktemp -d)
chmod 755 "$work"
pid=""
trap 'kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" || true' EXIT

# new_home NAME: a HOME with the unreadable settings file in .config (and a copy of it).
new_home() {
    home=$work/$1
    mkdir -p "$home/.config"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <?x?>a<VALUE name="shouldMuteInput" val="1"/>\n</PROPERTIES>\n' \
        >"$home/.config/Kestrin.settings"
    cp "$home/.config/Kestrin.settings" "$home/original"
}

# check NAME COMMAND...: COMMAND starts the program on $home in place (env, unshare,
# setpriv and the shell's exec all run the next in place, so $pid is the program).
check() {
    local name=$1
    shift
    "${without_display[@]}" "$@" >"$home/out.log" 2>"$home/err.log" &
    pid=$!
    fail() { echo "$name: $1"; cat "$home/err.log" "$home/out.log"; exit 1; }
    sleep 3
    kill -0 "$pid" 2>/dev/null || fail "program did not keep running"
    quit_with_sigterm
    [ "$program_rc" != running ] || fail "SIGTERM did not end the program"
    [ "$program_rc" -eq 0 ] || fail "exit code $program_rc after SIGTERM"
    pid=""
    grep -q 'Kestrin: the settings file .*Kestrin.settings cannot be read safely .*it could not be moved aside, so default settings are used and not saved' \
        "$home/err.log" || fail "no line on stderr saying the file stays"
    cmp -s "$home/.config/Kestrin.settings" "$home/original" || fail "the settings file changed"
    [ "$(ls -A "$home/.config")" = "Kestrin.settings" ] || fail "the folder holds more than the file: $(ls -A "$home/.config")"
    echo "$name: the unreadable settings file stayed unchanged in its read-only folder; nothing was saved"
    ran=$((ran + 1))
}
ran=0

if [ "$(id -u)" -eq 0 ]; then
    new_home namespace
    if unshare -m bash -c 'mount --bind -o ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null' _ "$home" 2>/dev/null; then
        check namespace unshare -m bash -c 'mount --bind -o ro "$1/.config" "$1/.config" && HOME="$1" exec "$2"' \
            _ "$home" "$program"
    else
        echo "namespace: skipped, no private mount namespace with a read-only folder here"
    fi
    # The permissions case as nobody.
    new_home permissions
    if unprivileged_user nobody; then chown -R "$unprivileged_uid:$unprivileged_gid" "$home"; fi
    as_user=("${as_unprivileged[@]}")
else
    as_user=(env)
    new_home permissions
fi

chmod a-w "$home/.config"
if [ ${#as_user[@]} -eq 0 ]; then
    echo "permissions: skipped, no unprivileged user to switch to (setpriv, nobody)"
elif ! "${as_user[@]}" test -x "$program"; then
    echo "permissions: skipped, the unprivileged user cannot run $program"
elif "${as_user[@]}" touch "$home/.config/probe" 2>/dev/null; then
    echo "permissions: skipped, a folder without write permission can still be written here"
else
    check permissions "${as_user[@]}" env HOME="$home" "$program"
fi

[ "$ran" -gt 0 ] || { echo "skipped: no way to make a folder unwritable here"; exit 77; }
