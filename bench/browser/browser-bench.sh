#!/usr/bin/env bash
# The browser figures, each a ratio against the bare engine (vtl_bare_webkit)
# measured in the same run, the two sides' runs interleaved:
#   start         exec to the page's load event, a fresh home folder each run
#                 (so the runtime extracts its engine library every time)
#   mixed page    exec to the load event of a 20 MB page of 1,000 scripts,
#                 style sheets and images; files that did not arrive are counted
#   tiny images   exec to the load event of a page of 1,000 tiny images
#   calls         vtl.isRuntime() round trips per second vs a raw
#                 script-message echo that reads a call's JSON and answers the
#                 runtime's JSON answer: 10,000 one after another, in batches
#                 of 500 at once, and 10,000 at once; vtl.files.fileExists()
#                 10,000 one after another against the same echo; and the
#                 echo of a bare integer, the floor first compared with;
#                 and the JSON echo once more the runtime's way, through an
#                 isolated script world (vtl_bare_webkit --bridge-world),
#                 printed on a line of its own under the figure
#   memory        PSS summed over the program and every process below it, 2 s
#                 after the load event
#   media         a ~200 MB WebM video, from the archive of an app of its own
#                 and from disk for the bare engine (media.html): the first
#                 frame shown after a seek to its middle, and the growth of the
#                 tree's RSS (summed as for memory) from just before playback
#                 to the end of a few seconds of playing and five more seeks,
#                 at the end (medians of five readings) and at its highest
#                 (read every quarter second); then the same file read by
#                 fetch() in 1 MB Range requests the way a player reads it
#                 (media.html?ranges), for the runtime alone
# Each line shows the medians with the range of all runs in brackets. The
# sizes of the release copies come first, the Windows x64 runtime's among
# them when a win64 build folder sits beside BUILD-DIR.
# Run under a display, after building the linux preset; the runtime and engine
# library are the release copies users package:
#   scripts/test-env.sh bench/browser/browser-bench.sh [BUILD-DIR] [RUNS]
# VTL_BENCH_ONLY=media,calls (names from: start mixed assets calls memory
# media) measures only those figures. The media figures need GStreamer's tools
# and plugins: bash scripts/setup.sh bench
set -euo pipefail
build=$(cd "${1:-build/linux}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=/dev/null
source "$build/bench/browser-bench-programs.sh"   # VTL_RUNTIME VTL_PACK VTL_ENGINE VTL_BARE

figures=(start mixed assets calls memory media)
only=${VTL_BENCH_ONLY:-}
for name in ${only//,/ }; do
    if [[ " ${figures[*]} " != *" $name "* ]]; then
        echo "browser-bench: VTL_BENCH_ONLY names '$name'; the figures are: ${figures[*]}" >&2
        exit 2
    fi
done
selected() { [ -z "$only" ] || [[ ",$only," == *",$1,"* ]]; }

# Making the video (videotestsrc, vp8enc, webmmux) and playing it in WebKit
# (matroskademux, vp8dec) take GStreamer plugins that a build does not need.
media_missing=""
if selected media; then
    if ! command -v gst-launch-1.0 >/dev/null 2>&1 || ! command -v gst-inspect-1.0 >/dev/null 2>&1; then
        media_missing="gst-launch-1.0"
    else
        for element in videotestsrc vp8enc webmmux matroskademux vp8dec; do
            gst-inspect-1.0 --exists "$element" || media_missing+="${media_missing:+ }$element"
        done
    fi
    if [ -n "$media_missing" ]; then
        echo "browser-bench: the media figures need GStreamer ($media_missing missing):" \
            "run 'bash scripts/setup.sh bench'" >&2
        # Asked for by name, they are the point of the run; otherwise the
        # other figures are still worth having.
        [ -z "$only" ] || exit 1
    fi
fi
measure_media() { selected media && [ -z "$media_missing" ]; }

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

# The media app: media.html and a video made once for the whole invocation.
# Noise (pattern=snow) keeps the encoder at its target rate, so about 62 s at
# 26 Mbit/s make ~200 MB; a keyframe every second and the cues webmmux writes
# at the end make it seekable.
media=$work/media
if measure_media; then
    mkdir -p "$media"
    cp "$here/media.html" "$media/media.html"
    echo "making the ~200 MB test video" >&2
    gst-launch-1.0 -q videotestsrc pattern=snow num-buffers=1860 \
        ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! vp8enc deadline=1 cpu-used=8 threads=4 target-bitrate=26000000 end-usage=cbr \
        keyframe-max-dist=30 \
        ! webmmux ! filesink location="$media/media.webm" >/dev/null
    if [ "$(stat -c %s "$media/media.webm")" -lt $((150 * 1024 * 1024)) ]; then
        echo "browser-bench: the test video came out at $(stat -c %s "$media/media.webm") bytes, not ~200 MB" >&2
        exit 1
    fi
    "$VTL_PACK" build "$media" --runtime "$VTL_RUNTIME" --loader "$VTL_ENGINE" --ini "$work/vtl.ini" \
        -o "$work/media-app" >/dev/null
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Every program starts with a home and XDG folders of its own, as on a first
# start: no data folder, no engine caches.
fresh_home() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/data" "$home/cache" "$home/config"
    export HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
}

# tree_memory PID FIELD: FIELD of smaps_rollup (Pss, Rss) summed over PID
# and all its descendants, in kB.
tree_memory() {
    local pids=("$1") i=0 child
    while [ $i -lt ${#pids[@]} ]; do
        for child in $(pgrep -P "${pids[$i]}" || true); do pids+=("$child"); done
        i=$((i + 1))
    done
    for i in "${pids[@]}"; do cat "/proc/$i/smaps_rollup" 2>/dev/null || true; done |
        awk -v field="$2:" '$1 == field { sum += $2 } END { print sum }'
}
tree_pss() { tree_memory "$1" Pss; }
# A growth is read as RSS: PSS splits the engine's libraries with every other
# WebKit process on the machine, so it moves by tens of MB whenever one of
# them starts or ends.
tree_rss() { tree_memory "$1" Rss; }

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
# title on its standard output and ends by itself at DONE; bare_args are
# passed to it first.
bare_run() {
    fresh_home
    local started line title="" result
    started=$(now_ms)
    coproc BARE { exec "$VTL_BARE" ${bare_args:+"$bare_args"} "file://$app/$1" 2>/dev/null; }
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

# media_title SIDE PID TITLES: the media page's latest title that matters,
# or nothing yet.
media_title() {
    if [ "$1" = runtime ]; then
        local window
        window=$(xdotool search --all --onlyvisible --pid "$2" --name '^(READY|PLAYED|DONE)' 2>/dev/null |
            head -n 1 || true)
        [ -z "$window" ] || xdotool getwindowname "$window" 2>/dev/null || true
    else
        grep -E '^(READY|PLAYED|DONE)' "$3" 2>/dev/null | tail -n 1 || true
    fi
}

# settled_rss PID: the median of five readings of the tree's RSS a quarter
# second apart, starting a second from now, so that what a load or a seek
# had in flight has landed.
settled_rss() {
    local readings=() i
    sleep 1
    for i in 1 2 3 4 5; do
        readings+=("$(tree_rss "$1")")
        [ "$i" -eq 5 ] || sleep 0.25
    done
    printf '%s\n' "${readings[@]}" | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } NR == 5 { print v[3] }'
}

# media_run SIDE PAGE: plays PAGE (media.html or media.html?ranges) and prints
# its PLAYED title with the tree's settled RSS in kB while the page holds
# still before playing (before=) and after it (after=), and the highest
# reading in between (peak=); or the page's DONE:error title, or what the
# harness waited for in vain. Every wait is bounded.
media_run() {
    local side=$1 page=$2 pid titles title="" before="" after="" peak now
    fresh_home
    titles=$(mktemp "$work/titles.XXXXXX")
    if [ "$side" = runtime ]; then
        "$work/media-app" com.vantrel.bench "file:///$page" >"$titles" 2>/dev/null &
    else
        "$VTL_BARE" "file://$media/$page" >"$titles" 2>/dev/null &
    fi
    pid=$!
    local deadline=$((SECONDS + 120))
    while [[ $title != READY* && $title != DONE* ]] && [ $SECONDS -lt $deadline ] &&
        kill -0 "$pid" 2>/dev/null; do
        sleep 0.25
        title=$(media_title "$side" "$pid" "$titles")
    done
    if [[ $title == READY* ]]; then
        # The page holds still for 4 s after READY: time enough for the
        # readings, which end about 2 s after it (and half a second more
        # when the runtime's caption is seen late).
        before=$(settled_rss "$pid")
        peak=${before:-0}
        deadline=$((SECONDS + 300))
        while [[ $title != PLAYED* && $title != DONE* ]] && [ $SECONDS -lt $deadline ] &&
            kill -0 "$pid" 2>/dev/null; do
            now=$(tree_rss "$pid")
            [ "${now:-0}" -le "$peak" ] || peak=$now
            sleep 0.25
            title=$(media_title "$side" "$pid" "$titles")
        done
        # Paused at PLAYED, the page stays as it is until it is ended.
        [[ $title != PLAYED* ]] || after=$(settled_rss "$pid")
        if [[ $title == PLAYED* && -n $before && -n $after ]]; then
            [ "$after" -le "$peak" ] || peak=$after
            title+=";before=$before;after=$after;peak=$peak"
        fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    case $title in
    PLAYED*\;before=* | DONE*) echo "$title" ;;
    PLAYED*) echo "DONE:error=harness-lost-the-process;$title" ;;
    READY*) echo "DONE:error=harness-timeout-playing;$title" ;;
    *) echo "DONE:error=harness-timeout-loading" ;;
    esac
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
declare -A media_failures
# record_media FIGURE SIDE OUTPUT: the seek time and the memory growths of one
# media_run, or why it gave none.
record_media() {
    local figure=$1 side=$2 out=$3 key
    echo "$figure: $side: $out" >&2
    if [[ $out == PLAYED* ]]; then
        record "$figure.seek.$side" "$(field seek <<<"$out")"
        record "$figure.growth.$side" $(($(field after <<<"$out") - $(field before <<<"$out")))
        record "$figure.peak.$side" $(($(field peak <<<"$out") - $(field before <<<"$out")))
        [ "$figure" != media ] || media_frames=$(sed -n 's/.*frames=\([a-z]*\).*/\1/p' <<<"$out")
    else
        for key in seek growth peak; do record "$figure.$key.$side" ""; done
        media_failures[$figure.$side]+="${media_failures[$figure.$side]:+, }${out#DONE:}"
    fi
}

