#!/usr/bin/env bash
# Runs ctest for the given (built) presets inside scripts/test-env.sh and
# prints "N passed, N failed"; VTL_BUILD_FAILURES counts as failed.
set -uo pipefail
cd "$(dirname "$0")/.."
logs=build/logs
passed=0
failed=${VTL_BUILD_FAILURES:-0}

for preset in "$@"; do
    log="$logs/$preset.test.log"
    echo "=== ctest $preset"
    ctest --preset "$preset" -j "$(nproc)" --output-on-failure >"$log" 2>&1
    summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$summary" ]; then
        echo "ctest $preset: no summary"
        tail -n 40 "$log"
        failed=$((failed + 1))
        continue
    fi
    echo "ctest $preset: $summary"
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    fail=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    passed=$((passed + total - fail))
    failed=$((failed + fail))
    if [ "$fail" -gt 0 ]; then
        sed -n '/The following tests FAILED/,$p' "$log"
        grep -A 60 -E '\*\*\*(Failed|Exception)|Timeout' "$log" | head -n 300
        # End-to-end cases drive real windows through a shared X server or
        # Wine, where timing varies with the load: one that fails runs once
        # more, and one that then passes is named as flaky. Other tests get
        # no second run.
        rerun_log="$logs/$preset.rerun.log"
        ctest --preset "$preset" --rerun-failed -L '^e2e$' --output-on-failure >"$rerun_log" 2>&1
        flaky=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$rerun_log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/')
        if [ -n "$flaky" ]; then
            echo "flaky in $preset (failed, then passed when run again): ${flaky//$'\n'/ }"
            count=$(wc -l <<<"$flaky")
            passed=$((passed + count))
            failed=$((failed - count))
        fi
    fi
done

[ -n "${VTL_START:-}" ] && echo "took $(( $(date +%s) - VTL_START )) s in all"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
