#!/usr/bin/env bash
# End-to-end cases of the Windows build's main window, browser form and
# bridge under Wine. The fake engine, packaged as the loader library, plays
# the page from a script and logs every call the runtime makes on it; the
# driver program operates the main window in a Wine virtual desktop.
# The two meet through the close query: the driver's close makes the runtime
# run the page's close handler, which the script waits for (wait-script),
# and the driver waits for the script's records in the log (wait-log).
#   window-wine.sh CASE
# From the build: VTL_WINE64, VTL_RUNTIME, VTL_PACK (vtlpack.exe),
# VTL_FAKE_LOADER, VTL_DRIVER. Run inside scripts/test-env.sh (display, Wine
# prefix, running wineserver). VTL_KEEP=1 keeps the work folder for a look.
set -euo pipefail

case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
wine_begin window

# Every case has an ID of its own: the Wine prefix is shared.
app_id=com.example.wine.window.$case_name
export LANG=C.UTF-8
fake_engine_session

# package [KEY=VALUE...]: the app's pages in the archive, one file beside
# the executable only.
package() {
    mkdir -p "$work/app/js" "$work/app/lib" "$work/data"
    echo "<!doctype html><title>index</title>" >"$work/app/index.html"
    echo "console.log('main');" >"$work/app/js/main.js"
    echo "var x = 1;" >"$work/app/lib/x.JS"
    echo "<p>blank in name</p>" >"$work/app/my page.html"
    printf '{"beside":true}' >"$work/data/cfg.json"
    { echo "[App]"; echo "ID=$app_id"; echo "Name=Wine Test"; echo "DirName=app"; printf '%s\n' "$@"; } >"$work/vtl.ini"
    "$VTL_WINE64" "$VTL_PACK" build "$(winepath "$work/app")" --runtime "$(winepath "$VTL_RUNTIME")" \
        -o "$(winepath "$work/packaged.exe")" --ini "$(winepath "$work/vtl.ini")" \
        --loader "$(winepath "$VTL_FAKE_LOADER")" >"$work/vtlpack.log" 2>&1 ||
        fail "vtlpack (exit $?): $(cat "$work/vtlpack.log")"
}

# play STEPS...: the fake engine's script comes from stdin; the driver starts
# the app, finds its main window and runs the steps in a virtual desktop of
# its own, once the runtime has opened its page: the window shows before its
# browser exists, and a close query then has no page to run in (the window
# stays open and the session never sees the script). Every case ends with
# the close the page agrees to.
play() {
    { cat; echo "wait-script vtl.events.onCloseQuery"; echo 'post file:///index.html {"id":50001,"uuid":"c","data":{}}'; } \
        >"$work/session.txt"
    run_driver 90 start "$(winepath "$work/packaged.exe")" window "Wine Test" \
        wait-log '"method":"ICoreWebView2::Navigate"' "$@" close exit
    expect "exit 0"
    jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"
    # Closing frees the browser.
    calls | grep -qx "ICoreWebView2Controller::Close " || fail "the browser was not closed"
}

seen() { sed -n "s/^$1 //p" "$work/seen" | head -n "${2:-1}" | tail -n 1; }

# Every call on the engine but the page-side script's text.
calls() {
    jq -r 'select(.kind == "call")
        | .method + " " + (if .method | endswith("DocumentCreated") then "" else .argument end)' "$log"
}

