#!/usr/bin/env bash
# End-to-end start-up cases of the Windows build under Wine: the packaged
# app runs in a Wine virtual desktop where the driver program starts it and
# operates its windows through window messages.
#   startup-wine.sh CASE
# From the build: VTL_WINE64, VTL_RUNTIME, VTL_PACK (vtlpack.exe),
# VTL_TEST_LOADER, VTL_TEST_INSTALLER, VTL_DRIVER, and for the stamped
# case VTL_RESOURCE_PROBE, VTL_WRESTOOL and VTL_TEST_ICON. Run inside
# scripts/test-env.sh (display, Wine prefix, running wineserver).
set -euo pipefail

case_name=$1
source "$(dirname "$0")/common.sh"
wine_begin startup

# Every case has an ID of its own: the Wine prefix is shared.
app_id=com.example.wine.$case_name
export LANG=C.UTF-8
version_file=$work/browser-version
export VTL_TEST_BROWSER_VERSION_FILE
VTL_TEST_BROWSER_VERSION_FILE=$(winepath "$version_file")
local_app_data=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | head -n 1)
data_folder=$local_app_data/$app_id

package() {
    mkdir -p "$work/app"
    echo "<!doctype html><title>start</title>" >"$work/app/index.html"
    { echo "[App]"; echo "ID=$app_id"; echo "Name=Wine Test"; echo "DirName=app"; printf '%s\n' "$@"; } >"$work/vtl.ini"
    "$VTL_WINE64" "$VTL_PACK" build "$(winepath "$work/app")" --runtime "$(winepath "$VTL_RUNTIME")" \
        -o "$(winepath "$work/packaged.exe")" --ini "$(winepath "$work/vtl.ini")" \
        --loader "$(winepath "$VTL_TEST_LOADER")" ${installer:+--installer "$(winepath "$installer")"} \
        "${stamp[@]}" >"$work/vtlpack.log" 2>&1 || fail "vtlpack (exit $?): $(cat "$work/vtlpack.log")"
}

stamp=()
drive() { run_driver 60 "$@"; }

app=$(winepath "$work/packaged.exe")
case $case_name in
no-archive)
    # Wine takes the user's language from the system's locales, and a test
    # machine may have no others than C: the languages are shown on Linux.
    cp "$VTL_RUNTIME" "$work/packaged.exe"
    drive start "$app" dialog Error press ok exit
    expect "text This is not a valid Windows application."
    expect "ok Accept"
    expect "exit 0"
    ;;
runtime-missing-declined)
    installer=$VTL_TEST_INSTALLER package
    # What the browser saved for the app on an earlier run must survive.
    mkdir -p "$data_folder/Win64/EBWebView"
    echo kept >"$data_folder/Win64/EBWebView/Local State"
    drive start "$app" dialog Confirm press cancel dialog Error press ok exit
    expect "text The Microsoft WebView2 runtime is required to run this application. Do you want to install it now?"
    expect "ok Accept"
    expect "cancel Cancel"
    expect "text This application cannot continue and will be closed now."
    expect "exit 0"
    [ ! -e "$data_folder/Win64/WebView2LoaderWin64.dll" ] || fail "the loader library is still there"
    [ "$(cat "$data_folder/Win64/EBWebView/Local State")" = kept ] || fail "the browser's saved data is gone"
    ;;
runtime-missing-accepted)
    installer=$VTL_TEST_INSTALLER package Password=pw
    # Wine runs "runas" without asking: every process is elevated there.
    drive start "$app" dialog Confirm press ok exit prompt "Wine Test" close-prompt
    expect "exit 0"
    expect "prompt Wine Test"
    [ -s "$version_file" ] || fail "the installer did not run"
    [ ! -e "$data_folder/WebView2Installer.exe" ] || fail "the installer file is still there"
    [ -f "$data_folder/Win64/WebView2LoaderWin64.dll" ] || fail "the loader library is missing"
    ;;
runtime-missing-no-installer-entry)
    package
    drive start "$app" dialog Confirm press ok dialog Error press ok exit
    expect "text You cancel the installation of Microsoft WebView2 runtime, This application cannot continue and will be closed now."
    expect "exit 0"
    [ ! -e "$data_folder" ] || fail "the data folder is still there"
    ;;
