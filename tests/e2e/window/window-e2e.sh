#!/usr/bin/env bash
# End-to-end cases of the main window on Linux: a packaged probe app under
# the real WebKitGTK engine. The probe page reports what it saw through its
# document title, which the window caption follows.
#   window-e2e.sh CASE
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE, VTL_CLOSE_WINDOW, VTL_FONT. Needs a display and a
# session bus (scripts/test-env.sh).
set -euo pipefail

case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin window

export LANG=C.UTF-8

app_id=com.example.window

# pack [KEY=VALUE...]: the probe app packaged at $work/packaged, with the
# settings of the app folder where the given keys replace theirs (the first
# of two equal keys would win).
pack() {
    cp -r "$here/app" "$work/app"
    mkdir -p "$work/app/fonts"
    cp "$VTL_FONT" "$work/app/fonts/probe.ttf"
    local pair
    cp "$here/app/vtl.ini" "$work/vtl.ini"
    for pair in "$@"; do
        sed -i "/^${pair%%=*}=/d" "$work/vtl.ini"
        echo "$pair" >>"$work/vtl.ini"
    done
    "$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$work/vtl.ini" \
        --loader "$VTL_ENGINE" ${webviewjs:+--webviewjs "$webviewjs"} ${icon:+--icon "$icon"} \
        >"$work/vtlpack.log" 2>&1 ||
        fail "vtlpack: $(cat "$work/vtlpack.log")"
    # A file beside the executable, not in the archive.
    mkdir -p "$work/data"
    printf '{"beside":true}' >"$work/data/beside.json"
}

# red_icon FILE: a 16 by 16 icon file of one colour, opaque red.
red_icon() {
    {
        printf '\0\0\1\0\1\0' # reserved, type icon, one image
        printf '\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x16\0\0\0' # 16x16, 32 bits, 1128 bytes at 22
        printf '\x28\0\0\0\x10\0\0\0\x20\0\0\0\1\0\x20\0' # header, height doubled for the mask
        printf '\0%.0s' {1..24}
        printf '\0\0\xff\xff%.0s' {1..256} # BGRA
        printf '\0%.0s' {1..64} # the AND mask
    } >"$1"
}

probe_results='E2E:{"jsType":"application/javascript; charset=utf-8","upperJsType":"application/javascript; charset=utf-8","htmlType":"text/html; charset=utf-8","blankName":"blank in name","beside":"{\"beside\":true}","css":"rgb(1, 2, 3)","image":"2x3","font":true,"hello":"2023.2","isRuntime":true,"backToBack":["2023.2",true],"manyAtOnce":{"wrong":0,"heardOnce":600,"heardMore":0},"unanswered":{"heard":[],"after":true}}'

