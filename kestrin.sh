#!/usr/bin/env bash
# Kestrin developer entry point.
#   ./kestrin.sh run    install what is missing, build, start the Kestrin program
#   ./kestrin.sh test   install what is missing, build, run every test
#                       (further arguments go to ctest, e.g. ./kestrin.sh test -L unit)
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${KESTRIN_BUILD_DIR:-build}
JOBS=${KESTRIN_JOBS:-$(nproc)}
# Paths inside the clone reach ccache relative to it, so clones side by side share hits.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

# Every Debian package the build, the tests and the program need.
PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libbenchmark-dev
    lv2-dev liblilv-dev lilv-utils sordi
    xvfb xauth x11-utils xdotool imagemagick
    jalv jackd2 calf-plugins swh-lv2 invada-studio-plugins-lv2
    libebur128-dev
    python3 python3-cairo python3-numpy
)

setup() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

configure() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
}

case "${1:-}" in
    run)
        setup
        configure
        cmake --build "$BUILD_DIR" --parallel "$JOBS" --target Kestrin_Standalone Kestrin_LV2
        exec "$BUILD_DIR/Kestrin_artefacts/Release/Standalone/Kestrin"
        ;;
    test)
        setup
        configure
        shift
        cmake --build "$BUILD_DIR" --parallel "$JOBS"
        ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
        ;;
    setup)
        setup
        ;;
    *)
        echo "usage: $0 run|test|setup" >&2
        exit 2
        ;;
esac