# geometry_is LEFT TOP WIDTH HEIGHT [NTH]: the NTH geometry step's outer rect.
geometry_is() {
    [ "$(seen rect "${5:-1}")" = "$1 $2 $3 $4" ] || fail "rect $(seen rect "${5:-1}"), expected $1 $2 $3 $4"
}
centred_size_is() {
    local left top width height
    read -r left top width height <<<"$(seen work-area)"
    geometry_is $((left + (width - $1) / 2)) $((top + (height - $2) / 2)) "$1" "$2"
}
# The browser fills the client area above the busy bar, then all of it.
browser_bounds_follow_busy_bar() {
    local width height
    read -r _ _ width height <<<"$(seen client)"
    calls | sed -n 's/^ICoreWebView2Controller::put_Bounds //p' >"$work/bounds"
    [ "$(head -n 1 "$work/bounds") $(tail -n 1 "$work/bounds")" = "0,0,$width,$((height - 4)) 0,0,$width,$height" ] ||
        fail "browser bounds: $(tr '\n' ' ' <"$work/bounds") in a client of ${width}x$height"
}
# bits_are style|ex-style BITS yes|no: whether all the bits are set.
bits_are() {
    local value
    value=$(seen "$1")
    if (((value & $2) == $2)); then [ "$3" = yes ]; else [ "$3" = no ]; fi ||
        fail "$1 $value: bits $2 expected $3"
}
WS_CAPTION=0x00C00000 WS_THICKFRAME=0x00040000 WS_POPUP=0x80000000 WS_EX_TOPMOST=0x00000008
SW_SHOWNORMAL=1 SW_SHOWMINIMIZED=2

# answers_to UUID: the answers posted while the message with that uuid was handled.
answers_to() {
    jq -c --arg uuid "$1" 'select(.kind == "post" and (.message | fromjson | .uuid) == $uuid) | .answers' "$log"
}

# served URI TYPE FILE [disk]: the request was answered with status 200, the type
# and the file's content (disk: as a file from the disk); served URI "" "": it
# was left unanswered.
served() {
    local record
    record=$(jq -c --arg uri "$1" 'select(.kind == "request" and .uri == $uri)' "$log")
    [ -n "$record" ] || fail "no request record for $1"
    [ "$(jq -r .matched <<<"$record")" = true ] || fail "the filter did not match $1"
    if [ -z "$2" ]; then
        [ "$(jq -c .response <<<"$record")" = null ] || fail "$1 was answered: $record"
        return
    fi
    # A file from the disk is a document of an opaque origin of its own.
    local headers="Content-Type: $2; charset=utf-8"
    [ "${4:-}" != disk ] || headers+=$'\n'"Content-Security-Policy: sandbox allow-scripts allow-forms allow-popups"
    [ "$(jq -r '.response | "\(.status) \(.reason) \(.headers)"' <<<"$record")" = "200 OK $headers" ] ||
        fail "$1 answered as $(jq -c .response <<<"$record")"
    jq -r .response.content <<<"$record" | base64 -d >"$work/content"
    cmp -s "$work/content" "$3" || fail "$1 content: $(cat "$work/content")"
}

case $case_name in
default-window)
    # Until the first navigation completes the busy bar runs; a close is
    # refused until the page agrees.
    package
    # A dwmapi.dll beside the executable, which Wine, told to prefer a
    # native one, takes as Windows takes any DLL found there: the runtime
    # asks for rounded corners, and must get them from the system's.
    cp "$VTL_PLANTED_DWMAPI" "$work/dwmapi.dll"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dwmapi=n,b"
    play geometry busy close-box visible wait-log '"kind":"complete-navigation"' busy <<'SCRIPT'
