#!/usr/bin/env bash
# The browser figures, each a ratio against the bare engine (vtl_bare_webkit)
# measured in the same run:
#   start    exec to the first page loaded and the program ended
#   calls    vtl.isRuntime() round trips per second, sequential and concurrent,
#            vs a raw script-message echo
#   assets   a page of 1,000 images: time to its load event
# Run under a display, after building the linux preset:
#   scripts/test-env.sh bench/browser/browser-bench.sh [BUILD-DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build/linux}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=/dev/null
source "$build/bench/browser-bench-programs.sh"   # VTL_RUNTIME VTL_PACK VTL_ENGINE VTL_BARE

work=$(mktemp -d -t vtl-browser-bench.XXXXXX)
trap 'pkill -f "^$work/" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/xdg/data XDG_CACHE_HOME=$work/xdg/cache XDG_CONFIG_HOME=$work/xdg/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"

app=$work/app
mkdir -p "$app/a"
cp "$here/bench.html" "$app/index.html"
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>assets</title></head><body>'
    for i in $(seq -w 0 999); do
        cp "$here/../../examples/hello/img/badge.png" "$app/a/i$i.png"
        echo "<img src=\"a/i$i.png\" width=\"4\" height=\"4\">"
    done
    echo "<script>window.addEventListener('load', () => { document.title = 'DONE:ms=' + performance.now().toFixed(1); });</script>"
    echo '</body></html>'
} >"$app/assets.html"
printf '[App]\nID=com.vantrel.bench\nName=Bench\nDirName=app\nDynamicAppTitle=1\nAllowInstances=1\n' >"$work/vtl.ini"
"$VTL_PACK" build "$app" --runtime "$VTL_RUNTIME" --loader "$VTL_ENGINE" --ini "$work/vtl.ini" \
    -o "$work/bench-app" >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# runtime_title PAGE: runs the packaged app on PAGE until its caption starts
# with DONE, prints the caption, ends the app. The caption is followed by X
# events, not by polling: a poller would take CPU from the app it measures,
# which the bare engine (printing its titles) does not pay.
runtime_title() {
    "$work/bench-app" com.vantrel.bench "file:///$1" 2>/dev/null &
    local pid=$! window line title=""
    window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
        # xprop ends with the window, once the app is ended below.
        while IFS= read -r line; do
            if [[ $line =~ ^_NET_WM_NAME\(UTF8_STRING\)\ =\ \"(DONE.*)\"$ ]]; then
                title=${BASH_REMATCH[1]}
                break
            fi
        done < <(timeout 60 xprop -spy -id "$window" _NET_WM_NAME 2>/dev/null)
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "$title"
}
bare_title() { "$VTL_BARE" "file://$app/$1" 2>/dev/null | grep '^DONE' | tail -n 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -a start_runtime start_bare seq_runtime seq_bare conc_runtime conc_bare assets_runtime assets_bare
for run in $(seq "$runs"); do
    t=$(now_ms); "$work/bench-app" com.vantrel.bench "file:///index.html?start" 2>/dev/null; start_runtime+=($(($(now_ms) - t)))
    t=$(now_ms); bare_title "index.html?start" >/dev/null; start_bare+=($(($(now_ms) - t)))
    title=$(runtime_title "index.html?calls"); seq_runtime+=("$(field sequential <<<"$title")"); conc_runtime+=("$(field concurrent <<<"$title")")
    title=$(bare_title "index.html?calls"); seq_bare+=("$(field sequential <<<"$title")"); conc_bare+=("$(field concurrent <<<"$title")")
    assets_runtime+=("$(runtime_title assets.html | field ms)")
    assets_bare+=("$(bare_title assets.html | field ms)")
    echo "run $run done" >&2
done

report() {
    local name=$1 goal=$2 runtime bare
    runtime=$(printf '%s\n' "${@:3:$runs}" | median)
    bare=$(printf '%s\n' "${@:$((3 + runs))}" | median)
    printf '%-32s runtime %10s   bare %10s   ratio %s   (goal %s)\n' "$name" "$runtime" "$bare" "$(ratio "$runtime" "$bare")" "$goal"
}
echo "medians of $runs runs"
report "start to first page (ms)" "<= 1.05" "${start_runtime[@]}" "${start_bare[@]}"
report "sequential calls per second" ">= 0.9" "${seq_runtime[@]}" "${seq_bare[@]}"
report "concurrent calls per second" ">= 0.9" "${conc_runtime[@]}" "${conc_bare[@]}"
report "1,000-asset page load (ms)" "<= 1.1" "${assets_runtime[@]}" "${assets_bare[@]}"