for run in $(seq "$runs"); do
    for side in runtime bare; do
        # The side that goes first alternates from run to run.
        if [ $((run % 2)) -eq 0 ]; then side=$([ $side = runtime ] && echo bare || echo runtime); fi
        if selected start; then
            out=$(${side}_run "index.html?start")
            record "start.$side" "$(load_ms "$out")"
        fi
        if selected mixed; then
            out=$(${side}_run mixed.html)
            record "mixed.$side" "$(load_ms "$out")"
            lost_files=$((lost_files + $(field lost <<<"$out" | grep . || echo 0)))
        fi
        if selected assets; then
            out=$(${side}_run assets.html)
            record "assets.$side" "$(load_ms "$out")"
        fi
        if selected calls; then
            out=$(${side}_run "index.html?calls")
            for kind in sequential concurrent500 concurrent10000; do record "$kind.$side" "$(field "$kind" <<<"$out")"; done
            # fileExists is set against the same JSON echo as isRuntime; the
            # integer echo is the floor the figures were first compared with.
            if [ "$side" = runtime ]; then
                record fileExists.runtime "$(field fileExists <<<"$out")"
                record integerEcho.runtime "$(field sequential <<<"$out")"
            else
                record fileExists.bare "$(field sequential <<<"$out")"
                record integerEcho.bare "$(field integerEcho <<<"$out")"
                out=$(bare_args=--bridge-world bare_run "index.html?calls")
                for kind in sequential concurrent500 concurrent10000; do record "$kind.bridge" "$(field "$kind" <<<"$out")"; done
                record fileExists.bridge "$(field sequential <<<"$out")"
            fi
        fi
        if selected memory; then
            record "memory.$side" "$(${side}_run "index.html?memory" memory | sed 's/;.*//')"
        fi
        if measure_media; then
            record_media media "$side" "$(media_run "$side" media.html)"
            # Only the runtime answers Range requests from a page: fetch()
            # of a file:// address brings the whole file.
            [ "$side" = bare ] || record_media ranges "$side" "$(media_run "$side" "media.html?ranges")"
        fi
    done
    echo "run $run of $runs done" >&2
