#!/usr/bin/env bash
# The file, folder, dialog, shell and Base64 functions of the Windows build
# under Wine, in one start: the fake engine, packaged as the loader library,
# plays the page's calls from a script, and the driver program operates the
# system's dialogs as they open and keeps a window of its own open for
# vtl.shell.windows to find.
# From the build: VTL_WINE64, VTL_RUNTIME, VTL_PACK (vtlpack.exe),
# VTL_FAKE_LOADER, VTL_DRIVER. Run inside scripts/test-env.sh (display, Wine
# prefix, running wineserver). VTL_KEEP=1 keeps the work folder for a look.
set -euo pipefail

case_name=files
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
wine_begin files

app_id=com.example.wine.files
export LANG=C.UTF-8
fake_engine_session

mkdir -p "$work/app/data" "$work/choose" "$work/cache/sub"
echo "<!doctype html><title>index</title>" >"$work/app/index.html"
printf '{"items":[1,2,3]}' >"$work/app/data/list.json"
printf 'pick' >"$work/pick.txt"
printf 'c' >"$work/cache/sub/c.txt"
printf '[App]\nID=%s\nName=Files Test\nDirName=app\n' "$app_id" >"$work/vtl.ini"
"$VTL_WINE64" "$VTL_PACK" build "$(winepath "$work/app")" --runtime "$(winepath "$VTL_RUNTIME")" \
    -o "$(winepath "$work/packaged.exe")" --ini "$(winepath "$work/vtl.ini")" \
    --loader "$(winepath "$VTL_FAKE_LOADER")" >"$work/vtlpack.log" 2>&1 ||
    fail "vtlpack (exit $?): $(cat "$work/vtlpack.log")"
dir=$(winepath "$work/")
[[ $dir == *\\ ]] || dir="$dir\\"

# call UUID ID DATA: one post of the session.
call() { echo "post file:///index.html {\"id\":$2,\"uuid\":\"$1\",\"data\":$3}"; }
json() { jq -cn --arg text "$1" '$text'; }
{
    echo "timeout 30000"
    echo "wait-navigate"
    echo "complete-navigation 1"
    call appDir 40006 '{}'
    call tempDir 40003 '{}'
    call appDataDir 40007 '{}'
    call write 30003 '{"filePath":"out/a.txt","contents":"x\ny"}'
    call writeMissing 30003 '{"contents":"x"}'
    call fileExists 30001 '{"filePath":"out\\a.txt"}'
    call fileExistsWindows 30001 '{"filePath":"C:/windows/win.ini"}'
    call fileExistsFolder 30001 '{"filePath":"out"}'
    call dirExists 40001 '{"dirPath":"out"}'
    call dirExistsMissing 40001 '{}'
    call extract 30004 "{\"sourceFile\":\"/data/list.json\",\"targetFile\":$(json "${dir}out\\list.json")}"
    call extractNoSlash 30004 "{\"sourceFile\":\"data/list.json\",\"targetFile\":$(json "${dir}out\\none.json")}"
    call extractNoTarget 30004 '{"sourceFile":"/data/list.json"}'
    call decode 90001 '{"filePath":"out/b.bin","contents":"AP8K"}'
    call decodeBad 90001 '{"filePath":"out/c.bin","contents":"data:,x"}'
    call writeLf 30003 '{"filePath":"out/lf.txt","contents":"x\r\ny","bom":false,"lineEnding":"lf"}'
    call readText 30101 '{"filePath":"out\\a.txt"}'
    call readBinary 30102 '{"filePath":"out/b.bin"}'
    call readFolder 30101 '{"filePath":"out"}'
    call copy 30103 '{"source":"out/a.txt","target":"out/copy.txt"}'
    call copyOntoExisting 30103 '{"source":"out/b.bin","target":"out/copy.txt"}'
    call move 30104 '{"source":"out/copy.txt","target":"out/moved.txt","overwrite":true}'
    call info 30105 '{"filePath":"out/moved.txt"}'
    call createFolder 40102 '{"dirPath":"made\\deep"}'
    call list 40101 '{"dirPath":"made"}'
    call platform 50101 '{}'
    call deleteFile 30002 '{"filePath":"out/b.bin"}'
    call deleteFileAgain 30002 '{"filePath":"out/b.bin"}'
    call deleteDir 40002 '{"dirPath":"cache"}'
    call deleteDirMissing 40002 '{}'
    call echo 70003 '{"command":"echo hi"}'
    call bothStreams 70003 '{"command":"echo one&echo two>&2"}'
    call workingDir 70003 "{\"command\":\"cd\",\"workingDir\":$(json "${dir}choose")}"
    call commandMissing 70003 '{}'
    call execute 70001 "{\"filePath\":\"cmd.exe\",\"arguments\":$(json "/c echo ran>\"${dir}marker.txt\"")}"
    call executeMissingFile 70001 "{\"filePath\":$(json "${dir}no-such-program.exe")}"
    call executeMissing 70001 '{}'
    call exploreMissing 70002 '{}'
    call windows 70004 '{}'
    call openChosen 20001 '{"title":"Pick a file","fileTypes":"Text files|*.txt;Odd|a|b;All files|*.*"}'
    echo "wait-answer openChosen"
    call openCancelled 20001 '{}'
    echo "wait-answer openCancelled"
    call folderChosen 20003 '{}'
    echo "wait-answer folderChosen"
    call saved 20002 '{"title":"Save it","fileName":"saved.txt"}'
    echo "wait-answer saved"
    echo "wait-script vtl.events.onCloseQuery"
    call close 50001 '{}'
} >"$work/session.txt"

