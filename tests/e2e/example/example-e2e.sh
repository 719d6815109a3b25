#!/usr/bin/env bash
# The bundled example app end to end on Linux: for each page, a click on one
# of its buttons with xdotool, and the result that the page then shows.
#   example-e2e.sh PAGE
# The build passes VTL_RUNTIME, VTL_PACK, VTL_ENGINE, VTL_CLOSE_WINDOW,
# VTL_FONT and VTL_EXAMPLE (the app folder). Needs a display and a session bus
# (scripts/test-env.sh).
set -euo pipefail

page_name=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin example

export LANG=C.UTF-8

# PAGE: the document, the id of the button clicked, the id of the element
# that shows its result, and the result expected there.
case $page_name in
home) page=index.html button=ask-again result=hello expected='version 2023.2' ;;
window) page=window.html button=zoom-in result=view-result expected='Zoom 1.25' ;;
files) page=files.html button=write-note result=note-result expected='Saved notes/hello.txt' ;;
# A note saved before, read back into the page.
files-open) page=files.html button=open-note result=note-result expected='Opened: Saved before' ;;
system) page=system.html button=save-setting result=setting-result expected='Stored: blue' ;;
menus) page=menus.html button=set-menu result=menu-result expected='The window has a menu bar' ;;
*) fail "unknown page $page_name" ;;
esac

# Packaged as the example's build does, with the click probe as the app's
# extra page script.
cp -r "$VTL_EXAMPLE" "$work/app"
mkdir -p "$work/app/fonts"
cp "$VTL_FONT" "$work/app/fonts/example-sans.ttf"
"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" --loader "$VTL_ENGINE" \
    --webviewjs "$here/click-probe.js" -o "$work/packaged" >"$work/vtlpack.log" 2>&1 ||
    fail "vtlpack: $(cat "$work/vtlpack.log")"
app_id=$(sed -n 's/^ID=//p' "$work/app/vtl.ini")
if [ "$page_name" = files-open ]; then
    mkdir -p "$work/notes"
    printf '\xEF\xBB\xBFSaved before\r\n' >"$work/notes/hello.txt"
fi

start app "$app_id" "file:///$page?click=$button/$result"
window=$(wait_window '^E2E-(CLICK|MISSING):') || fail "the $page_name page never settled"
[[ $(window_name "$window") == E2E-CLICK:* ]] || fail "$page has no #$button or #$result"
# The click goes where the button is once the window has its final size (the
# settings' outer size, taken once the window manager's frame is known) and
# the page has been measured at that size, busy bar gone: a window that still
# changes size moves the button away.
outer_size="$(sed -n 's/^Width=//p' "$work/app/vtl.ini") $(sed -n 's/^Height=//p' "$work/app/vtl.ini")"
client_size() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | paste -sd x; }
point=
for ((i = 0; i < 200; i++)); do
    caption=$(window_name "$window")
    if [[ $(outer_geometry "$window") == *" $outer_size" && ${caption#*@} == "$(client_size "$window")" ]]; then
        point=${caption#E2E-CLICK:}
        point=${point%@*}
        break
    fi
    sleep 0.1
done
[ -n "$point" ] || fail "the window never settled: $(outer_geometry "$window"), client $(client_size "$window"), $caption"
xdotool mousemove --window "$window" "${point%,*}" "${point#*,}" click 1
# A page may show a word of progress before the answer.
shown=
for ((i = 0; i < 200; i++)); do
    shown=$(window_name "$window")
    [ "$shown" = "E2E-RESULT:$expected" ] && break
    sleep 0.1
done
[ "$shown" = "E2E-RESULT:$expected" ] || fail "after clicking #$button
expected: $expected
shown:    ${shown#E2E-}"
# What the click left on disk, where a page writes beside the app.
if [ "$page_name" = files ]; then
    printf '\xEF\xBB\xBFWritten by Hello Vantrel.\r\n' >"$work/expected-note"
    cmp -s "$work/expected-note" "$work/notes/hello.txt" ||
        fail "notes/hello.txt: $(od -c "$work/notes/hello.txt" 2>&1 | head -n 3)"
fi
# Closed as a person would, so that the engine's processes are gone before
# the work folder is removed.
close_box "$window"
expect_exit "$last_pid" 10
echo "ok: $page_name"