password-typed)
    # The runtime gets its own icon and version texts here, and must still
    # find its archive.
    echo "120.0.2210.91" >"$version_file"
    company=$(printf 'Caf\xc3\xa9 & Co')
    stamp=(--icon "$(winepath "$VTL_TEST_ICON")" --product-name "Wine Test Product"
        --company-name "$company" --file-version 2.10.0.65535)
    package Password=Se3cret
    # Signed after packaging, the app still finds its archive (and with it
    # its name and password) before the certificate table.
    sign_afterwards "$work/packaged.exe"
    # The last key lets start-up go on to the main window.
    drive start "$app" prompt "Wine Test" type-but-last Se3cret alive type t window "Wine Test" terminate
    expect "alive yes"
    [ -f "$data_folder/Win64/WebView2LoaderWin64.dll" ] || fail "the loader library is missing"

    "$VTL_WINE64" "$VTL_RESOURCE_PROBE" "$app" 2>/dev/null | tr -d '\r' >"$work/seen" ||
        fail "the resource probe failed: $(cat "$work/seen")"
    images=$(od -An -tu2 -j4 -N2 "$VTL_TEST_ICON" | tr -d ' ')
    expect "group $images"
    for ((i = 0; i < images; i++)); do
        size=$(od -An -tu4 -j$((6 + 16 * i + 8)) -N4 "$VTL_TEST_ICON" | tr -d ' ')
        expect "icon $((100 + i)) $size 1033"
    done
    expect "ProductName=Wine Test Product"
    expect "CompanyName=$company"
    expect "FileVersion=2.10.0.65535"
    expect "ProductVersion=1.0.0.0"
    # What the file's Properties show as its version: the fixed part.
    expect "FixedFileVersion=2.10.0.65535"
    expect "FixedProductVersion=1.0.0.0"
    expect "InternalName=$app_id"
    expect "OriginalFilename=packaged.exe"
    expect "Comments="
    # wrestool gives the version block as the system finds it (the neutral
    # language's); its fixed part follows the root's key at byte 40.
    "$VTL_WRESTOOL" -x --raw --type=16 --language=0 -o "$work/version.bin" "$work/packaged.exe" ||
        fail "wrestool cannot extract the version information"
    fixed=$(od -An -tx4 -j40 -N24 "$work/version.bin" | tr -s ' ' | sed 's/^ //')
    read -r signature _ file_high file_low _ <<<"$fixed"
    [ "$signature" = feef04bd ] || fail "no fixed part where wrestool put the block: $fixed"
    shown=$((16#${file_high:0:4})).$((16#${file_high:4:4})).$((16#${file_low:0:4})).$((16#${file_low:4:4}))
    [ "$shown" = 2.10.0.65535 ] || fail "wrestool reads the file version $shown"
    echo "$shown" >"$work/wrestool-file-version"
    # A tool of its own reads the group back into an icon file. wrestool
    # writes some bytes more after the icon file, even for what windres made.
    "$VTL_WRESTOOL" -x --type=14 --name=MAINICON -o "$work/extracted.ico" "$work/packaged.exe" ||
        fail "wrestool cannot extract the icon group"
    cmp -n "$(stat -c %s "$VTL_TEST_ICON")" "$work/extracted.ico" "$VTL_TEST_ICON" ||
        fail "the extracted icon differs from the input"
    ;;
password-wrong-case-then-close-box)
    echo "120.0.2210.91" >"$version_file"
    package Password=Se3cret
    drive start "$app" prompt "Wine Test" type se3cret alive close-prompt exit
    expect "alive yes"
    expect "exit 0"
    ;;
password-asked-for-typed-further-start)
    # Typed in the form a further window is opened in, with a made-up proof
    # in the environment, a start still asks; the password then opens the
    # window at the address.
    echo "120.0.2210.91" >"$version_file"
    package Password=Se3cret
    VTL_FURTHER_INSTANCE_PROOF=$(printf '0%.0s' {1..128}) drive start "$app" --arg="$app_id" \
        --arg=file:///index.html prompt "Wine Test" type Se3cret window "Wine Test" terminate
    expect "prompt Wine Test"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok: $case_name"