done

# median [min-max] of the numbers on standard input.
summary() {
    tr ' ' '\n' | sed '/^$/d' | sort -n |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s [%s-%s]", m, v[1], v[NR] }'
}
# report NAME KEY GOAL [difference]: the medians side by side with their
# ratio, or with runtime minus bare for a figure whose goal is what the
# runtime adds to the engine's own.
report() {
    local name=$1 key=$2 goal=$3 compare=${4:-ratio} runtime="no value" bare="no value" against=-
    [ -z "${results[$key.runtime]:-}" ] || runtime=$(summary <<<"${results[$key.runtime]}")
    [ -z "${results[$key.bare]:-}" ] || bare=$(summary <<<"${results[$key.bare]}")
    if [ -n "${results[$key.runtime]:-}" ] && [ -n "${results[$key.bare]:-}" ]; then
        against=$(awk -v a="${runtime%% *}" -v b="${bare%% *}" -v how="$compare" 'BEGIN {
            if (how == "difference") print a - b; else if (b == 0) print "-"; else printf "%.2f", a / b }')
    fi
    printf '%-30s runtime %-24s bare %-24s %s %s   (goal %s)\n' "$name" "$runtime" "$bare" "$compare" \
        "$against" "$goal"
    # The bare echo through an isolated world, when it was measured, beside
    # the same runtime figure.
    if [ -n "${results[$key.bridge]:-}" ]; then
        bare=$(summary <<<"${results[$key.bridge]}")
        against=$(awk -v a="${runtime%% *}" -v b="${bare%% *}" 'BEGIN {
            if (a == "no" || b == 0) print "-"; else printf "%.2f", a / b }')
        printf '%-30s %-32s bare %-24s %s %s\n' "  through an isolated world" "" "$bare" ratio "$against"
    fi
}
size() { stat -c %s "$1" | awk '{ printf "%.0f KB", $1 / 1024 }'; }

