#!/usr/bin/env bash
# The page's console in the terminal on Linux: an app packaged with
# AllowDebug=1 prints its console messages and uncaught errors, with file
# and line, on standard error; handled rejections of window.vtl calls print
# nothing; without AllowDebug the app prints none of it.
#   console-e2e.sh
# The build passes VTL_RUNTIME, VTL_PACK and VTL_ENGINE. Needs a display and
# a session bus (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin console

mkdir -p "$work/app"
echo '<!doctype html><title>console</title><script src="main.js"></script>' >"$work/app/index.html"
cat >"$work/app/main.js" <<'SCRIPT'
console.error('console-error-line', 42);
// Each of these handles its rejection: none may be reported.
const handled = [
  vtl.files.fileExists({}).catch(() => {}),
  vtl.files.fileExists({}).then(() => {}, () => {}),
  (async () => { try { await vtl.files.fileExists({}); } catch (e) {} })(),
];
Promise.reject(new Error('left-unhandled'));
setTimeout(() => { notDefinedAnywhere(); });
Promise.all(handled).then(() => setTimeout(() => vtl.app.close()));
SCRIPT

# run ALLOWDEBUG: packs and runs the app, which closes itself.
run() {
    printf '[App]\nID=com.example.console%s\nName=Console\nDirName=app\nAllowDebug=%s\n' \
        "$1" "$1" >"$work/vtl.ini"
    "$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" --loader "$VTL_ENGINE" \
        --ini "$work/vtl.ini" -o "$work/packaged" >"$work/vtlpack.log" 2>&1 ||
        fail "vtlpack: $(cat "$work/vtlpack.log")"
    start "debug$1"
    expect_exit "$last_pid" 30
}

run 1
log=$work/debug1.stderr
# The engine names the page by its own scheme's address of file:///main.js.
grep -qE '^[a-z]+://[a-z]*/main\.js:1:[0-9]+: CONSOLE ERROR console-error-line 42$' "$log" ||
    fail "no console.error line with its file and line"
grep -qE '^[a-z]+://[a-z]*/main\.js:9:[0-9]+: CONSOLE JS ERROR ReferenceError: .*notDefinedAnywhere' "$log" ||
    fail "no line for the uncaught error"
[ "$(grep -c 'Unhandled Promise Rejection' "$log")" = 1 ] ||
    fail "not one rejection reported: $(grep 'Unhandled Promise Rejection' "$log")"
grep -q 'Unhandled Promise Rejection: Error: left-unhandled' "$log" ||
    fail "the unhandled rejection is not the one reported"

run 0
! grep -q 'CONSOLE' "$work/debug0.stderr" || fail "the console is printed without AllowDebug"
echo "ok: console"