wait-navigate
wait-script vtl.events.onCloseQuery
complete-navigation 1
SCRIPT
    [ ! -e "$work/dwmapi.dll.loaded" ] || fail "the runtime loaded the dwmapi.dll beside it"
    centred_size_is 800 600
    bits_are style $WS_CAPTION yes
    bits_are style $WS_THICKFRAME yes
    bits_are ex-style $WS_EX_TOPMOST no
    expect "maximized no"
    [ "$(sed -n '/^busy /p' "$work/seen")" = "busy visible
busy hidden" ] || fail "busy bar: $(grep busy "$work/seen")"
    browser_bounds_follow_busy_bar
    expect "visible yes"
    [ "$(jq -r 'select(.kind == "wait-script") | .script' "$log" | sort -u)" = "vtl.events.onCloseQuery();" ] ||
        fail "close query script: $(jq -r 'select(.kind == "wait-script") | .script' "$log")"
    # The browser is set up, then the index page is opened.
    expected="ICoreWebView2::AddScriptToExecuteOnDocumentCreated 
ICoreWebView2Settings::put_IsScriptEnabled 1
ICoreWebView2Settings::put_IsStatusBarEnabled 0
ICoreWebView2Settings::put_IsWebMessageEnabled 1
ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled 1
ICoreWebView2Settings::put_IsZoomControlEnabled 0
ICoreWebView2Settings::put_AreDevToolsEnabled 0
ICoreWebView2Settings::put_AreDefaultContextMenusEnabled 0
ICoreWebView2::AddWebResourceRequestedFilter *
ICoreWebView2::Navigate https://app.vantrel.invalid/index.html"
    actual=$(calls | grep -E '^ICoreWebView2(Settings::put_|::(AddScriptToExecuteOnDocumentCreated|AddWebResourceRequestedFilter|Navigate) )')
    [ "$actual" = "$expected" ] || fail "set-up calls:
$actual"
    # The page-side object comes from the runtime's own resources, after the
    # check that keeps it to the app's pages.
    jq -es --arg first "$(head -n 1 "$here/../../resources/vtl.js.in")" \
        'map(select(.kind == "call" and (.method | endswith("DocumentCreated"))) | .argument)
         | length == 1 and (.[0] | startswith("\rif(!function(p)") and contains("\r" + $first)
                             and contains("window.addEventListener(\"drop\""))' \
        "$log" >/dev/null ||
        fail "the document script lacks the page-side object"
    ;;
full-screen)
    # Border and state settings give way; a failed first navigation hides
    # the busy bar too.
    # After the failed navigation no page of the app's is shown, so the last
    # close closes the window without asking.
    package WindowStyle=1 WindowBorder=1 WindowState=0
    cat >"$work/session.txt" <<'SCRIPT'
wait-navigate
wait-script vtl.events.onCloseQuery
complete-navigation 0 2
SCRIPT
    run_driver 90 start "$(winepath "$work/packaged.exe")" window "Wine Test" \
        geometry busy wait-log '"kind":"navigate"' close wait-log '"kind":"complete-navigation"' \
        busy close exit
    expect "exit 0"
    jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"
    # Full screen covers the window's whole monitor, the task bar included.
    read -r left top width height <<<"$(seen monitor)"
    geometry_is "$left" "$top" "$width" "$height"
    bits_are style $WS_POPUP yes
    bits_are style $WS_CAPTION no
    bits_are style $WS_THICKFRAME no
    expect "maximized yes"
    [ "$(sed -n '/^busy /p' "$work/seen")" = "busy visible
busy hidden" ] || fail "busy bar: $(grep busy "$work/seen")"
    browser_bounds_follow_busy_bar
    ;;
on-top)
    package WindowOrder=1 WindowBorder=3
    play geometry <<'SCRIPT'
wait-navigate
complete-navigation 1
SCRIPT
    centred_size_is 800 600
    bits_are ex-style $WS_EX_TOPMOST yes
    ;;
constraints)
    # Limits hold for the settings' size and for any later one.
    package Width=900 Height=500 MaxWidth=640 MinHeight=520
    play geometry resize 1000 300 geometry resize 500 600 geometry <<'SCRIPT'
wait-navigate
complete-navigation 1
SCRIPT
    centred_size_is 640 520
    read -r left top _ _ <<<"$(seen rect)"
    geometry_is "$left" "$top" 640 520 2
    geometry_is "$left" "$top" 500 600 3
    ;;