echo "medians [range] of $runs interleaved runs; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "runtime $(size "$VTL_RUNTIME"), engine library $(size "$VTL_ENGINE"), packaged app $(size "$work/bench-app")"
# The Windows x64 runtime too, when a win64 build folder sits beside this one.
windows_runtime=$(dirname "$build")/win64/release/VantrelRuntime.exe
if [ -f "$windows_runtime" ]; then
    echo "Windows x64 runtime $(size "$windows_runtime")   (goal <= 1.5 MB, 1536 KB)"
fi
if selected start; then report "start to load (ms)" start "<= 1.0"; fi
if selected mixed; then report "20 MB mixed page to load (ms)" mixed "<= 1.0"; fi
if selected assets; then report "1,000 tiny images to load (ms)" assets "-"; fi
if selected calls; then
    report "sequential calls per second" sequential ">= 1.0"
    report "sequential fileExists/second" fileExists ">= 1.0"
    report "  vs the integer echo" integerEcho "-"
    report "500 at once, calls per second" concurrent500 ">= 1.4"
    report "10,000 at once, calls/second" concurrent10000 ">= 1.4"
fi
if selected memory; then report "PSS 2 s after load (kB)" memory "<= 1.02"; fi
if measure_media; then
    echo "media: $(size "$media/media.webm") WebM (VP8, 640x360), first frame after a seek by ${media_frames:-?}"
    report "media seek to middle (ms)" media.seek "<= 1.1"
    # The difference is what the runtime adds to the engine's own growth.
    report "media memory, RSS growth (kB)" media.growth "runtime < 16384" difference
    report "media memory, RSS peak (kB)" media.peak "-" difference
    echo "media read by fetch() in 1 MB Range requests, runtime only (fetch of file:// brings the whole file):"
    report "range read at middle (ms)" ranges.seek "-"
    report "range reads, RSS growth (kB)" ranges.growth "runtime < 16384"
    report "range reads, RSS peak (kB)" ranges.peak "-"
    for key in media.runtime media.bare ranges.runtime; do
        [ -z "${media_failures[$key]:-}" ] ||
            echo "$key: the page could not read the file: ${media_failures[$key]}"
    done
elif selected media; then
    echo "media: not measured, GStreamer is missing ($media_missing): run 'bash scripts/setup.sh bench'"
fi
if selected mixed; then
    echo "files of the mixed page that did not arrive, all runs: $lost_files; runs that gave no value: $failed"
else
    echo "runs that gave no value: $failed"
fi
