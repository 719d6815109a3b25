#!/usr/bin/env bash
# What real web apps rely on, end to end on Linux: one start of a packaged
# probe app under the real WebKitGTK engine checks WebAssembly streaming,
# Unicode file names, a 404 fetch, a module worker, IndexedDB and a 5 MB
# file read whole, and reports through its title.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE. Needs a display and a session bus
# (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin web

export LANG=C.UTF-8

mkdir -p "$work/app"
cp -r "$here/app/." "$work/app/"
# A module exporting add(a, b) for i32s.
printf '\x00asm\x01\x00\x00\x00\x01\x07\x01\x60\x02\x7f\x7f\x01\x7f\x03\x02\x01\x00\x07\x07\x01\x03add\x00\x00\x0a\x09\x01\x07\x00\x20\x00\x20\x01\x6a\x0b' \
    >"$work/app/add.wasm"
# Byte i % 251 at offset i, as the page checks.
perl -e 'my $period = join "", map { chr } 0 .. 250; my $all = $period x (5 * 1024 * 1024 / 251 + 1);
    print substr($all, 0, 5 * 1024 * 1024)' >"$work/app/large.bin"
"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$work/app/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"

start app
window=$(wait_window '^(E2E:done:.*|Web Platform Test)' 60) || fail "the probe app never showed its window"
for ((i = 0; i < 600; i++)); do
    [[ $(window_name "$window") == E2E:done:* ]] && break
    sleep 0.1
done
result=$(window_name "$window")
[ "$result" = "E2E:done:" ] || fail "the probe's checks failed: $result"
echo "ok: web"
