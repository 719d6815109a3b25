#!/usr/bin/env bash
# The file, folder, dialog, shell and Base64 functions end to end on Linux:
# a packaged probe app under the real WebKitGTK engine runs its whole table
# of calls in one start, under openbox, while this script operates the
# dialogs with xdotool as a user would and a stand-in file manager answers
# on the test's session bus. The page writes every answer to results.json
# beside the executable, then closes.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE, VTL_FILE_MANAGER. Needs a display and a session bus
# (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin files
helpers=()
stop_helpers() {
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    e2e_end
}
trap stop_helpers EXIT

export HOME=$work/home
mkdir -p "$HOME/Docs"
# The documents folder is set up, the desktop folder is not: it is home.
echo 'XDG_DOCUMENTS_DIR="$HOME/Docs"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
export LANG=C.UTF-8

"$VTL_PACK" build "$here/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$here/app/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"
printf 'pick' >"$work/pick.txt"
printf 'old' >"$work/existing.txt"
mkdir -p "$work/choose" "$work/cache/sub"
printf 'c' >"$work/cache/sub/c.txt"
printf '#!/bin/sh\nprintf ran >"$1"\n' >"$work/marker.sh"
chmod +x "$work/marker.sh"

if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    openbox --sm-disable >"$work/openbox.stderr" 2>&1 &
    helpers+=($!)
fi
"$VTL_FILE_MANAGER" "$work/shown.txt" 2>"$work/file-manager.stderr" &
helpers+=($!)
for ((i = 0; i < 100; i++)); do
    [ -f "$work/shown.txt" ] && break
    sleep 0.1
done
[ -f "$work/shown.txt" ] || fail "the stand-in file manager did not start"

start files

# our_window_count: how many windows of the app are shown.
our_window_count() { xdotool search --onlyvisible --pid "$last_pid" 2>/dev/null | wc -l; }
# dialog TITLE: waits for the dialog and gives it the keyboard.
dialog() {
    local window
    window=$(wait_window "^$1\$" 60) || fail "no dialog titled $1"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    sleep 0.5
    echo "$window"
}
shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# gone WINDOW TITLE: waits for the dialog to close. The toolkit keeps a
# closed dialog for its next call, which may show it again at once under
# the next title.
gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        shown "$1" && [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] || return 0
        sleep 0.1
    done
    [ -n "${VTL_SCREENSHOT:-}" ] && import -window root "$VTL_SCREENSHOT"
    fail "dialog $2 stayed open"
}
type_location() {
    xdotool key ctrl+l
    sleep 0.3
    xdotool type --delay 20 "$1"
    sleep 0.3
    xdotool key Return
}

window=$(dialog 'Pick a file')
type_location "$work/pick.txt"
gone "$window" 'Pick a file'

window=$(dialog 'Open file')
xdotool key Escape
gone "$window" 'Open file'

window=$(dialog 'Save it')
before=$(our_window_count)
xdotool key Return
for ((i = 0; i < 50; i++)); do
    [ "$(our_window_count)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(our_window_count)" -gt "$before" ] || fail "no overwrite prompt came"
sleep 0.5
# The prompt's default button replaces the file.
xdotool key Return
gone "$window" 'Save it'

window=$(dialog 'Save file')
type_location "$work/choose"
sleep 0.5
if shown "$window"; then
    xdotool key Return
fi
gone "$window" 'Save file'

expect_exit "$last_pid" 30
[ -f "$work/results.json" ] || fail "the page wrote no results"
tail -c +4 "$work/results.json" >"$work/results.clean.json"

# result NAME: the answer recorded for the call, as compact JSON.
result() { jq -c --arg name "$1" '.[$name]' "$work/results.clean.json"; }
# expect_ok NAME JSON / expect_failed NAME TEXT
expect_ok() {
    [ "$(result "$1")" = "$(jq -cn --argjson value "$2" '{ok: $value}')" ] ||
        fail "$1: $(result "$1"), expected ok $2"
}
expect_failed() {
    [ "$(result "$1")" = "$(jq -cn --arg text "$2" '{failed: $text}')" ] ||
        fail "$1: $(result "$1"), expected the failure $2"
}
text() { jq -n --arg text "$1" '$text'; }
hex() { od -An -tx1 "$1" | tr -d ' \n'; }
bytes_are() { [ "$(hex "$1")" = "$2" ] || fail "$1 holds $(hex "$1")"; }

