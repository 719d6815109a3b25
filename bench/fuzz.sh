#!/usr/bin/env bash
# bench/fuzz.sh BUILD_DIR SECONDS [TARGET...]: runs the libFuzzer targets of a
# `fuzz` preset build, each for SECONDS or until VTL_FUZZ_RUNS inputs (when
# set) have run, whichever comes first, and prints each one's final
# statistics (executions, speed, coverage). New inputs go to a temporary
# folder; a crash leaves its input (crash-*) in the checkout's top folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2
declare -A corpus=(
    [vtl_fuzz_zip_archive]=zip [vtl_fuzz_appended_archive]=image
    [vtl_fuzz_settings]=settings [vtl_fuzz_call_message]=call
    [vtl_fuzz_menu_items]=menu
    [vtl_fuzz_icon_file]=icon [vtl_fuzz_pe_resources]=resources
    [vtl_fuzz_page_request]=page [vtl_fuzz_extraction_plan]=zip
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${!corpus[@]}")
for target in "${targets[@]}"; do
    echo "=== $target for $seconds s${VTL_FUZZ_RUNS:+ or $VTL_FUZZ_RUNS runs}"
    tests/fuzz/run-fuzzer.sh "$PWD/$build/tests/fuzz/$target" "$PWD/tests/fuzz/corpus/${corpus[$target]}" \
        "${VTL_FUZZ_RUNS:--1}" "$seconds" 2>&1 | grep -E '^stat::|ERROR|SUMMARY|Test unit written'
done
