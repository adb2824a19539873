#!/usr/bin/env bash
# One clone, its user and root taking turns with the README's commands, in the order that
# trips installs sharing a build folder:
#   1. the user runs ./kestrin.sh test (the install test alone: see below);
#   2. root installs system-wide;
#   3. the user's install test passes again;
#   4. the user installs per user: the bundle lands in ~/.lv2 and is the user's, lilv finds
#      it without LV2_PATH, the program runs by its full path, the desktop entry starts it;
#   5. root installs system-wide again, and the bundle lands under <prefix>/lib/lv2;
#   6. the user's install test passes.
# After each root install nothing in the user's clone or home is root's, and the home is
# as it was. Then each install's removal lines remove that install and leave the other
# one whole, in either order.
#
# The user is an unprivileged account (nobody, or KESTRIN_TEST_USER) switched to with
# setpriv, with a clean environment, in a fresh copy of the sources (what a clone of them
# holds) and a HOME of its own, all in one temporary folder; root installs under a
# temporary prefix there (the README's command with --prefix). The user's ./kestrin.sh
# test builds only what the install test needs (KESTRIN_TARGETS) and runs only that test;
# its builds share a ccache of their own, so the per-user build mostly hits.
# Needs root; skips (77) where it cannot switch to the user.
# usage: installs_in_any_order.sh SOURCE_DIR URI
set -euo pipefail
src=$1 uri=$2
source "$(dirname "$0")/../lib/no_display.sh"
source "$(dirname "$0")/../lib/unprivileged_user.sh"

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The README's lines this test runs, word for word (each must still be in README.md).
system_install='cmake --install build'
user_install=('cmake --preset user' 'cmake --build build-user' 'cmake --install build-user')
user_start='~/.local/bin/kestrin'
system_removal=("xargs -d '\n' rm -- < build/install_manifest.txt" 'rmdir /usr/local/lib/lv2/Kestrin.lv2')
user_removal=("xargs -d '\n' rm -- < build-user/install_manifest.txt" 'rmdir ~/.lv2/Kestrin.lv2')
for line in "$system_install" "${user_install[@]}" "$user_start" "${system_removal[@]}" "${user_removal[@]}"; do
    grep -qF -- "$line" "$src/README.md" || fail "README.md no longer has the line: $line"
done
# What the install test needs built.
install_test_targets="Kestrin_LV2 Kestrin_Standalone render_through_host"

