#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS RUNS [SECONDS]: runs a libFuzzer target over the
# seed corpus, then RUNS further inputs (-1: no limit), stopping after SECONDS
# when given. New inputs go to a temporary folder, never into the tree's
# corpus; an input that fails is kept in the folder this was started from.
set -euo pipefail
fuzzer=$1 corpus=$2 runs=$3 seconds=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limits=(-runs="$runs")
[ -n "$seconds" ] && limits+=(-max_total_time="$seconds")
artifacts=$PWD
cd "$work"
"$fuzzer" "${limits[@]}" -seed=1 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$corpus"
