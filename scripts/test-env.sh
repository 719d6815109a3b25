#!/usr/bin/env bash
# Runs a command the way the tests need it: a private X display (Xvfb) with a
# window manager (openbox) on it, a private D-Bus session, XDG folders and a
# Wine prefix in a temporary folder, so nothing of the user's desktop or home
# is touched.
#   scripts/test-env.sh ctest --preset win64
set -euo pipefail

if [ -z "${VTL_TEST_ENV:-}" ]; then
    root=$(mktemp -d -t vantrel-test.XXXXXX)
    trap 'rm -rf "$root"' EXIT
    mkdir -p "$root"/{home,config,cache,data,state,runtime}
    chmod 700 "$root/runtime"
    export VTL_TEST_ENV=$root
    export HOME=$root/home
    export XDG_CONFIG_HOME=$root/config XDG_CACHE_HOME=$root/cache
    export XDG_DATA_HOME=$root/data XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime
    export WINEPREFIX=$root/wine WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export NO_AT_BRIDGE=1
    status=0
    # -noreset: Xvfb otherwise resets whenever its last client leaves, and a
    # test connecting during the reset finds no display.
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- "$0" "$@" || status=$?
    exit $status
fi

# A real window manager, so that maximizing, minimizing, keeping above,
# borders and outer bounds are what a desktop does with them.
window_manager=""
if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$VTL_TEST_ENV/openbox.log" 2>&1 &
    window_manager=$!
    # It has taken the display once the root window names it.
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
else
    echo "test-env: no openbox; window tests need a window manager" >&2
fi
stop_window_manager() { [ -z "$window_manager" ] || kill "$window_manager" 2>/dev/null || true; }
trap stop_window_manager EXIT

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export VTL_WINE64=$wine64
if [ -x "$wine64" ]; then
    if [ ! -d "$WINEPREFIX" ]; then
        "$wine64" wineboot --init >/dev/null 2>&1 </dev/null || echo "test-env: wineboot failed" >&2
        "$wineserver" -w 2>/dev/null || true
    fi
    # One persistent server with Wine's services already running: otherwise
    # every test pays their start-up, and services started by a test inherit
    # the test runner's output pipes and keep it waiting.
    "$wineserver" -p
    "$wine64" cmd /c exit >/dev/null 2>&1 </dev/null || true
    trap '"$wineserver" -k 2>/dev/null || true; stop_window_manager' EXIT
fi
"$@"