expect_ok appDir "$(text "$work/")"
expect_ok tempDir "$(text "${TMPDIR:-/tmp}/")"
expect_ok documentsDir "$(text "$HOME/Docs/")"
expect_ok desktopDir "$(text "$HOME/")"
expect_ok appDataDir "$(text "$XDG_CONFIG_HOME/")"

expect_ok write true
bytes_are "$work/out/a.txt" efbbbf780d0a790d0a
expect_ok writeWindowsPath true
expect_failed writeMissing "Missing filePath"
expect_failed writeOntoFolder "Cannot create file \"$work/out\". Is a directory"
expect_ok fileExists true
expect_ok fileExistsFolder false
expect_ok fileExistsAbsolute true
expect_failed fileExistsMissing "Missing filePath"
expect_ok dirExists true
expect_failed dirExistsMissing "Missing dirPath"

expect_ok extract true
cmp -s "$work/out/list.json" "$here/app/data/list.json" || fail "extracted: $(cat "$work/out/list.json")"
expect_failed extractNoSlash "File not found"
[ ! -e "$work/out/none.json" ] || fail "a missing entry left a target file"
expect_failed extractNoSource "Missing sourceFile"
expect_failed extractNoTarget "Missing targetFile"
expect_failed extractIntoMissingFolder "Cannot create file \"$work/no/such/list.json\". No such file or directory"

expect_ok decode true
bytes_are "$work/out/b.bin" 00ff0a
expect_failed decodeDataUrl "Invalid Base64 text: ':' at position 5 is not in the Base64 alphabet"
[ ! -e "$work/out/c.bin" ] || fail "text that is not Base64 left a file"
expect_failed decodeMissing "Missing filePath"
expect_ok writeLf true
bytes_are "$work/out/lf.txt" 780a790a
expect_ok readText '"x\r\ny\r\n"'
expect_ok readBinary '"AP8K"'
expect_failed readMissing "Cannot read file \"$work/out/none.txt\". No such file or directory"
expect_ok copy true
expect_failed copyOntoExisting "Cannot copy \"$work/out/b.bin\" to \"$work/out/copy.txt\". The target exists."
expect_ok move true
cmp -s "$work/out/a.txt" "$work/out/moved.txt" && [ ! -e "$work/out/copy.txt" ] ||
    fail "the copy was not moved"
jq -e '.info.ok | .exists and (.isFolder | not) and .size == 9 and (.modified | test("^20[0-9-]+T[0-9:]+Z$"))' \
    "$work/results.clean.json" >/dev/null || fail "info: $(result info)"
expect_ok createFolder true
jq -e '.list.ok | length == 1 and .[0].name == "deep" and .[0].isFolder' \
    "$work/results.clean.json" >/dev/null || fail "list: $(result list)"
expect_ok platform '{"os":"linux","arch":"x64","version":"2023.2"}'
expect_ok deleteFile true
expect_ok deleteFileAgain false
expect_failed deleteFileMissing "Missing filePath"
expect_ok deleteDir true
expect_ok cacheGone false
expect_failed deleteDirMissing "Missing dirPath"

expect_ok echo '"hi\n"'
expect_ok bothStreams '"say \"1\"\ntwo\n"'
expect_ok workingDir "$(text "$work/out
")"
expect_failed commandMissing "Missing command"
expect_ok execute true
for ((i = 0; i < 50; i++)); do
    [ -f "$work/marker ran" ] && break
    sleep 0.1
done
[ "$(cat "$work/marker ran" 2>/dev/null)" = ran ] || fail "the executed script left no marker"
jq -e '.executeMissingFile.failed | length > 0' "$work/results.clean.json" >/dev/null ||
    fail "executeMissingFile: $(result executeMissingFile)"
expect_failed executeMissing "Missing filePath"
expect_ok explore true
[ "$(cat "$work/shown.txt")" = "file://$work/out/a.txt" ] || fail "the file manager was asked to show: $(cat "$work/shown.txt")"
expect_failed exploreMissing "Missing filePath"
jq -e '.windows.ok | index("Files Test") != null' "$work/results.clean.json" >/dev/null ||
    fail "windows: $(result windows)"

expect_ok openChosen "$(text "$work/pick.txt")"
expect_ok openCancelled '""'
expect_ok saveReplaced "$(text "$work/existing.txt")"
expect_ok folderChosen "$(text "$work/choose/")"
echo "ok: files"
