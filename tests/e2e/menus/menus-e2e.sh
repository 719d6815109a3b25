#!/usr/bin/env bash
# The menu bar and the tray icon end to end on Linux, in one start of a
# packaged probe app under the real WebKitGTK engine and the test display's
# window manager. The menu bar is clicked with xdotool. The tray icon first
# docks in trayer, a classic (XEmbed) tray, and is clicked there; then a
# StatusNotifier watcher of ours appears, as when a panel starts late, and
# the icon is found, read and clicked over D-Bus through it.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE, VTL_CLOSE_WINDOW, VTL_WATCHER, VTL_SCREENSHOT.
# VTL_KEEP=1 keeps the work folder (with a screenshot) for a look.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin menus

export LANG=C.UTF-8

# Programs run from the work folder end with the case.
cp "$VTL_WATCHER" "$work/watcher"
# One icon's room, so the icon sits in the middle.
trayer --edge bottom --align left --widthtype pixel --width 32 --heighttype pixel --height 32 \
    --SetDockType true >/dev/null 2>&1 &
trayer_pid=$!
menus_end() {
    kill "$trayer_pid" 2>/dev/null || true
    if [ -n "${VTL_KEEP:-}" ]; then
        pkill -f "^$work/" 2>/dev/null || true
        echo "kept $work" >&2
    else
        e2e_end
    fi
}
trap menus_end EXIT

cp -r "$here/app" "$work/app"
"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$work/app/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"
# A picture beside the executable, found by its relative name.
mkdir -p "$work/img"
cp "$here/app/img/open.png" "$work/img/open.png"

start app
window=$(wait_window '^E2E:') || fail "the probe page never reported"
[ "$(window_name "$window")" = "E2E:ok:" ] || fail "probe: $(window_name "$window")"

# heard EXPECTED: waits for the page to have heard these clicks.
heard() {
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(window_name "$window")" = "E2E:ok:$1" ] && return 0
        sleep 0.1
    done
    fail "the page heard '$(window_name "$window")', expected 'E2E:ok:$1'"
}

# The menu bar sits at the top of the window, the page below it: File is
# clicked, then Open, the first item below it.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
# The menu opens in a window of its own: Open is clicked once it shows.
shown_windows() { xdotool search --onlyvisible --pid "$last_pid" 2>/dev/null | wc -l; }
before=$(shown_windows)
xdotool mousemove --window "$window" 20 12 click 1
for ((i = 0; i < 100; i++)); do
    [ "$(shown_windows)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(shown_windows)" -gt "$before" ] || fail "the File menu did not open"
[ -z "${VTL_KEEP:-}" ] || "$VTL_SCREENSHOT" "$work/file-menu.png"
xdotool mousemove --window "$window" 40 37 click 1
heard "main11"
# Access keys: Alt+F opens File, Z picks the item whose ID was "abc".
xdotool key alt+f z
heard "main11 main0"
# A disabled item does nothing; Help's item has its new caption.
xdotool key alt+f d Escape Escape alt+h a
heard "main11 main0 main21"

# No StatusNotifier watcher yet: the icon docks in the classic tray, where a
# left click reaches the page.
# trayer's panel window holds the icon's window once it has docked.
tray_window=
for ((i = 0; i < 100; i++)); do
    tray_window=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1) || true
    [ -n "$tray_window" ] && xwininfo -tree -id "$tray_window" | grep -q '"packaged"' && break
    tray_window=
    sleep 0.1
done
[ -n "$tray_window" ] || fail "the icon never docked in trayer"
[ -z "${VTL_KEEP:-}" ] || "$VTL_SCREENSHOT" "$work/classic-tray.png"
xdotool mousemove --window "$tray_window" 16 16 click 1
heard "main11 main0 main21 icon"

# The watcher appears after the icon was shown: the item registers with it.
"$work/watcher" "$work/registered" 2>"$work/watcher.stderr" &
for ((i = 0; i < 50; i++)); do
    [ -s "$work/registered" ] && break
    sleep 0.1
done
[ -s "$work/registered" ] || fail "the tray icon never registered with the watcher"
item=$(head -n 1 "$work/registered")
[[ $item == org.kde.StatusNotifierItem-* ]] || fail "registered as $item"
# With a watcher, the classic icon leaves the classic tray.
for ((i = 0; i < 50; i++)); do
    xwininfo -tree -id "$tray_window" | grep -q '"packaged"' || break
    sleep 0.1
done
xwininfo -tree -id "$tray_window" | grep -q '"packaged"' && fail "the classic icon stayed"

property() {
    gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}
[ "$(property Menu)" = "(<objectpath '/MenuBar'>,)" ] || fail "Menu: $(property Menu)"
[[ $(property ToolTip) == *"'packaged'"* ]] || fail "tooltip: $(property ToolTip)"
[[ $(property IconPixmap) == *"(16, 16, "* ]] || fail "no 16-pixel icon: $(property IconPixmap | head -c 200)"

# The menu as a panel reads it: ids, captions with their access keys (given
# by the page or picked from the free letters), separators and enabled states.
layout=$(gdbus call --session --dest "$item" --object-path /MenuBar \
    --method com.canonical.dbusmenu.GetLayout -- 0 -1 "['label', 'type', 'enabled', 'children-display']")
summary=$(echo "$layout" | grep -oE "\(([0-9]+), \{[^}]*\}" | sed -E "s/[<>]//g")
expected="(0, {'children-display': 'submenu'}
(1, {'label': '_Show', 'enabled': true}
(2, {'type': 'separator', 'enabled': true}
(3, {'label': '_Off', 'enabled': false}
(4, {'children-display': 'submenu', 'label': 'S_ub', 'enabled': true}
(5, {'label': '_Deep', 'enabled': true}"
[ "$summary" = "$expected" ] || fail "menu layout:
$summary
expected:
$expected
from: $layout"
icon=$(gdbus call --session --dest "$item" --object-path /MenuBar \
    --method com.canonical.dbusmenu.GetProperty 5 icon-data)
[[ $icon == "(<[byte 0x89, 0x50, 0x4e, 0x47"* ]] || fail "Deep's image is no PNG: ${icon:0:80}"

gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
heard "main11 main0 main21 icon icon"
click() {
    gdbus call --session --dest "$item" --object-path /MenuBar \
        --method com.canonical.dbusmenu.Event "$1" clicked "<''>" 0 >/dev/null
}
click 3 # disabled: nothing
click 5
click 1
heard "main11 main0 main21 icon icon tray34 tray31"

close_box "$window"
expect_exit "$last_pid" 10