menus)
    # The menu bar and the tray icon in one start: the page sets both, the
    # driver reads the bar back and clicks an item, then clicks the tray icon
    # with each button and picks the pop-up menu's first item by its mnemonic.
    package
    mkdir -p "$work/app/img"
    cp "$here/../../resources/icons/key-16.png" "$work/app/img/open.png"
    bar='[{\"id\":1,\"caption\":\"&File\",\"items\":[{\"id\":11,\"caption\":\"&Open\",\"image\":\"app/img/open.png\"},{\"id\":0,\"caption\":\"-\"},{\"id\":\"abc\",\"caption\":\"&Zero\"},{\"id\":12,\"caption\":\"&Disabled\",\"enabled\":false,\"image\":\"app/img/open.png\"}]},{\"id\":2,\"caption\":\"&Help\",\"items\":[{\"id\":0,\"caption\":\"-\"},{\"id\":21,\"caption\":\"&About\"}]},{\"id\":3,\"caption\":\"Inert\",\"items\":[]}]'
    tray='[{\"id\":31,\"caption\":\"&Show\"},{\"id\":0,\"caption\":\"-\"},{\"id\":32,\"caption\":\"Off\",\"enabled\":0},{\"id\":33,\"caption\":\"Sub\",\"items\":[{\"id\":34,\"caption\":\"Deep\",\"image\":\"app/img/open.png\"}]}]'
    # Calls run in order: once the bar is there, the tray is set too.
    # Command IDs count the bar's command items from 1: Zero is the second.
    play menu-bar menu-command 2 wait-log 'onMainMenuItemClick(' \
        tray-click left wait-log 'onTrayIconClick(' tray-click right tray-pick s wait-log 'onTrayMenuItemClick(' <<SCRIPT
wait-navigate
complete-navigation 1
post file:///index.html {"id":14003,"uuid":"tray","data":{"items":"$tray"}}
post file:///index.html {"id":14001,"uuid":"show","data":{}}
post file:///index.html {"id":12001,"uuid":"bar","data":{"items":"$bar"}}
post file:///index.html {"id":12002,"uuid":"update","data":{"id":"21","caption":"&About us"}}
wait-script vtl.events.onMainMenuItemClick
wait-script vtl.events.onTrayIconClick
wait-script vtl.events.onTrayMenuItemClick
SCRIPT
    answers=$(calls | sed -n 's/^ICoreWebView2::PostWebMessageAsJson //p')
    [ "$answers" = '{"uuid": "tray", "success": true, "result": true}
{"uuid": "show", "success": true, "result": true}
{"uuid": "bar", "success": true, "result": true}
{"uuid": "update", "success": true, "result": true}' ] || fail "answers: $answers"
    expect "menu-bar attached"
    expect "tray-menu open"
    # The bar takes room from the browser, not from the window: more than
    # the busy bar's 4 pixels.
    calls | sed -n 's/^ICoreWebView2Controller::put_Bounds 0,0,[0-9]*,//p' >"$work/heights"
    [ "$(sort -n "$work/heights" | head -n 1)" -lt $(($(sort -n "$work/heights" | tail -n 1) - 4)) ] ||
        fail "the browser kept its height under the bar: $(tr '\n' ' ' <"$work/heights")"
    scripts=$(calls | sed -n 's/^ICoreWebView2::ExecuteScript //p' | grep -v onCloseQuery)
    [ "$scripts" = 'vtl.events.onMainMenuItemClick("0");
vtl.events.onTrayIconClick();
vtl.events.onTrayMenuItemClick("31");' ] || fail "event scripts: $scripts"
    ;;
pages)
    # The page's requests are answered from the archive or from beside the
    # executable; only the app's own documents get answers to calls. The
    # pages live at the reserved https origin, so fetch and module scripts
    # reach the handler with the default switches, which keep web security
    # on; a fetch of a file: address never does.
    package
    origin=https://app.vantrel.invalid
    play <<SCRIPT
wait-navigate
request $origin/index.html
request $origin/js/main.js?v=3 Script
request $origin/lib/x.JS Script
request $origin/my%20page.html
request $origin/data/cfg.json Fetch
request file:///data/cfg.json Fetch
request $origin/missing.html
request https://example.com/app.js Script
complete-navigation 1
post $origin/index.html {"id":10001,"uuid":"u1","data":{}}
post $origin/index.html {"id":10002,"uuid":"u2","data":{}}
post https://example.com/ {"id":10001,"uuid":"u3","data":{}}
post about:blank {"id":10002,"uuid":"u4","data":{}}
SCRIPT
    served $origin/index.html text/html "$work/app/index.html"
    served "$origin/js/main.js?v=3" application/javascript "$work/app/js/main.js"
    served $origin/lib/x.JS application/javascript "$work/app/lib/x.JS"
    served "$origin/my%20page.html" text/html "$work/app/my page.html"
    served $origin/data/cfg.json application/json "$work/data/cfg.json" disk
    served $origin/missing.html "" ""
    served https://example.com/app.js "" ""
    jq -es 'map(select(.kind == "request" and .uri == "file:///data/cfg.json")) | .[0].refused' \
        "$log" >/dev/null || fail "a fetch of a file: address reached the handler"
    jq -es 'map(select(.kind == "start"))[0].arguments | contains("--disable-web-security") | not' \
        "$log" >/dev/null || fail "the default switches turn web security off"
    [ "$(answers_to u1)" = '["{\"uuid\": \"u1\", \"success\": true, \"result\": \"2023.2\"}"]' ] ||
        fail "hello: $(answers_to u1)"
    [ "$(answers_to u2)" = '["{\"uuid\": \"u2\", \"success\": true, \"result\": true}"]' ] ||
        fail "isRuntime: $(answers_to u2)"
    for uuid in u3 u4; do
        [ "$(answers_to $uuid)" = "[]" ] || fail "a foreign document got: $(answers_to $uuid)"
    done
    ;;
foreign-top)
    # Under a foreign top document the app's addresses open neither in the
    # window nor in a further instance, the page is not asked at the close
    # box, and the window closes at once.
    package
    cat >"$work/session.txt" <<'SCRIPT'
