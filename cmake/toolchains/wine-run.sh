#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest:
#   wine-run.sh WINE64 PROGRAM ARGS...
# Wine starts its desktop process on demand, from whichever program first
# needs it, and that process inherits the program's outputs and outlives it.
# Given CTest's pipes, it would make CTest wait for the desktop to close (a
# minute and more) before it sees the test end. The program writes to files
# instead, shown once it has ended.
set -uo pipefail
wine=$1
shift
out=$(mktemp -t vtl-wine-out.XXXXXX)
err=$(mktemp -t vtl-wine-err.XXXXXX)
trap 'rm -f "$out" "$err"' EXIT
status=0
"$wine" "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit "$status"
