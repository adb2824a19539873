# Shared by the tests that run as root and must also act as an ordinary user (source it).

# unprivileged_user [NAME]: NAME (nobody by default) as setpriv switches to it. Sets
# unprivileged_uid, unprivileged_gid and as_unprivileged, a command prefix that runs its
# command as that user with no supplementary groups. Returns 1, with the reason in
# unprivileged_why and as_unprivileged empty, where that cannot be done here.
unprivileged_user() {
    local name=${1:-nobody}
    as_unprivileged=()
    command -v setpriv >/dev/null || { unprivileged_why="no setpriv (util-linux)"; return 1; }
    unprivileged_uid=$(id -u "$name" 2>/dev/null) || { unprivileged_why="no user $name"; return 1; }
    [ "$unprivileged_uid" -ne 0 ] || { unprivileged_why="$name is root"; return 1; }
    unprivileged_gid=$(id -g "$name")
    as_unprivileged=(setpriv --reuid="$unprivileged_uid" --regid="$unprivileged_gid" --clear-groups)
}