run_driver 120 open-window "Driver Window" start "$(winepath "$work/packaged.exe")" window "Files Test" \
    file-dialog "Pick a file" choose "${dir}pick.txt" \
    file-dialog "Open file" cancel \
    file-dialog "Save file" choose "${dir}choose" \
    file-dialog "Save it" choose "${dir}saved.txt" \
    wait-log '"uuid":"saved"' close exit
expect "exit 0"
jq -es 'map(select(.kind == "error")) == []' "$log" >/dev/null || fail "the script stopped"

# The answers by uuid, as the page would receive them.
jq -c 'select(.kind == "call" and .method == "ICoreWebView2::PostWebMessageAsJson")
    | .argument | fromjson' "$log" >"$work/answers"
answer() { jq -c --arg uuid "$1" 'select(.uuid == $uuid) | {success, result}' "$work/answers"; }
expect_ok() {
    [ "$(answer "$1")" = "$(jq -cn --argjson value "$2" '{success: true, result: $value}')" ] ||
        fail "$1: $(answer "$1"), expected $2"
}
expect_failed() {
    [ "$(answer "$1")" = "$(jq -cn --arg text "$2" '{success: false, result: $text}')" ] ||
        fail "$1: $(answer "$1"), expected the failure $2"
}
hex() { od -An -tx1 "$1" | tr -d ' \n'; }

expect_ok appDir "$(json "$dir")"
answer tempDir | jq -e '.result | test("^C:\\\\users\\\\.*\\\\Temp\\\\$")' >/dev/null ||
    fail "tempDir: $(answer tempDir)"
answer appDataDir | jq -e '.result | test("^C:\\\\users\\\\.*\\\\AppData\\\\Roaming\\\\$")' >/dev/null ||
    fail "appDataDir: $(answer appDataDir)"
expect_ok write true
[ "$(hex "$work/out/a.txt")" = efbbbf780d0a790d0a ] || fail "out/a.txt holds $(hex "$work/out/a.txt")"
expect_failed writeMissing "Missing filePath"
expect_ok fileExists true
expect_ok fileExistsWindows true
expect_ok fileExistsFolder false
expect_ok dirExists true
expect_failed dirExistsMissing "Missing dirPath"
expect_ok extract true
cmp -s "$work/out/list.json" "$work/app/data/list.json" || fail "extracted: $(cat "$work/out/list.json")"
expect_failed extractNoSlash "File not found"
[ ! -e "$work/out/none.json" ] || fail "a missing entry left a target file"
expect_failed extractNoTarget "Missing targetFile"
expect_ok decode true
expect_failed decodeBad "Invalid Base64 text: ':' at position 5 is not in the Base64 alphabet"
expect_ok writeLf true
[ "$(hex "$work/out/lf.txt")" = 780a790a ] || fail "out/lf.txt holds $(hex "$work/out/lf.txt")"
expect_ok readText '"x\r\ny\r\n"'
expect_ok readBinary '"AP8K"'
expect_failed readFolder "Cannot read file \"${dir}out\". It is a folder."
expect_ok copy true
expect_failed copyOntoExisting "Cannot copy \"${dir}out\\b.bin\" to \"${dir}out\\copy.txt\". The target exists."
expect_ok move true
cmp -s "$work/out/a.txt" "$work/out/moved.txt" && [ ! -e "$work/out/copy.txt" ] ||
    fail "the copy was not moved"
answer info | jq -e '.result | .exists and .size == 9 and (.modified | test("^20[0-9-]+T[0-9:]+Z$"))' >/dev/null ||
    fail "info: $(answer info)"
expect_ok createFolder true
answer list | jq -e '.result | length == 1 and .[0].name == "deep" and .[0].isFolder' >/dev/null ||
    fail "list: $(answer list)"
expect_ok platform '{"os":"windows","arch":"x64","version":"2023.2"}'
expect_ok deleteFile true
expect_ok deleteFileAgain false
expect_ok deleteDir true
[ ! -e "$work/cache" ] || fail "the cache folder is still there"
expect_failed deleteDirMissing "Missing dirPath"
expect_ok echo '"hi\r\n"'
expect_ok bothStreams '"one\r\ntwo\r\n"'
expect_ok workingDir "$(json "${dir}choose"$'\r\n')"
expect_failed commandMissing "Missing command"
expect_ok execute true
for ((i = 0; i < 50; i++)); do
    [ -s "$work/marker.txt" ] && break
    sleep 0.1
done
[ "$(tr -d '\r\n' <"$work/marker.txt" 2>/dev/null)" = ran ] || fail "the executed command left no marker"
answer executeMissingFile | jq -e '.success == false and (.result | length > 0)' >/dev/null ||
    fail "executeMissingFile: $(answer executeMissingFile)"
expect_failed executeMissing "Missing filePath"
expect_failed exploreMissing "Missing filePath"
answer windows | jq -e '.result | index("Driver Window") != null and index("Files Test") != null' >/dev/null ||
    fail "windows: $(answer windows)"

[ "$(sed -n '/^file-dialog Pick a file$/,/^file-dialog Open file$/p' "$work/seen" | grep '^file-type')" = "file-type Text files
file-type All files" ] || fail "file types: $(grep '^file-' "$work/seen")"
expect_ok openChosen "$(json "${dir}pick.txt")"
expect_ok openCancelled '""'
expect_ok folderChosen "$(json "${dir}choose\\")"
expect_ok saved "$(json "${dir}saved.txt")"
echo "ok: files"
