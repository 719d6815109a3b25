#!/usr/bin/env bash
# The registry and notification functions of the Windows build under Wine,
# in one start: the fake engine, packaged as the loader library, plays the
# page's calls against Wine's real registry and the notification area; the
# driver clicks the balloon through its icon's callback message, which the
# notification area sends on a click and Wine never does. Log-off, restart
# and shut-down would end the Wine session: their unit tests record the
# request instead.
#   system-wine.sh
# From the build: VTL_WINE64, VTL_RUNTIME, VTL_PACK (vtlpack.exe),
# VTL_FAKE_LOADER, VTL_DRIVER. Run inside scripts/test-env.sh.
set -euo pipefail

case_name=system
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
wine_begin system

app_id=com.example.wine.system
export LANG=C.UTF-8
fake_engine_session

mkdir -p "$work/app"
echo "<!doctype html><title>index</title>" >"$work/app/index.html"
printf '[App]\nID=%s\nName=Wine Test\nDirName=app\n' "$app_id" >"$work/vtl.ini"
"$VTL_WINE64" "$VTL_PACK" build "$(winepath "$work/app")" --runtime "$(winepath "$VTL_RUNTIME")" \
    -o "$(winepath "$work/packaged.exe")" --ini "$(winepath "$work/vtl.ini")" \
    --loader "$(winepath "$VTL_FAKE_LOADER")" >"$work/vtlpack.log" 2>&1 ||
    fail "vtlpack (exit $?): $(cat "$work/vtlpack.log")"

key='Software\\Vantrel Wine\\Probe'
cat >"$work/session.txt" <<SCRIPT
wait-navigate
complete-navigation 1
post file:///index.html {"id":13006,"uuid":"clean","data":{"key":"$key"}}
post file:///index.html {"id":13001,"uuid":"write","data":{"key":"$key\\\\Deep","name":"Greeting","value":"hello \\"x\\""}}
post file:///index.html {"id":13002,"uuid":"read","data":{"key":"\\\\$key\\\\deep","name":"GREETING"}}
post file:///index.html {"id":13003,"uuid":"exists","data":{"key":"$key\\\\Deep","name":"Greeting"}}
post file:///index.html {"id":13005,"uuid":"no-key","data":{"key":""}}
post file:///index.html {"id":13004,"uuid":"no-name","data":{"key":"$key"}}
post file:///index.html {"id":13006,"uuid":"delete","data":{"key":"$key"}}
post file:///index.html {"id":13005,"uuid":"gone","data":{"key":"$key\\\\Deep"}}
post file:///index.html {"id":11004,"uuid":"notification-1","data":{"name":"say \\"hi\\"","title":"Build","body":"done"}}
post file:///index.html {"id":10002,"uuid":"after-notification","data":{}}
wait-script vtl.events.onNotificationClick
wait-script vtl.events.onCloseQuery
post file:///index.html {"id":50001,"uuid":"c","data":{}}
SCRIPT
# Calls run in the order they came, each after its message's event: once the
# call after the notification has been received, the balloon is shown.
run_driver 90 start "$(winepath "$work/packaged.exe")" window "Wine Test" \
    wait-log after-notification notification-click close exit
expect "exit 0"
jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"

# answered UUID SUCCESS RESULT: the one answer to that call. Calls run after
# the engine's event, so answers are taken from the engine's calls rather
# than from the record of the message they answer.
answered() {
    local actual
    actual=$(jq -sc --arg uuid "$1" 'map(select(.kind == "call" and (.method | endswith("PostWebMessageAsJson")))
        | .argument | fromjson | select(.uuid == $uuid) | [.success, .result])' "$log")
    [ "$actual" = "[[$2,$3]]" ] || fail "$1 answered $actual, expected [[$2,$3]]"
}
answered write true true
answered read true '"hello \"x\""'
answered exists true true
answered no-key false '"Missing registry key."'
answered no-name false '"Missing value name."'
answered delete true true
answered gone true false
answered notification-1 true true
clicked=$(jq -r 'select(.kind == "wait-script" and .match == "vtl.events.onNotificationClick") | .script' "$log")
[ "$clicked" = 'vtl.events.onNotificationClick("say \"hi\"");' ] || fail "click script: $clicked"
echo "ok: system"
