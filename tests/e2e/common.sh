# Helpers of the Linux end-to-end scripts, sourced after `set -euo pipefail`.
# A case runs its programs from its own work folder; windows are looked up
# only among the processes run from there, so a window of an earlier case
# that the X server has not destroyed yet is never taken for this case's.

# e2e_begin NAME: makes $work, removed at exit with every process run from it,
# and gives the case XDG folders of its own there, so the data folders,
# settings, registry and single-instance locks of other cases never meet it.
e2e_begin() {
    work=$(mktemp -d -t "vtl-e2e-$1.XXXXXX")
    trap e2e_end EXIT
    export XDG_DATA_HOME=$work/xdg/data XDG_CACHE_HOME=$work/xdg/cache XDG_CONFIG_HOME=$work/xdg/config
    export XDG_RUNTIME_DIR=$work/xdg/runtime
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

e2e_end() {
    local i
    # pkill also finds the instances an app started by itself.
    pkill -f "^$work/" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        pgrep -f "^$work/" >/dev/null || break
        sleep 0.1
    done
    pkill -KILL -f "^$work/" 2>/dev/null || true
    # The engine's own processes outlive the app by a moment and may still
    # be writing their caches into the work folder.
    for ((i = 0; i < 50; i++)); do
        rm -rf "$work" 2>/dev/null && return 0
        sleep 0.1
    done
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.stderr; do
        [ -f "$log" ] && { echo "--- $log"; tail -n 60 "$log"; } >&2
    done
    exit 1
}

# start NAME [arguments...]: runs $work/packaged in the background, its
# output in $work/NAME.stderr and .stdout; $last_pid is its process.
start() {
    local name=$1
    shift
    "$work/packaged" "$@" 2>"$work/$name.stderr" >"$work/$name.stdout" &
    last_pid=$!
}

# ours WINDOW: the window belongs to a process run from the work folder.
ours() {
    local pid command
    pid=$(xdotool getwindowpid "$1" 2>/dev/null) || return 1
    command=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -n 1) || return 1
    [[ $command == "$work/"* ]]
}

# find_windows PATTERN: the ids of our visible windows whose names match the
# extended regular expression; fails when there is none.
find_windows() {
    local id found=1
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        ours "$id" && { echo "$id"; found=0; }
    done
    return $found
}

find_window() {
    local ids
    ids=$(find_windows "$1") || return 1
    echo "${ids%%$'\n'*}"
}

# wait_window PATTERN [SECONDS]: find_window, waiting for it to show.
wait_window() {
    local seconds=${2:-30} i
    for ((i = 0; i < seconds * 10; i++)); do
        find_window "$1" && return 0
        sleep 0.1
    done
    return 1
}

window_name() { xdotool getwindowname "$1" 2>/dev/null || fail "window $1 is gone"; }

# expect_exit PID [SECONDS]: waits for the process and demands exit code 0.
expect_exit() {
    local pid=$1 limit=$((${2:-20} * 10)) status=0 i
    for ((i = 0; i < limit; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "process $pid still runs after ${2:-20} s"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit code $status"
}

close_box() { "$VTL_CLOSE_WINDOW" "$1"; }

# outer_geometry WINDOW: "LEFT TOP WIDTH HEIGHT" of the window with the frame
# the window manager draws around it (_NET_FRAME_EXTENTS).
outer_geometry() {
    local x= y= w= h= left=0 right=0 top=0 bottom=0 extents
    eval "$(xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/x=\1/p
        s/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/y=\1/p; s/^ *Width: *\([0-9]*\)$/w=\1/p
        s/^ *Height: *\([0-9]*\)$/h=\1/p')"
    [ -n "$w" ] || fail "window $1 is gone"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= *//p' | tr -d ',')
    [ -z "$extents" ] || read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# net_states WINDOW: the window's _NET_WM_STATE atoms, one a line.
net_states() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^.*= *//p' | tr -d ' ' | tr ',' '\n'; }
