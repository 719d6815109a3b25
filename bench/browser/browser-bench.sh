#!/usr/bin/env bash
# The browser figures, each a ratio against the bare engine (vtl_bare_webkit)
# measured in the same run, the two sides' runs interleaved:
#   start         exec to the page's load event, a fresh home folder each run
#                 (so the runtime extracts its engine library every time)
#   mixed page    exec to the load event of a 20 MB page of 1,000 scripts,
#                 style sheets and images; files that did not arrive are counted
#   tiny images   exec to the load event of a page of 1,000 tiny images
#   calls         vtl.isRuntime() round trips per second vs a raw
#                 script-message echo: 10,000 one after another, in batches of
#                 500 at once, and 10,000 at once
#   memory        PSS summed over the program and every process below it, 2 s
#                 after the load event
# Each line shows the medians with the range of all runs in brackets.
# Run under a display, after building the linux preset; the runtime and engine
# library are the release copies users package:
#   scripts/test-env.sh bench/browser/browser-bench.sh [BUILD-DIR] [RUNS]
# VTL_BENCH_ONLY=calls measures the calls figures alone.
set -euo pipefail
build=$(cd "${1:-build/linux}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=/dev/null
source "$build/bench/browser-bench-programs.sh"   # VTL_RUNTIME VTL_PACK VTL_ENGINE VTL_BARE

work=$(mktemp -d -t vtl-browser-bench.XXXXXX)
trap 'pkill -f "^$work/" 2>/dev/null || true; rm -rf "$work"' EXIT

app=$work/app
mkdir -p "$app/a"
cp "$here/bench.html" "$app/index.html"
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>assets</title></head><body>'
    for i in $(seq -w 0 999); do
        cp "$here/../../examples/hello/img/badge.png" "$app/a/i$i.png"
        echo "<img src=\"a/i$i.png\" width=\"4\" height=\"4\">"
    done
    echo "<script>window.addEventListener('load', () => { document.title = 'DONE:at=' + Date.now(); });</script>"
    echo '</body></html>'
} >"$app/assets.html"
node "$here/make-mixed-page.mjs" "$app"
printf '[App]\nID=com.vantrel.bench\nName=Bench\nDirName=app\nDynamicAppTitle=1\nAllowInstances=1\n' >"$work/vtl.ini"
"$VTL_PACK" build "$app" --runtime "$VTL_RUNTIME" --loader "$VTL_ENGINE" --ini "$work/vtl.ini" \
    -o "$work/bench-app" >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Every program starts with a home and XDG folders of its own, as on a first
# start: no data folder, no engine caches.
fresh_home() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/data" "$home/cache" "$home/config"
    export HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
}

