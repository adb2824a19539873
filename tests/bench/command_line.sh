#!/usr/bin/env bash
# Runs a benchmark program and checks how it answers its command line: "accepted" means
# exit code 0, "refused" an exit code of its own (not 0 and not a signal), "usage" exit
# code 2; either way its output must match every pattern (extended regular expressions,
# one line each).
# usage: command_line.sh accepted|refused|usage PATTERN... -- PROGRAM [ARGS...]
set -uo pipefail
outcome=$1
shift
patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    patterns+=("$1")
    shift
done
[ $# -ge 2 ] || { echo "usage: $0 accepted|refused|usage PATTERN... -- PROGRAM [ARGS...]"; exit 2; }
shift

output=$("$@" 2>&1)
rc=$?
echo "$output"
echo "exit code $rc"
case $outcome in
    accepted) [ "$rc" -eq 0 ] || { echo "FAIL: not accepted"; exit 1; } ;;
    refused) [ "$rc" -ne 0 ] && [ "$rc" -lt 128 ] || { echo "FAIL: not refused with an exit code of its own"; exit 1; } ;;
    usage) [ "$rc" -eq 2 ] || { echo "FAIL: not refused with the usage's exit code 2"; exit 1; } ;;
    *) echo "unknown outcome $outcome"; exit 2 ;;
esac
for p in "${patterns[@]}"; do
    grep -qE -- "$p" <<<"$output" || { echo "FAIL: no line matches: $p"; exit 1; }
done
