#!/usr/bin/env bash
# Kestrin developer entry point.
#   ./kestrin.sh run    install what is missing, build, start the Kestrin program
#   ./kestrin.sh test   install what is missing, build, run every test
#                       (further arguments go to ctest, e.g. ./kestrin.sh test -L unit)
#   ./kestrin.sh sanitize
#                       build the unit tests and the state fuzz target with clang under
#                       AddressSanitizer and UndefinedBehaviorSanitizer in build-asan, and
#                       run them (further arguments go to ctest)
#   ./kestrin.sh tsan   build the unit tests, the LV2 bundle and its host tests with clang
#                       under ThreadSanitizer in build-tsan, and run them (further
#                       arguments go to ctest)
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${KESTRIN_BUILD_DIR:-build}
SANITIZE_DIR=${KESTRIN_SANITIZE_DIR:-build-asan}
TSAN_DIR=${KESTRIN_TSAN_DIR:-build-tsan}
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
    xvfb xauth x11-utils xdotool imagemagick openbox desktop-file-utils util-linux
    jalv jackd2 calf-plugins swh-lv2 invada-studio-plugins-lv2
    libebur128-dev
    python3 python3-cairo python3-numpy
    clang libclang-rt-14-dev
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

# configure DIR [CMAKE ARGS...]
configure() {
    local dir=$1
    shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
}

# sanitizer_build DIR "CMAKE OPTIONS" "TARGETS" LABELS [CTEST ARGS...]: a sanitizer build
# with clang, optimised lightly with line tables for the reports, without the benchmarks
# and tools; builds TARGETS and runs the tests labelled LABELS.
sanitizer_build() {
    local dir=$1 options targets labels=$4
    read -r -a options <<<"$2"
    read -r -a targets <<<"$3"
    shift 4
    local flags="-O1 -gline-tables-only -DNDEBUG"
    CC=clang CXX=clang++ configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
        -DKESTRIN_BUILD_BENCH=OFF -DKESTRIN_BUILD_TOOLS=OFF \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags"
    cmake --build "$dir" --parallel "$JOBS" --target "${targets[@]}"
    ctest --test-dir "$dir" --output-on-failure -j "$JOBS" -L "$labels" "$@"
}

# AddressSanitizer and UBSan: the unit tests and the fuzz target.
sanitize() {
    sanitizer_build "$SANITIZE_DIR" "-DKESTRIN_SANITIZE=ON -DKESTRIN_FUZZ=ON" \
        "kit_tests kestrin_tests kestrin_state_fuzzer" 'unit|fuzz' "$@"
}

# ThreadSanitizer: the unit tests, and the bundle with the host tests that can run under
# it (see tests/cmake/lv2_host.cmake).
tsan() {
    sanitizer_build "$TSAN_DIR" "-DKESTRIN_SANITIZE_THREADS=ON" \
        "kit_tests kestrin_tests Kestrin_LV2 lv2_bundle_tests lv2_threads_tests" 'unit|host' "$@"
}

case "${1:-}" in
    run)
        setup
        configure "$BUILD_DIR"
        cmake --build "$BUILD_DIR" --parallel "$JOBS" --target Kestrin_Standalone Kestrin_LV2
        exec "$BUILD_DIR/Kestrin_artefacts/Release/Standalone/Kestrin"
        ;;
    test)
        setup
        configure "$BUILD_DIR"
        shift
        # KESTRIN_TARGETS="a b" builds only those targets (a test that runs the suite in
        # a fresh clone builds just what the tests it picks need).
        read -r -a targets <<<"${KESTRIN_TARGETS:-all}"
        cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
        ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
        ;;
    sanitize)
        setup
        shift
        sanitize "$@"
        ;;
    tsan)
        setup
        shift
        tsan "$@"
        ;;
    setup)
        setup
        ;;
    *)
        echo "usage: $0 run|test|sanitize|tsan|setup" >&2
        exit 2
        ;;
esac
