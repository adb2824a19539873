#!/usr/bin/env bash
# The instruction-set builds in the machine code of the plug-in's shared-code archive
# (argument 1), the signal chain's and the face's resampling's. The chain's AVX-512 build
# uses what only AVX-512 has (the 512-bit registers, the upper sixteen vector registers or
# the mask registers; clang under the sanitizers vectorises it 256 bits wide); each AVX2
# build uses 256-bit registers; the portable builds, and the face's code that picks its
# build, use neither. No function is defined out of line under one name in two builds'
# objects, nor in a wide build's object with vague linkage and in any other object of the
# archive, where the linker would keep one copy, compiled for one instruction set, for all.
set -euo pipefail
archive=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
for object in SignalChainPortable SignalChainAvx2 SignalChainAvx512 FaceResample FaceResamplePortable FaceResampleAvx2; do
    ar p "$archive" "$object.cpp.o" > "$work/$object.o"
    objdump -d --no-show-raw-insn "$work/$object.o" > "$work/$object.s"
    # Defined functions with external (also vague, weak) linkage.
    nm --defined-only "$work/$object.o" | awk '$2 == "T" || $2 == "W" { print $3 }' | sort -u > "$work/$object.symbols"
done

count() { grep -c -E "$1" "$work/$2.s" || true; }
zmm=$(count '%zmm' SignalChainAvx512)
evex=$(count '%zmm|%[xy]mm(1[6-9]|2[0-9]|3[01])|%k[1-7]' SignalChainAvx512)
echo "chain: AVX-512 build: $evex instructions only AVX-512 has, $zmm of them on zmm"
[ "$evex" -gt 0 ] || { echo "the chain's AVX-512 build has no AVX-512 instruction"; fail=1; }
for object in SignalChainAvx2 FaceResampleAvx2; do
    ymm=$(count '%ymm' $object)
    echo "$object: $ymm instructions on ymm"
    [ "$ymm" -gt 0 ] || { echo "$object has no 256-bit instruction"; fail=1; }
done
for object in SignalChainPortable FaceResample FaceResamplePortable; do
    wide=$(count '%[yz]mm' $object)
    echo "$object: $wide instructions on ymm or zmm"
    [ "$wide" -eq 0 ] || { echo "$object uses AVX registers"; fail=1; }
done

for group in SignalChain FaceResample; do
    shared=$(sort "$work/$group"*.symbols | uniq -d)
    if [ -n "$shared" ]; then
        echo "defined in more than one of the $group objects:"
        echo "$shared" | c++filt
        fail=1
    fi
done
# Vague-linkage functions of the wide builds that other objects define too.
nm -A --defined-only "$archive" | sed -E -n 's/^.*:([^:]+\.o):[0-9a-f]+ ([TW]) (.*)$/\1 \2 \3/p' > "$work/all.symbols"
for object in SignalChainAvx2 SignalChainAvx512 FaceResampleAvx2; do
    awk -v o="$object.cpp.o" '$1 == o && $2 == "W" { print $3 }' "$work/all.symbols" | sort -u > "$work/$object.vague"
    awk -v o="$object.cpp.o" '$1 != o { print $3 }' "$work/all.symbols" | sort -u > "$work/$object.others"
    clash=$(comm -12 "$work/$object.vague" "$work/$object.others")
    if [ -n "$clash" ]; then
        echo "$object defines with vague linkage what other objects define too:"
        echo "$clash" | c++filt
        fail=1
    fi
done
exit $fail
