#!/usr/bin/env bash
# A short fuzzing run of state restore, bounded by its count of inputs and seeded, from
# the committed seed states; new inputs go to a fresh folder in the build tree. Inputs
# may grow past the largest state the engine accepts (text under 16384 bytes, 9 more for
# the envelope), so states at and beyond the limit are in reach.
# usage: fuzz_run.sh <fuzzer> <seed folder> <dictionary> <work folder> <runs>
set -euo pipefail
fuzzer=$1 seeds=$2 dict=$3 work=$4 runs=$5
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -runs="$runs" -seed=1 -max_len=20000 -timeout=10 -print_final_stats=1 -dict="$dict" corpus "$seeds"
