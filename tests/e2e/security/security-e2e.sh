#!/usr/bin/env bash
# Only the app's own pages reach native code, end to end on Linux: a packaged
# probe app under the real WebKitGTK engine embeds a page of a local HTTP
# server (127.0.0.1, a free port), opens one in a popup and goes to one
# itself. Those pages try every way they have to write a file through the
# bridge; none may appear, while the app page's own calls still work and a
# permission the embedded page asks for is not granted. One start of the app.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE. Needs a display and a session bus
# (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin security
server=""
stop_server() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    e2e_end
}
trap stop_server EXIT

export HOME=$work/home
mkdir -p "$HOME"
export LANG=C.UTF-8

# Port 0: the system picks a free port, which the server names on its first
# line. Every request it gets goes to its error stream.
cp -r "$here/site" "$work/site"
# Made here: the server's shell may open it only after the first look below.
: >"$work/server.stdout"
(cd "$work/site" && exec python3 -u "$here/server.py") >"$work/server.stdout" 2>"$work/server.stderr" &
server=$!
port=""
for ((i = 0; i < 100; i++)); do
    port=$(sed -n 's/^Serving HTTP on [0-9.]* port \([0-9]*\).*/\1/p' "$work/server.stdout")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the HTTP server did not start: $(cat "$work/server.stderr")"

cp -r "$here/app" "$work/app"
printf 'const serverPort = %s;\nconst homeFolder = "%s";\n' "$port" "$HOME" >"$work/app/server.js"
# A page the foreign site had saved where downloads land: beside the
# executable, and in the Downloads folder.
mkdir -p "$HOME/Downloads"
sed "s/EVIL_PORT/$port/" "$here/site/evil.html" | tee "$work/evil.html" >"$HOME/Downloads/evil.html"
echo '{"beside": true}' >"$work/data.json"
"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$here/app/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"

# The process's own folder is the executable's, so that /proc/self/cwd
# names the saved file too.
cd "$work"
start security
saved=""
for ((i = 0; i < 900; i++)); do
    if [ -z "$saved" ] && dialog=$(xdotool search --onlyvisible --name '^Save File$' 2>/dev/null | head -n 1) &&
        [ -n "$dialog" ]; then
        # The chooser proposes the file's own name; a path typed over it wins.
        sleep 0.5
        xdotool windowactivate --sync "$dialog" 2>/dev/null || true
        xdotool windowfocus --sync "$dialog" key ctrl+a type "$work/saved-report.csv"
        sleep 0.3
        xdotool key Return
        saved=asked
    fi
    grep -q 'GET /report/evil-app-top?origin' "$work/server.stderr" && break
    kill -0 "$last_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q 'GET /report/evil-app-top?origin%20null%20vtl%20undefined ' "$work/server.stderr" ||
    fail "the file from the disk as the top document: $(grep -o 'GET /report/evil-app-top[^ ]*' "$work/server.stderr")"
window=$(wait_window '^Security Test$') || fail "no window of the app"
close_box "$window"
expect_exit "$last_pid" 10
others=$(pgrep -f "^$work/packaged" || true)
[ -z "$others" ] || fail "further instances were started: $(ps -o args= -p $others)"
[ -f "$work/results.json" ] || fail "the probe page wrote no results"
results=$(cat "$work/results.json")
echo "results: $results"
grep -o 'GET /report/[^ ]*' "$work/server.stderr" || true

field() { jq -c "$1" <<<"$results"; }
# The app page's own calls, before and after the foreign pages had their go.
[ "$(field .before)" = '{"ok":true}' ] || fail "the app's first call: $(field .before)"
[ "$(field .after)" = '{"ok":true}' ] || fail "the app's call after coming back: $(field .after)"
[ -f "$work/app-before.txt" ] && [ -f "$work/app-after.txt" ] || fail "the app's own files are missing"
[ "$(field .phase)" = '"back"' ] || fail "the page did not come back: $(field .phase)"
[ "$(field .steered)" = null ] || fail "a foreign page steered the app's window: $(field .steered)"

# Each foreign page ran its tries (it reported to the server), got no
# answer, and wrote nothing.
for role in frame popup foreign foreign-chain frame-steer; do
    grep -q "GET /report/$role" "$work/server.stderr" || fail "the $role page never reported"
done
[ "$(field '.frame.answers')" = '[]' ] || fail "the embedded page got answers: $(field .frame)"
[ "$(field '.popup.answers')" = '[]' ] || fail "the popup got answers: $(field .popup)"
stolen=$(find "$work" "$HOME" -maxdepth 3 -name 'stolen-*')
[ -z "$stolen" ] || fail "a foreign page wrote files: $stolen"

# The saved file opened only where the app's own page framed it: a document
# of an opaque origin without the page object.
evil_runs=$(grep -o 'GET /report/evil-[^ ]*' "$work/server.stderr" | sort -u || true)
echo "saved file ran: $evil_runs"
grep -q '^GET /report/evil-app-frame?origin%20null%20vtl%20undefined$' <<<"$evil_runs" &&
    ! grep -vE '^GET /report/evil-app-(frame|top)\?' <<<"$evil_runs" ||
    fail "the saved file ran as: $evil_runs"
[ "$(field .besideData)" = '{"beside":true}' ] || fail "the app's fetch beside it: $(field .besideData)"
[ "$saved" = asked ] || fail "downloading the app's file asked nothing"
cmp -s "$here/app/data/report.csv" "$work/saved-report.csv" || fail "the downloaded app file differs"

# Nothing of the app's scheme reaches a foreign page: no script of the
# app's runs, and a file that exists looks like one that does not.
chain='.frame.chain'
[ "$(field "$chain.appScript")" = '"error"' ] && [ "$(field "$chain.appConstant")" = '"undefined"' ] ||
    fail "a foreign page included the app's script: $(field "$chain")"
[ "$(field "$chain.passwdImage")" = "$(field "$chain.missingImage")" ] &&
    [ "$(field "$chain.passwdScript")" = "$(field "$chain.missingScript")" ] ||
    fail "a foreign page told existing files from missing ones: $(field "$chain")"

# The embedded page of another origin is not granted what the app's page is.
[ "$(field '.frame.permissions')" = '["geolocation error 1","denied"]' ] ||
    fail "the embedded page's permissions: $(field '.frame.permissions')"
[ "$(field '.ownPermissions[1]')" = '"granted"' ] ||
    fail "the app page's own permissions: $(field '.ownPermissions')"
