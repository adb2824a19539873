#!/usr/bin/env bash
# Installs the build as a packager does (DESTDIR, prefix /usr/local) into a fresh folder
# inside the build folder, and checks what a user then has: exactly the bundle, the
# program, its desktop entry and its icons; lilv finding the plug-in there; the installed
# bundle sounding as the built one does; the installed program running with no display
# and quitting on SIGTERM; a valid desktop entry; icons of their folders' sizes.
# It installs COMPONENT, which holds every rule, so its list of installed files is one of
# its own (install_manifest_COMPONENT.txt, removed afterwards): the build's
# install_manifest.txt, which the README's removal lines read and which may be root's,
# stays as the last real install left it.
# usage: installed_tree.sh BUILD_DIR URI LV2_INSTALL_DIR BUILT_BUNDLE RENDER_PROGRAM COMPONENT
set -euo pipefail
build=$1 uri=$2 lv2_setting=$3 built_bundle=$4 render=$5 component=$6

prefix=/usr/local
case $lv2_setting in
    /*) lv2_dir=$lv2_setting ;;
    *) lv2_dir=$prefix/$lv2_setting ;;
esac

fail() { echo "FAIL: $*"; exit 1; }

# The component holds every install rule of the build: what it installs is what
# `cmake --install build` does.
components=$(find "$build" -name cmake_install.cmake -exec grep -ho 'CMAKE_INSTALL_COMPONENT STREQUAL "[^"]*"' {} + |
    sed 's/.*STREQUAL "\(.*\)"/\1/' | sort -u)
[ "$components" = "$component" ] ||
    fail "the install rules are in the components '$(echo $components)', not in $component alone"

dest=$(mktemp -d "$build/install-test.XXXXXX")
home=$(mktemp -d)
own_manifest=$build/install_manifest_$component.txt
user_manifest=$build/install_manifest.txt
user_manifest_before=$(cat "$user_manifest" 2>/dev/null || echo none)
trap 'rm -rf "$dest" "$home" "$own_manifest" || true' EXIT

DESTDIR=$dest cmake --install "$build" --prefix "$prefix" --component "$component" >"$home/install.log" 2>&1 ||
    { cat "$home/install.log"; fail "cmake --install failed"; }
[ "$(cat "$user_manifest" 2>/dev/null || echo none)" = "$user_manifest_before" ] ||
    fail "the test's install changed $user_manifest"

# 1. Those files and no others.
sizes=(16 32 48 64 128 256)
{
    for f in Kestrin.so manifest.ttl dsp.ttl ui.ttl; do echo "$lv2_dir/Kestrin.lv2/$f"; done
    echo "$prefix/bin/kestrin"
    echo "$prefix/share/applications/kestrin.desktop"
    for s in "${sizes[@]}"; do echo "$prefix/share/icons/hicolor/${s}x${s}/apps/kestrin.png"; done
} | sort >"$home/want"
(cd "$dest" && find . ! -type d | sed 's|^\.||' | sort) >"$home/got"
diff -u "$home/want" "$home/got" || fail "the installed files differ from the list above (- wanted, + installed)"
for f in Kestrin.so manifest.ttl dsp.ttl ui.ttl; do
    cmp -s "$built_bundle/$f" "$dest$lv2_dir/Kestrin.lv2/$f" || fail "the installed $f is not the built one"
done
[ -x "$dest$prefix/bin/kestrin" ] || fail "the program is not executable"
echo "installed exactly the bundle, the program, its desktop entry and ${#sizes[@]} icons"

# 2. lilv finds the plug-in in the installed folder, and nothing else there.
found=$(LV2_PATH=$dest$lv2_dir lv2ls)
[ "$found" = "$uri" ] || fail "lv2ls with LV2_PATH=$dest$lv2_dir listed '$found', not $uri"
echo "lv2ls finds $uri"

# 3. The installed bundle sounds exactly as the built one, through the test host.
LV2_PATH=$(dirname "$built_bundle") "$render" "$uri" "$built_bundle" "$dest.built.raw" || fail "the built bundle did not render"
LV2_PATH=$dest$lv2_dir "$render" "$uri" "$dest$lv2_dir/Kestrin.lv2" "$dest.installed.raw" || fail "the installed bundle did not render"
cmp "$dest.built.raw" "$dest.installed.raw" || { rm -f "$dest".*.raw; fail "the installed bundle's output differs from the built one's"; }
rm -f "$dest".*.raw
echo "the installed bundle's output is the built one's, bit for bit"

# 4. The installed program starts with no display, keeps running and quits on SIGTERM,
#    as the built one must.
bash "$(dirname "$0")/../standalone/runs_without_display.sh" "$dest$prefix/bin/kestrin" ||
    fail "the installed program did not run with no display and quit cleanly"

# 5. The desktop entry is valid and starts the installed program.
entry=$dest$prefix/share/applications/kestrin.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qx "Exec=$prefix/bin/kestrin" "$entry" || fail "the entry's Exec line is not $prefix/bin/kestrin: $(grep '^Exec=' "$entry")"
grep -qx "Icon=kestrin" "$entry" || fail "the entry names no icon kestrin"
grep -qx "Categories=AudioVideo;Audio;" "$entry" || fail "the entry is not in AudioVideo;Audio"
echo "desktop-file-validate accepts the entry"

# 6. Each icon is a PNG of its folder's size.
for s in "${sizes[@]}"; do
    icon=$dest$prefix/share/icons/hicolor/${s}x${s}/apps/kestrin.png
    got=$(identify -format '%m %wx%h' "$icon")
    [ "$got" = "PNG ${s}x${s}" ] || fail "$icon is '$got', not a PNG of ${s}x${s}"
done
echo "every icon is a PNG of its folder's size"
