#!/usr/bin/env bash
# The developer's loop on Linux: a starter app from `vtlpack init`, opened by
# `vtlpack run` from its folder as it is; an edit of its script reloads the
# page by itself, and the edited script's console.error reaches the terminal
# with its file and line, its window.vtl calls answered.
#   devloop-e2e.sh
# The build passes VTL_RELEASE, the folder of the release copies of vtlpack,
# the runtime and the engine library. Needs a display and a session bus
# (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin devloop

# vtlpack finds the runtime beside itself, as in the release folder; copied
# into the work folder, every process of the case ends with it.
mkdir -p "$work/bin"
cp "$VTL_RELEASE/vtlpack" "$VTL_RELEASE/VantrelRuntime" "$VTL_RELEASE/libvantrel-engine.so.1" \
    "$work/bin/"
"$work/bin/vtlpack" init "$work/notes" >"$work/init.log" 2>&1 || fail "init: $(cat "$work/init.log")"

# The case edits the script once the starter page has run it.
echo "console.error('starter-page-ran');" >>"$work/notes/main.js"

"$work/bin/vtlpack" run "$work/notes" >"$work/run.stdout" 2>"$work/run.stderr" &
pid=$!
wait_window '^notes$' || fail "no window for the app folder"
for ((i = 0; i < 300; i++)); do
    grep -q 'CONSOLE ERROR starter-page-ran$' "$work/run.stderr" && break
    kill -0 "$pid" 2>/dev/null || fail "vtlpack run ended"
    sleep 0.1
done
grep -q 'CONSOLE ERROR starter-page-ran$' "$work/run.stderr" || fail "the starter page did not run"

# The edited script closes the app only in a document the runtime reloaded.
cat >>"$work/notes/main.js" <<'SCRIPT'
const [navigation] = performance.getEntriesByType('navigation');
if (/** @type {PerformanceNavigationTiming} */ (navigation).type === 'reload') {
  console.error('dev-loop-reloaded');
  window.vtl.folders.getAppExecutableDir().then((folder) => {
    console.error('vtl-answered', folder);
    window.vtl.app.close();
  });
}
SCRIPT
expect_exit "$pid" 30

log=$work/run.stderr
grep -q '^vtlpack: running .*/notes ' "$log" || fail "vtlpack does not say what it runs"
grep -qE '^VantrelRuntime: .*/notes/main\.js changed, reloading$' "$log" ||
    fail "no reload for the edit"
grep -qE '^[a-z]+://[a-z]*/main\.js:[0-9]+:[0-9]+: CONSOLE ERROR dev-loop-reloaded$' "$log" ||
    fail "no console.error line with its file and line from the reloaded page"
grep -qE "CONSOLE ERROR vtl-answered $work/bin/$" "$log" || fail "window.vtl did not answer"
echo "ok: devloop"