# wait_caption WINDOW TEXT: the window's caption becomes exactly TEXT.
wait_caption() {
    local i
    for ((i = 0; i < 300; i++)); do
        [ "$(window_name "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "caption '$(window_name "$1")', expected '$2'"
}

# until_true SECONDS COMMAND...: the command succeeds within the time.
until_true() {
    local limit=$(($1 * 10)) i
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

has_state() { net_states "$1" | grep -qx "$2"; }
lacks_state() { ! has_state "$@"; }
maximized() { has_state "$1" _NET_WM_STATE_MAXIMIZED_VERT && has_state "$1" _NET_WM_STATE_MAXIMIZED_HORZ; }
not_maximized() { lacks_state "$1" _NET_WM_STATE_MAXIMIZED_VERT && lacks_state "$1" _NET_WM_STATE_MAXIMIZED_HORZ; }
iconic() { has_state "$1" _NET_WM_STATE_HIDDEN && xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
shown() { lacks_state "$1" _NET_WM_STATE_HIDDEN && xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
undecorated() { xprop -id "$1" _MOTIF_WM_HINTS | grep -q '0x2, 0x0, 0x0'; }
decorated() { ! undecorated "$1" && [ "$(xprop -id "$1" _NET_FRAME_EXTENTS)" != "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ]; }
shown_normal() { shown "$1" && not_maximized "$1"; }
outer_is() { [ "$(outer_geometry "$1")" = "$2" ]; }
# Full screen covers the whole monitor, panels included: the window manager's
# full-screen state, which openbox gives in place of the maximized one.
full_screen() { has_state "$1" _NET_WM_STATE_FULLSCREEN && undecorated "$1" && outer_is "$1" "$2"; }
windowed() { not_maximized "$1" && lacks_state "$1" _NET_WM_STATE_FULLSCREEN && decorated "$1"; }

# step WINDOW NAME CHECK...: waits for the page to name the step, checks
# what the window manager shows within three seconds, lets the page go on.
step() {
    local window=$1 name=$2
    shift 2
    wait_caption "$window" "STEP:$name"
    until_true 3 "$1" "$window" "${@:2}" ||
        fail "step $name: $* does not hold: $(outer_geometry "$window")" \
            "$(xprop -id "$window" _NET_WM_STATE _MOTIF_WM_HINTS _NET_FRAME_EXTENTS WM_STATE | tr '\n' ' ')"
    touch "$work/data/ack-$name"
}

case $case_name in
serves-and-answers)
    pack
    start app
    window=$(wait_window '^E2E:') || fail "the probe page never reported"
    actual=$(window_name "$window")
    [ "$actual" = "$probe_results" ] || fail "probe results
expected: $probe_results
actual:   $actual"
    # Everything the runtime and the engine wrote in the data folder is the
    # user's alone, the page's storage included.
    data=$XDG_DATA_HOME/$app_id
    for ((i = 0; i < 200; i++)); do
        compgen -G "$data/Linux/WebKit/data/localstorage/*.localstorage" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$data/Linux/WebKit/data/localstorage/*.localstorage" >/dev/null ||
        fail "the engine wrote no storage: $(find "$data" -printf '%m %p\n')"
    open_to_others=$(find "$data" \( \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) \) \
        -printf '%m %p\n')
    [ -z "$open_to_others" ] || fail "files of the data folder open to others:
$open_to_others"
    ;;
default-geometry)
    # The app's own icon, from its archive, on its window.
    icon=$work/red.ico
    red_icon "$icon"
    pack
    start app
    window=$(wait_window '^E2E:') || fail "no window"
    # Width, height and the first two pixels: 48 by 48, opaque red 0xFFFF0000.
    icon_start=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0, $1, $2, $3' _NET_WM_ICON)
    [ "$icon_start" = "_NET_WM_ICON = 48, 48, 4294901760, 4294901760" ] ||
        fail "the window lacks the app's icon: $icon_start"
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    # The outer window, frame included, is the size given; the window
    # manager may need a moment to settle it.
    for ((i = 0; i < 100; i++)); do
        read -r X Y WIDTH HEIGHT <<<"$(outer_geometry "$window")"
        [ "$WIDTH $HEIGHT" = "800 600" ] && break
        sleep 0.1
    done
    [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "outer size ${WIDTH}x${HEIGHT}, expected 800x600"
    [ "$X" = $(((screen_width - 800) / 2)) ] && [ "$Y" = $(((screen_height - 600) / 2)) ] ||
        fail "outer position $X,$Y is not centred on ${screen_width}x${screen_height}"
    xprop -id "$window" _MOTIF_WM_HINTS | grep -q "not found\|, 0x1, " ||
        fail "the window does not keep its border: $(xprop -id "$window" _MOTIF_WM_HINTS)"
    ;;
full-screen-style)
    pack "WindowStyle=1" "WindowBorder=1" "WindowState=0"
    start app
    window=$(wait_window '^E2E:') || fail "no window"
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    until_true 3 full_screen "$window" "0 0 $screen_width $screen_height" ||
        fail "not full screen: $(outer_geometry "$window")" \
            "$(xprop -id "$window" _NET_WM_STATE _MOTIF_WM_HINTS | tr '\n' ' ')"
    ;;
close-with-default-handler)
    pack
    start app
    window=$(wait_window '^E2E:') || fail "no window"
    close_box "$window"
    expect_exit "$last_pid" 10
    ;;
close-refused-by-page)
    # Started with the ID and an address, the app opens that address.
    pack
    start app "$app_id" "file:///index.html?refuse-close"
    window=$(wait_window '^E2E:') || fail "no window"
    close_box "$window"
    until_true 30 eval '[ "$(window_name "$window")" = E2E:close-refused ]' ||
        fail "the page was not asked to close: $(window_name "$window")"
    kill -0 "$last_pid" 2>/dev/null || fail "the window closed although the page refused"
    find_window '^E2E:' >/dev/null || fail "the window is gone"
    ;;
title-stays-without-dynamic-title)
    pack "DynamicAppTitle=0" "IndexHtml=index.html?title-reported"
    start app
    window=$(wait_window '^Window Test$') || fail "no window"
    # The probe writes this file once it has set its title.
    until_true 30 test -f "$work/title-set" || fail "the page never set its title"
    [ "$(window_name "$window")" = "Window Test" ] || fail "caption became $(window_name "$window")"
    ;;
other-documents-cannot-call)
    # Neither the page object nor the application's script reaches a
    # document that is not the app's: the page itself looks for both.
    webviewjs=$work/webview.js
    echo 'window.appScriptRan = true;' >"$webviewjs"
    pack
    start app "$app_id" "data:text/html,<title>data page</title><script>setTimeout(function () {
document.title = 'E2E:' + (window.vtl ? 'vtl' : 'no vtl') + ',' + (window.appScriptRan ? 'app script' : 'no app script');
}, 1500)</script>"
    window=$(wait_window '^E2E:') || fail "the data page never reported"
    [ "$(window_name "$window")" = "E2E:no vtl,no app script" ] ||
        fail "a data: document got: $(window_name "$window")"
    ;;
further-instance-for-new-window)
    pack
    start app "$app_id" "file:///index.html?open-further"
    first=$(wait_window '^E2E:\{') || fail "no first window"
    second=$(wait_window '^E2E:page2$' 20) || fail "no further instance opened page 2"
    [ "$first" != "$second" ] || fail "page 2 replaced the first window's page"
    further_pid=$(xdotool getwindowpid "$second")
    [ "$further_pid" != "$last_pid" ] || fail "page 2 opened in the first process"
    tr '\0' '\n' <"/proc/$further_pid/cmdline" >"$work/further.cmdline"
    [ "$(sed -n 2,3p "$work/further.cmdline")" = "$app_id
file:///page2.html" ] || fail "further instance arguments: $(cat "$work/further.cmdline")"
    ;;
further-instance-skips-the-prompt)
    # The password typed once: a further window the app opens asks no more.
    # Its proof came in its environment, which it then cleared for all it
    # starts itself (the engine's processes).
    pack Password=Se3cret "IndexHtml=index.html?open-further"
    start app
    prompt=$(wait_window '^Window Test$') || fail "no password prompt"
    xdotool windowfocus --sync "$prompt"
    xdotool type --delay 60 "Se3cret"
    wait_window '^E2E:\{' >/dev/null || fail "no first window"
    second=$(wait_window '^E2E:page2$' 30) || fail "the further instance did not open page 2"
    further_pid=$(xdotool getwindowpid "$second")
    [ "$further_pid" != "$last_pid" ] || fail "page 2 opened in the first process"
    ! find_window '^Window Test$' >/dev/null || fail "a password prompt showed"
    [ "$(tr '\0' '\n' <"/proc/$further_pid/cmdline" | tail -n +2)" = "$app_id
file:///page2.html" ] || fail "further instance command line: $(tr '\0' ' ' <"/proc/$further_pid/cmdline")"
    proof=$(tr '\0' '\n' <"/proc/$further_pid/environ" | sed -n 's/^VTL_FURTHER_INSTANCE_PROOF=//p')
    [ -n "$proof" ] || fail "the further instance was started without a proof"
    [[ $proof =~ ^x+$ ]] || fail "the proof is still readable in the further instance: $proof"
    engine_processes=$(pgrep -P "$further_pid") || fail "no engine processes under the further instance"
    for pid in $engine_processes; do
        ! tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^VTL_FURTHER_INSTANCE_PROOF=' ||
            fail "$(tr '\0' ' ' <"/proc/$pid/cmdline") inherited the proof"
    done
    ;;
single-instance)
    # A plain second start ends at once while the first runs; the ID and an
    # address open a further window; AllowInstances=1 lets both run.
    pack
    start first
    wait_window '^E2E:' >/dev/null || fail "no first window"
    status=0
    timeout 30 "$work/packaged" 2>"$work/second.stderr" >/dev/null || status=$?
    [ "$status" = 0 ] || fail "the second start ended with $status"
    grep -q "another instance of $app_id runs" "$work/second.stderr" ||
        fail "the second start does not say why it ended"
    [ "$(find_windows '^E2E:' | wc -l)" = 1 ] || fail "a second window opened"
    start further "$app_id" "file:///functions.html?args"
    further=$(wait_window '^ARGS:') || fail "the further window did not open"
    expected='ARGS:["'$work'/packaged","'$app_id'","file:///functions.html?args"]'
    [ "$(window_name "$further")" = "$expected" ] || fail "further instance's arguments: $(window_name "$further")"
    pkill -f "^$work/packaged" || true
    until_true 10 eval '! pgrep -f "^$work/packaged" >/dev/null' || fail "the instances did not end"
    rm -rf "$work/app"
    pack AllowInstances=1
    start first
    start second
    until_true 30 eval '[ "$(find_windows "^E2E:" | wc -l)" = 2 ]' ||
        fail "AllowInstances=1: $(find_windows '^E2E:' | wc -l) windows"
    ;;
functions)
    # The application, window and theme functions as one table of calls,
    # with what the window manager shows checked at each step.
    pack "IndexHtml=functions.html"
    start app
    window=$(wait_window '^STEP:ontop$') || fail "the functions page never started"
    step "$window" ontop has_state _NET_WM_STATE_ABOVE
    step "$window" not-ontop lacks_state _NET_WM_STATE_ABOVE
    step "$window" maximized maximized
    step "$window" minimized iconic
    step "$window" normal shown_normal
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    step "$window" full-screen full_screen "0 0 $screen_width $screen_height"
    step "$window" exited windowed
    until_true 30 find_window '^STEP:size-' >/dev/null || fail "no size step: $(window_name "$window")"
    IFS=- read -r _ left top width height <<<"$(window_name "$window")"
    [ "$width" = 1024 ] || fail "the page saw width $width"
    until_true 3 outer_is "$window" "$left $top 1024 $height" ||
        fail "outer geometry $(outer_geometry "$window"), expected $left $top 1024 $height"
    touch "$work/data/ack-size-$left-$top-$width-$height"
    wait_caption "$window" 'STEP:caption say "hi" \o/'
    touch "$work/data/ack-caption"
    until_true 30 find_window '^STEP:viewport-' >/dev/null || fail "no viewport step: $(window_name "$window")"
    IFS=- read -r _ page_width page_height <<<"$(window_name "$window")"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$page_width $page_height" = "$WIDTH $HEIGHT" ] ||
        fail "the page has ${page_width}x$page_height of a client area of ${WIDTH}x$HEIGHT"
    touch "$work/data/ack-viewport-$page_width-$page_height"
    details=""
    for ((i = 0; i < 300; i++)); do
        caption=$(window_name "$window")
        [[ $caption == DETAILS:* ]] && details=$caption
        [[ $caption == DONE:* ]] && break
        sleep 0.05
    done
    [ "$caption" = "DONE:" ] || fail "failed checks: $caption $details"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