# The PSS of PID and all its descendants, in kB.
tree_pss() {
    local pids=("$1") i=0 child
    while [ $i -lt ${#pids[@]} ]; do
        for child in $(pgrep -P "${pids[$i]}" || true); do pids+=("$child"); done
        i=$((i + 1))
    done
    for i in "${pids[@]}"; do cat "/proc/$i/smaps_rollup" 2>/dev/null || true; done |
        awk '/^Pss:/ { sum += $2 } END { print sum }'
}

# runtime_run PAGE [memory]: starts the packaged app on PAGE and waits until
# its caption reads DONE..., or LOADED for memory. Prints the caption, or for
# memory the tree's PSS 2 s later; then ends the app. Timings come from the
# page itself, so the harness's half-second look at the captions costs the
# figures nothing.
runtime_run() {
    fresh_home
    local started pid window title="" result
    started=$(now_ms)
    "$work/bench-app" com.vantrel.bench "file:///$1" 2>/dev/null &
    pid=$!
    # xdotool's own --sync gives up when a window it looks at goes away
    # meanwhile, as the app's short-lived ones do.
    local deadline=$((SECONDS + 120))
    while [ -z "$title" ] && [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^(DONE|LOADED)' 2>/dev/null |
            head -n 1 || true)
        [ -z "$window" ] || title=$(xdotool getwindowname "$window" 2>/dev/null || true)
        [ -n "$title" ] || sleep 0.5
    done
    result=$title
    [ -n "$title" ] || echo "runtime: no title on $1" >&2
    if [ "${2:-}" = memory ] && [ "$title" = LOADED ]; then
        sleep 2
        result=$(tree_pss "$pid")
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "$result;started=$started"
}

# bare_run PAGE [memory]: the same for the bare engine, which prints each
# title on its standard output and ends by itself at DONE.
bare_run() {
    fresh_home
    local started line title="" result
    started=$(now_ms)
    coproc BARE { exec "$VTL_BARE" "file://$app/$1" 2>/dev/null; }
    local pid=$BARE_PID
    while IFS= read -r line <&"${BARE[0]}"; do
        if [[ $line == DONE* || $line == LOADED* ]]; then
            title=$line
            break
        fi
    done
    result=$title
    [ -n "$title" ] || echo "bare: no title on $1" >&2
    if [ "${2:-}" = memory ] && [ "$title" = LOADED ]; then
        sleep 2
        result=$(tree_pss "$pid")
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$result;started=$started"
}

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
# The time from the program's start to the page's load event.
load_ms() {
    local at
    at=$(field at <<<"$1")
    [ -z "$at" ] || echo $((at - $(field started <<<"$1")))
}

declare -A results
failed=0
# record KEY VALUE: a run that gave no value (its page never reported) is
# counted, not averaged.
record() {
    if [ -n "$2" ]; then results[$1]+="$2 "; else failed=$((failed + 1)); echo "no value for $1" >&2; fi
}
lost_files=0

only=${VTL_BENCH_ONLY:-}
for run in $(seq "$runs"); do
    for side in runtime bare; do
        # The side that goes first alternates from run to run.
        if [ $((run % 2)) -eq 0 ]; then side=$([ $side = runtime ] && echo bare || echo runtime); fi
        if [ "$only" = calls ]; then
            out=$(${side}_run "index.html?calls")
            for kind in sequential concurrent500 concurrent10000; do record "$kind.$side" "$(field "$kind" <<<"$out")"; done
            continue
        fi
        out=$(${side}_run "index.html?start")
        record "start.$side" "$(load_ms "$out")"
        out=$(${side}_run mixed.html)
        record "mixed.$side" "$(load_ms "$out")"
        lost_files=$((lost_files + $(field lost <<<"$out" | grep . || echo 0)))
        out=$(${side}_run assets.html)
        record "assets.$side" "$(load_ms "$out")"
        out=$(${side}_run "index.html?calls")
        for kind in sequential concurrent500 concurrent10000; do record "$kind.$side" "$(field "$kind" <<<"$out")"; done
        record "memory.$side" "$(${side}_run "index.html?memory" memory | sed 's/;.*//')"
    done
    echo "run $run of $runs done" >&2
done

# median [min-max] of the numbers on standard input.
summary() {
    tr ' ' '\n' | sed '/^$/d' | sort -n |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s [%s-%s]", m, v[1], v[NR] }'
}
report() {
    local name=$1 key=$2 goal=$3 runtime bare
    runtime=$(summary <<<"${results[$key.runtime]:-}")
    bare=$(summary <<<"${results[$key.bare]:-}")
    printf '%-30s runtime %-24s bare %-24s ratio %s   (goal %s)\n' "$name" "$runtime" "$bare" \
        "$(awk -v a="${runtime%% *}" -v b="${bare%% *}" 'BEGIN { printf "%.2f", a / b }')" "$goal"
}
size() { stat -c %s "$1" | awk '{ printf "%.0f KB", $1 / 1024 }'; }

echo "medians [range] of $runs interleaved runs; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "runtime $(size "$VTL_RUNTIME"), engine library $(size "$VTL_ENGINE"), packaged app $(size "$work/bench-app")"
if [ "$only" != calls ]; then
    report "start to load (ms)" start "<= 1.0"
    report "20 MB mixed page to load (ms)" mixed "<= 1.0"
    report "1,000 tiny images to load (ms)" assets "-"
fi
report "sequential calls per second" sequential ">= 1.0"
report "500 at once, calls per second" concurrent500 ">= 1.4"
report "10,000 at once, calls/second" concurrent10000 ">= 1.4"
[ "$only" = calls ] || report "PSS 2 s after load (kB)" memory "<= 1.02"
echo "files of the mixed page that did not arrive, all runs: $lost_files; runs that gave no value: $failed"
