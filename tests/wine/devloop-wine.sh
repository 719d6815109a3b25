#!/usr/bin/env bash
# The developer's loop of the Windows build under Wine: vtlpack.exe run
# starts the runtime on an app folder as it is, with the fake engine as the
# loader library playing the page. The engine sees the start page served
# from the folder, the developer tools on, and after the case edits the
# page, a reload that gets the edited one; the page then closes the app and
# vtlpack.exe ends with it.
#   devloop-wine.sh
# From the build: VTL_WINE64, VTL_RUNTIME, VTL_PACK (vtlpack.exe),
# VTL_FAKE_LOADER. Run inside scripts/test-env.sh.
set -euo pipefail

case_name=devloop
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
wine_begin devloop

export LANG=C.UTF-8
fake_engine_session

mkdir -p "$work/app"
echo '<!doctype html><title>first</title>' >"$work/app/index.html"
printf '[App]\nID=com.example.wine.devloop\nName=Wine Dev Loop\nDirName=app\n' >"$work/app/vtl.ini"
origin=https://app.vantrel.invalid
cat >"$work/session.txt" <<SCRIPT
wait-navigate
request $origin/index.html
complete-navigation 1
wait-navigate
request $origin/index.html
complete-navigation 1
post $origin/index.html {"id":50001,"uuid":"close","data":{}}
SCRIPT

"$VTL_WINE64" "$VTL_PACK" run "$(winepath "$work/app")" --runtime "$(winepath "$VTL_RUNTIME")" \
    --loader "$(winepath "$VTL_FAKE_LOADER")" >"$work/run.stdout" 2>"$work/run.stderr" &
pid=$!
for ((i = 0; i < 600; i++)); do
    grep -q '"kind":"complete-navigation"' "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "vtlpack run ended: $(cat "$work/run.stderr")"
    sleep 0.1
done
grep -q '"kind":"complete-navigation"' "$log" || fail "the start page was not shown"
echo '<!doctype html><title>edited</title>' >"$work/app/index.html"

for ((i = 0; i < 600; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "vtlpack run still runs"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "vtlpack run ended with $status: $(cat "$work/run.stderr")"

jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"
jq -es 'map(select(.kind == "end")) | length == 1' "$log" >/dev/null || fail "the script did not end"
served=$(jq -j 'select(.kind == "request") | .response.content | @base64d' "$log")
[ "$served" = $'<!doctype html><title>first</title>\n<!doctype html><title>edited</title>' ] ||
    fail "served: $served"
calls=$(jq -r 'select(.kind == "call") | .method + " " + .argument' "$log")
grep -qx 'ICoreWebView2Settings::put_AreDevToolsEnabled 1' <<<"$calls" || fail "no developer tools"
grep -qx 'ICoreWebView2::Reload ' <<<"$calls" || fail "no reload"
echo "ok: devloop under Wine"