wait-navigate
complete-navigation 1
go https://example.com/
new-window file:///index.html
go file:///index.html?steered=1
go file:///evil.html
SCRIPT
    run_driver 90 start "$(winepath "$work/packaged.exe")" window "Wine Test" \
        wait-log '"uri":"file:///evil.html"' close exit
    expect "exit 0"
    jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"
    [ "$(jq -c 'select(.kind == "go") | [.uri, .cancelled]' "$log" | tr -d '\n')" = \
        '["https://example.com/",false]["file:///index.html?steered=1",true]["file:///evil.html",true]' ] ||
        fail "navigations: $(jq -c 'select(.kind == "go")' "$log")"
    [ "$(jq -c 'select(.kind == "new-window") | .handled' "$log")" = true ] ||
        fail "the new window was left to the browser"
    [ "$(jq -r 'select(.kind == "wait-script" or (.kind == "call" and .method == "ICoreWebView2::ExecuteScript"))' "$log")" = "" ] ||
        fail "a script ran in the foreign page"
    sleep 1
    [ "$(pgrep -fc "$(basename "$work")/packaged.exe" || true)" = 0 ] || fail "a further instance was started"
    ;;
single-instance)
    # A plain second start ends with code 0 while the first runs.
    package
    play second "$(winepath "$work/packaged.exe")" visible <<'SCRIPT'
wait-navigate
complete-navigation 1
SCRIPT
    expect "second exit 0"
    expect "visible yes"
    ;;
functions)
    # The application, window and theme functions as one table of calls.
    # After each change the page waits for the close query, which the
    # driver's close sends once it has read the window (the page refuses it).
    package WindowBorder=1
    # A call of its own before each wait: the answers of the calls before it
    # are then in the log's post records, not given out while the script
    # waits.
    sync='post file:///index.html {"id":10002,"uuid":"sync","data":{}}'
    ack="$sync"$'\nwait-script vtl.events.onCloseQuery'
    # The zoom is read with the user's decimal separator: a comma, as the
    # user's own setting (the prefix is shared, so it is taken back).
    "$VTL_WINE64" reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
    trap '"$VTL_WINE64" reg add "HKCU\\Control Panel\\International" /v sDecimal /d . /f >/dev/null 2>&1; [ -n "${VTL_KEEP:-}" ] || rm -rf "$work"' EXIT
    decimal=,
    play wait-log '"uuid\":\"u-ontop' geometry close \
        wait-log '"uuid\":\"u-not-ontop' geometry close \
        wait-log '"uuid\":\"u-maximized' geometry close \
        wait-log '"uuid\":\"u-minimized' geometry close \
        wait-log '"uuid\":\"u-normal' geometry close \
        wait-log '"uuid\":\"u-full-screen' geometry close \
        wait-log '"uuid\":\"u-exited' geometry close \
        wait-log '"uuid\":\"u-size-after' geometry close <<SCRIPT