user=${KESTRIN_TEST_USER:-nobody}
[ "$(id -u)" -eq 0 ] || skip "not root: root's installs and the switch to another user need root"
unprivileged_user "$user" || skip "$unprivileged_why"
uid=$unprivileged_uid gid=$unprivileged_gid
git -c safe.directory="$src" -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "$src is not a git work tree, so there is no clone to copy"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
clone=$work/clone home=$work/home prefix=$work/prefix logs=$work/logs
mkdir "$clone" "$home" "$work/tmp" "$prefix" "$logs"
# A fresh clone: the tracked files as they are now and new ones not ignored.
(cd "$src" && git -c safe.directory="$src" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -C "$clone" -xf -
chown -R "$uid:$gid" "$clone" "$home" "$work/tmp"

user_env=(env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin TMPDIR="$work/tmp"
          DISPLAY="$KESTRIN_NO_DISPLAY" KESTRIN_JOBS="${KESTRIN_JOBS:-$(nproc)}"
          KESTRIN_TARGETS="$install_test_targets"
          CCACHE_DIR="$home/.cache/ccache" CCACHE_BASEDIR="$clone")
# The per-user build reuses the first build's objects: JUCE's juce_core.cpp expands
# __TIME__, which ccache would otherwise never take from its cache.
have_ccache=false
if command -v ccache >/dev/null; then
    have_ccache=true
    user_env+=(CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_SLOPPINESS=time_macros)
fi
# as_user COMMAND...: runs COMMAND in the clone as the user.
as_user() { (cd "$clone" && "${as_unprivileged[@]}" "${user_env[@]}" "$@"); }
as_user true 2>/dev/null || skip "setpriv cannot switch to $user here"
[ "$(as_user sh -c 'touch "$HOME/probe" && rm "$HOME/probe" && echo ok' 2>/dev/null)" = ok ] ||
    skip "$user cannot write its home in $work"

started=$SECONDS
step() { echo "[$((SECONDS - started)) s] $*"; }
# run LOG COMMAND...: runs COMMAND, its output into LOG, shown if it fails.
run() {
    local log=$logs/${1//[^a-z.-]/-}
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log"; return 1; }
}

# The user's ./kestrin.sh test, picking the install test: it must run and pass.
user_install_test() {
    run "install-test-$1.log" as_user ./kestrin.sh test -L '^install$' ||
        fail "the user's ./kestrin.sh test -L '^install\$' failed ($1)"
    local log=$logs/install-test-${1//[^a-z.-]/-}.log
    grep -q '100% tests passed, 0 tests failed out of 1$' "$log" ||
        { tail -n 20 "$log"; fail "the user's run did not pass exactly the install test ($1)"; }
}

snapshot() { find "$1" -printf '%P %u %s %T@\n' | sort; }

# Root's system-wide install, and what it must leave alone.
system_installs() {
    local before
    before=$(snapshot "$home")
    run "system-install-$1.log" bash -c "cd \"\$1\" && $system_install --prefix \"\$2\"" _ "$clone" "$prefix" ||
        fail "root's $system_install failed ($1)"
    diff <(echo "$before") <(snapshot "$home") >"$logs/home.diff" ||
        { cat "$logs/home.diff"; fail "root's install changed the user's home ($1)"; }
    local theirs
    theirs=$(find "$clone" "$home" ! -user "$uid" | head -n 20)
    [ -z "$theirs" ] || fail "after root's install these are not the user's ($1):"$'\n'"$theirs"
    for f in Kestrin.so manifest.ttl dsp.ttl ui.ttl; do
        [ -f "$prefix/lib/lv2/Kestrin.lv2/$f" ] || fail "root's install put no $f under <prefix>/lib/lv2/Kestrin.lv2 ($1)"
    done
    grep -qx "$prefix/lib/lv2/Kestrin.lv2/Kestrin.so" "$clone/build/install_manifest.txt" ||
        fail "build/install_manifest.txt does not list root's install ($1)"
}

# The user's per-user install and what the user then has.
user_installs() {
    local line
    for line in "${user_install[@]}"; do
        run "user-install-$1.log" as_user bash -c "$line" || fail "the user's $line failed ($1)"
    done
    for f in Kestrin.so manifest.ttl dsp.ttl ui.ttl; do
        [ -f "$home/.lv2/Kestrin.lv2/$f" ] || fail "no $f in ~/.lv2/Kestrin.lv2 ($1)"
    done
    local theirs
    theirs=$(find "$home/.lv2" "$home/.local" ! -user "$uid" | head -n 20)
    [ -z "$theirs" ] || fail "the per-user install left files that are not the user's ($1):"$'\n'"$theirs"
    # Read whole before matching: grep -q would stop reading early under pipefail.
    local listed info
    listed=$(as_user lv2ls) info=$(as_user lv2info "$uri")
    grep -qx "$uri" <<<"$listed" || fail "lv2ls without LV2_PATH does not list $uri ($1)"
    grep -q "Bundle: *file://$home/.lv2/Kestrin.lv2/\$" <<<"$info" ||
        fail "lilv does not take the plug-in from ~/.lv2 ($1): $(grep Bundle: <<<"$info")"
    grep -qx "Exec=$home/.local/bin/kestrin" "$home/.local/share/applications/kestrin.desktop" ||
        fail "the per-user desktop entry does not start ~/.local/bin/kestrin ($1)"
}

step "the user's ./kestrin.sh test in a fresh clone, for the install test only"
user_install_test first
step "root: $system_install"
system_installs first
step "the user's install test after root's install"
user_install_test "after root's install"
step "the user's per-user install: ${user_install[*]}"
! $have_ccache || as_user ccache --zero-stats >/dev/null
user_installs first
! $have_ccache || echo "ccache in the per-user build: $(as_user ccache --show-stats | grep -m 1 'Hits:' | tr -s ' ')"
run user-start.log as_user bash tests/standalone/runs_without_display.sh "${user_start/#\~/$home}" ||
    fail "$user_start did not run"
step "root: $system_install, again"
system_installs again
step "the user's install test after both installs"
user_install_test "after both installs"

# Each install's removal lines remove exactly its files, and the other install stays.
system_files=$(cat "$clone/build/install_manifest.txt")
user_files=$(cat "$clone/build-user/install_manifest.txt")
all_there() { while IFS= read -r f; do [ -f "$f" ] || return 1; done <<<"$1"; }
none_there() { while IFS= read -r f; do [ ! -e "$f" ] || return 1; done <<<"$1"; }
remove_system() {
    local line
    for line in "${system_removal[@]}"; do
        run system-removal.log bash -c "cd \"\$1\" && ${line//\/usr\/local/\"\$2\"}" _ "$clone" "$prefix" ||
            fail "root's $line failed"
    done
    none_there "$system_files" && [ ! -e "$prefix/lib/lv2/Kestrin.lv2" ] || fail "the system-wide install was not removed"
    [ -z "$(find "$prefix" ! -type d)" ] || fail "files stay under the prefix: $(find "$prefix" ! -type d)"
}
remove_user() {
    local line
    for line in "${user_removal[@]}"; do
        run user-removal.log as_user bash -c "$line" || fail "the user's $line failed"
    done
    none_there "$user_files" && [ ! -e "$home/.lv2/Kestrin.lv2" ] || fail "the per-user install was not removed"
}
for order in "system user" "user system"; do
    all_there "$system_files" || { step "root installs again"; system_installs "before removing $order"; }
    all_there "$user_files" || { step "the user installs again"; user_installs "before removing $order"; }
    read -r first second <<<"$order"
    step "removing the $first install, then the $second one"
    "remove_$first"
    others=${second}_files
    all_there "${!others}" || fail "removing the $first install removed files of the $second one"
    "remove_$second"
done
step "both installs, in either order, from one clone"
