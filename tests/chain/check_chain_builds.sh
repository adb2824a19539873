#!/usr/bin/env bash
# The signal chain's instruction-set builds in the machine code of the plug-in's
# shared-code archive (argument 1): the AVX-512 build uses what only AVX-512 has (the
# 512-bit registers, the upper sixteen vector registers or the mask registers; clang
# under the sanitizers vectorises it 256 bits wide), the AVX2 build 256-bit registers and
# the portable build neither, and no function is defined
# out of line under one name in two builds' objects, where the linker would keep one
# copy, compiled for one instruction set, for all three.
set -euo pipefail
archive=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
for build in Portable Avx2 Avx512; do
    ar p "$archive" "SignalChain$build.cpp.o" > "$work/$build.o"
    objdump -d --no-show-raw-insn "$work/$build.o" > "$work/$build.s"
    # Defined functions with external (also vague, weak) linkage.
    nm --defined-only "$work/$build.o" | awk '$2 == "T" || $2 == "W" { print $3 }' | sort -u > "$work/$build.symbols"
done

count() { grep -c -E "$1" "$2" || true; }
zmm=$(count '%zmm' "$work/Avx512.s")
evex=$(count '%zmm|%[xy]mm(1[6-9]|2[0-9]|3[01])|%k[1-7]' "$work/Avx512.s")
ymm=$(count '%ymm' "$work/Avx2.s")
wide=$(count '%[yz]mm' "$work/Portable.s")
echo "AVX-512 build: $evex instructions only AVX-512 has, $zmm of them on zmm; AVX2 build: $ymm on ymm; portable build: $wide on ymm or zmm"
[ "$evex" -gt 0 ] || { echo "the AVX-512 build has no AVX-512 instruction"; fail=1; }
[ "$ymm" -gt 0 ] || { echo "the AVX2 build has no 256-bit instruction"; fail=1; }
[ "$wide" -eq 0 ] || { echo "the portable build uses AVX registers"; fail=1; }

shared=$(sort "$work"/*.symbols | uniq -d)
if [ -n "$shared" ]; then
    echo "defined in more than one build's object:"
    echo "$shared" | c++filt
    fail=1
fi
exit $fail