wait-navigate
complete-navigation 1
post file:///index.html {"id":50005,"uuid":"u-args","data":{}}
post file:///index.html {"id":50002,"uuid":"u-in-full-screen-at-start","data":{}}
post file:///index.html {"id":60002,"uuid":"u-set-ontop","data":{"style":"ontop"}}
post file:///index.html {"id":60001,"uuid":"u-ontop","data":{}}
$ack
post file:///index.html {"id":60002,"uuid":"u-set-capitals","data":{"style":"OnTop"}}
post file:///index.html {"id":60001,"uuid":"u-not-ontop","data":{}}
$ack
post file:///index.html {"id":60004,"uuid":"u-set-maximized","data":{"state":"maximized"}}
post file:///index.html {"id":60003,"uuid":"u-maximized","data":{}}
$ack
post file:///index.html {"id":60004,"uuid":"u-set-minimized","data":{"state":"minimized"}}
post file:///index.html {"id":60003,"uuid":"u-minimized","data":{}}
$ack
post file:///index.html {"id":60004,"uuid":"u-set-normal","data":{"state":"normal"}}
post file:///index.html {"id":60004,"uuid":"u-set-unknown","data":{"state":"fullscreen"}}
post file:///index.html {"id":60003,"uuid":"u-normal","data":{}}
$ack
post file:///index.html {"id":60004,"uuid":"u-set-maximized-again","data":{"state":"maximized"}}
post file:///index.html {"id":50003,"uuid":"u-enter","data":{}}
post file:///index.html {"id":50003,"uuid":"u-enter-again","data":{}}
post file:///index.html {"id":50002,"uuid":"u-full-screen","data":{}}
$ack
post file:///index.html {"id":50004,"uuid":"u-exit","data":{}}
post file:///index.html {"id":50002,"uuid":"u-exited","data":{}}
$ack
post file:///index.html {"id":60009,"uuid":"u-size-before","data":{}}
post file:///index.html {"id":60010,"uuid":"u-set-size","data":{"width":1024.9}}
post file:///index.html {"id":60009,"uuid":"u-size-after","data":{}}
$ack
post file:///index.html {"id":60006,"uuid":"u-set-title","data":{"title":"say \"hi\" \\\\o/"}}
post file:///index.html {"id":60005,"uuid":"u-title","data":{}}
post file:///index.html {"id":60008,"uuid":"u-zoom-number","data":{"factor":1.5}}
post file:///index.html {"id":60007,"uuid":"u-zoom-150","data":{}}
post file:///index.html {"id":60008,"uuid":"u-zoom-comma","data":{"factor":"1,5"}}
post file:///index.html {"id":60007,"uuid":"u-zoom-reset","data":{}}
post file:///index.html {"id":80002,"uuid":"u-themes","data":{}}
post file:///index.html {"id":80003,"uuid":"u-set-luna","data":{"name":"Luna"}}
post file:///index.html {"id":80003,"uuid":"u-set-unknown-theme","data":{"name":"No Such Theme"}}
post file:///index.html {"id":80001,"uuid":"u-theme","data":{}}
post file:///index.html {"id":60006,"uuid":"u-wrong-type","data":{"title":{}}}
$sync
SCRIPT
    # The answer to a call by its uuid, wherever the log has it: a call runs
    # from the UI thread's loop, after the engine's event.
    result() {
        jq -c --arg uuid "$1" 'select(.kind == "post") | .answers[] | fromjson
            | select(.uuid == $uuid) | [.success, .result]' "$log"
    }
    expect_result() { [ "$(result "$1")" = "$2" ] || fail "$1: $(result "$1"), expected $2"; }
    for uuid in u-enter u-enter-again u-exit; do
        [ -z "$(result $uuid)" ] || fail "$uuid was answered: $(result $uuid)"
    done
    [ "$(result u-args)" = "[true,[\"$(winepath "$work/packaged.exe" | sed 's/\\/\\\\/g')\"]]" ] ||
        fail "getArgs: $(result u-args)"
    expect_result u-in-full-screen-at-start '[true,false]'
    expect_result u-ontop '[true,"ontop"]'
    expect_result u-not-ontop '[true,"normal"]'
    expect_result u-maximized '[true,"maximized"]'
    expect_result u-minimized '[true,"minimized"]'
    # setState sends no system command: the browser follows the window.
    visibility=$(calls | sed -n 's/^ICoreWebView2Controller::put_IsVisible //p' | tr '\n' ' ')
    [[ "$visibility" == *"false "*"true "* ]] || fail "the browser's visibility after minimized and normal: $visibility"
    expect_result u-set-unknown '[true,true]'
    expect_result u-normal '[true,"normal"]'
    expect_result u-full-screen '[true,true]'
    expect_result u-exited '[true,false]'
    bits_are ex-style $WS_EX_TOPMOST yes
    [ "$(seen ex-style 2)" != "$(seen ex-style)" ] && (( ($(seen ex-style 2) & WS_EX_TOPMOST) == 0 )) ||
        fail "still on top: $(seen ex-style 2)"
    [ "$(seen maximized 3)" = yes ] || fail "not maximized: $(seen maximized 3)"
    [ "$(seen show 4)" = "$SW_SHOWMINIMIZED visible" ] || fail "not minimized: $(seen show 4)"
    [ "$(seen show 5) $(seen maximized 5)" = "$SW_SHOWNORMAL visible no" ] || fail "not normal: $(seen show 5)"
    read -r left top width height <<<"$(seen monitor 6)"
    [ "$(seen rect 6) $(seen maximized 6)" = "$left $top $width $height yes" ] ||
        fail "full screen: $(seen rect 6), the monitor $left $top $width $height, the work area $(seen work-area 6)"
    (( ($(seen style 6) & WS_POPUP) && !($(seen style 6) & WS_CAPTION) )) || fail "full screen style $(seen style 6)"
    [ "$(seen maximized 7)" = no ] || fail "maximized after full screen"
    (( ($(seen style 7) & WS_CAPTION) == WS_CAPTION && !($(seen style 7) & WS_THICKFRAME) )) ||
        fail "the configured single border did not come back: $(seen style 7)"
    read -r left top width height <<<"$(seen rect 7)"
    [ "$(seen rect 8)" = "$left $top 1024 $height" ] || fail "after setSize: $(seen rect 8), before $left $top $width $height"
    expect_result u-size-before "[true,{\"top\":$top,\"left\":$left,\"width\":$width,\"height\":$height}]"
    expect_result u-size-after "[true,{\"top\":$top,\"left\":$left,\"width\":1024,\"height\":$height}]"
    expect_result u-title '[true,"say \"hi\" \\o/"]'
    expect_result u-zoom-number '[true,true]'
    expect_result u-zoom-150 "[true,\"1${decimal}5\"]"
    expect_result u-zoom-comma '[true,false]'
    expect_result u-zoom-reset '[true,"1"]'
    [ "$(result u-themes | jq -c '.[1] | length')" = 40 ] || fail "themes: $(result u-themes)"
    expect_result u-set-luna '[true,true]'
    expect_result u-set-unknown-theme '[true,false]'
    expect_result u-theme '[true,"Luna"]'
    [ "$(result u-wrong-type | jq -c '.[0]')" = false ] || fail "wrong type: $(result u-wrong-type)"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok: $case_name"
