#!/usr/bin/env bash
# End-to-end start-up cases on Linux: packaged apps run as a user would,
# their dialogs and prompt operated with xdotool.
#   startup-e2e.sh CASE
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_TEST_LOADER, VTL_TEST_INSTALLER, VTL_CLOSE_WINDOW,
# VTL_ARCHIVE_PASSWORD. Needs a display (scripts/test-env.sh).
set -euo pipefail

case_name=$1
source "$(dirname "$0")/../common.sh"
e2e_begin startup

export VTL_TEST_BROWSER_VERSION_FILE=$work/browser-version
export VTL_TEST_LOADER_ENVIRONMENT_LOG=$work/loader-environment
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES

app_id=com.example.startup
loader_name=libvantrel-engine.so.1
data_folder=$XDG_DATA_HOME/$app_id
loader_path=$data_folder/Linux/$loader_name

runtime_installed() { echo "120.0.2210.91" >"$VTL_TEST_BROWSER_VERSION_FILE"; }

# write_settings [KEY=VALUE...]: vtl.ini with the three required keys first
# (a key given as KEY= with nothing after it is left out).
write_settings() {
    local -A values=([ID]=$app_id [Name]="Startup Test" [DirName]=app)
    local order=(ID Name DirName) pair key
    for pair in "$@"; do
        key=${pair%%=*}
        [ -v "values[$key]" ] || order+=("$key")
        values[$key]=${pair#*=}
    done
    {
        echo "[App]"
        for key in "${order[@]}"; do
            if [ -n "${values[$key]}" ]; then
                echo "$key=${values[$key]}"
            fi
        done
    } >"$work/vtl.ini"
    mkdir -p "$work/app"
    echo "<!doctype html><title>start</title>" >"$work/app/index.html"
}

# pack [vtlpack options...]: the packaged app at $work/packaged.
pack() {
    "$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" \
        --ini "$work/vtl.ini" --loader "$VTL_TEST_LOADER" "$@" >"$work/vtlpack.log" 2>&1 ||
        fail "vtlpack: $(cat "$work/vtlpack.log")"
}

# pack_with_zip [PASSWORD]: the same made with the zip tool, which takes
# settings that vtlpack would refuse.
pack_with_zip() {
    mkdir -p "$work/zip"
    cp "$work/vtl.ini" "$work/zip/vtl.ini"
    cp "$VTL_TEST_LOADER" "$work/zip/$loader_name"
    cp -r "$work/app" "$work/zip/app"
    (cd "$work/zip" && zip -q -r -P "${1:-$VTL_ARCHIVE_PASSWORD}" ../archive.zip .)
    cat "$VTL_RUNTIME" "$work/archive.zip" >"$work/packaged"
    chmod +x "$work/packaged"
}

# window_titled TITLE: the id of our visible window with exactly that title.
window_titled() { wait_window "^$1\$" || fail "no window titled '$1'"; }

# expect_main_window PID [EXCEPT-ID]: start-up went through and the main
# window (titled with the app's name, other than window EXCEPT-ID) opened;
# the process is then ended, since this loader gives it no browser to
# agree to closing.
expect_main_window() {
    local pid=$1 except=${2:-} id i
    for ((i = 0; i < 200; i++)); do
        id=$(find_windows "^Startup Test\$" | grep -vx "${except:-none}" | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no main window"
    kill -0 "$pid" 2>/dev/null || fail "process $pid ended"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

window_gone() { ! find_window "^$1\$" >/dev/null; }

# press WINDOW KEYS...: focuses the window and presses the keys.
press() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --window "$window" --clearmodifiers "$@"
}

expect_in() {
    grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"
}

case $case_name in
no-archive-spanish | no-archive-portuguese)
    if [ "$case_name" = no-archive-spanish ]; then
        export LANG=es_ES.UTF-8 expected="Esta no es una aplicación válida."
    else
        export LANG=pt_BR.UTF-8 expected="This is not a valid application."
    fi
    cp "$VTL_RUNTIME" "$work/packaged"
    start bare
    press "$(window_titled Error)" Return
    expect_exit "$last_pid"
    expect_in "$work/bare.stderr" "$expected"
    ;;

missing-ID | missing-Name | missing-DirName)
    runtime_installed
    write_settings "${case_name#missing-}="
    pack_with_zip
    start run
    expect_exit "$last_pid"
    [ ! -e "$data_folder" ] || fail "a data folder was made"
    [ ! -e "$VTL_TEST_LOADER_ENVIRONMENT_LOG" ] || fail "the runtime check ran"
    # The user sees nothing; a terminal learns why.
    expect_in "$work/run.stderr" "packaged: the settings lack ${case_name#missing-} in section [App]"
    ;;

unusable-ID | wrong-archive-password)
    runtime_installed
    if [ "$case_name" = unusable-ID ]; then
        write_settings "ID=a/b"
        pack_with_zip
        expected='packaged: the ID "a/b" cannot name the app'"'"'s data folder'
    else
        write_settings
        pack_with_zip "not-the-archive-password"
        expected="packaged: the settings cannot be decrypted"
    fi
    start run
    expect_exit "$last_pid"
    expect_in "$work/run.stderr" "$expected"
    [ "$(grep -c . "$work/run.stderr")" = 1 ] || fail "more than one line: $(cat "$work/run.stderr")"
    ;;

loader-library-checked)
    runtime_installed
    write_settings
    pack
    start first
    expect_main_window "$last_pid"
    cmp -s "$loader_path" "$VTL_TEST_LOADER" || fail "the loader library was not extracted"
    # A start that finds the archive's library writes nothing.
    touch -d 2001-01-01 "$loader_path"
    start second
    expect_main_window "$last_pid"
    [ "$(stat -c %Y "$loader_path")" = "$(date -d 2001-01-01 +%s)" ] ||
        fail "the archive's own library was written again"
    # A changed copy (planted, or cut short by a crash) is not loaded: it is
    # replaced by the archive's first.
    echo "planted" >>"$loader_path"
    start changed
    expect_main_window "$last_pid"
    cmp -s "$loader_path" "$VTL_TEST_LOADER" || fail "a changed loader library was kept"
    head -c 1000 "$VTL_TEST_LOADER" >"$loader_path"
    start cut-short
    expect_main_window "$last_pid"
    cmp -s "$loader_path" "$VTL_TEST_LOADER" || fail "a loader library cut short was kept"
    [ -z "$(find "$data_folder" -name '.vtl-*')" ] || fail "a temporary file was left behind"
    expect_in "$VTL_TEST_LOADER_ENVIRONMENT_LOG" "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is unset"
    expect_in "$VTL_TEST_LOADER_ENVIRONMENT_LOG" "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE is unset"
    ;;

settings-too-large)
    # A small package whose settings inflate past 1 MiB is refused before
    # they are inflated: it starts as one without settings.
    runtime_installed
    write_settings
    head -c $((1024 * 1024)) /dev/zero | tr '\0' ';' >>"$work/vtl.ini"
    pack_with_zip
    start run
    expect_exit "$last_pid"
    [ ! -e "$data_folder" ] || fail "a data folder was made"
    ;;

loader-library-too-large)
    # Nor is a loader library larger than any genuine one written to disk.
    write_settings EdgeInstaller=0
    pack_with_zip
    head -c $((65 * 1024 * 1024)) /dev/zero >"$work/zip/$loader_name"
    rm "$work/archive.zip"
    (cd "$work/zip" && zip -q -r -P "$VTL_ARCHIVE_PASSWORD" ../archive.zip .)
    cat "$VTL_RUNTIME" "$work/archive.zip" >"$work/packaged"
    start run
    press "$(window_titled Error)" Return
    expect_exit "$last_pid"
    [ ! -e "$loader_path" ] || fail "the loader library was written"
    ;;

webview-arguments-blank | webview-arguments-given)
    runtime_installed
    if [ "$case_name" = webview-arguments-blank ]; then
        write_settings "WebviewArguments=   "
        expected="--disable-logging --disable-features=RendererCodeIntegrity --enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required"
    else
        write_settings "WebviewArguments=--lang=es --no-first-run"
        expected="--lang=es --no-first-run"
    fi
    pack
    # Inherited values must not leak through.
    export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=/nowhere WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1
    start run
    expect_main_window "$last_pid"
    expect_in "$VTL_TEST_LOADER_ENVIRONMENT_LOG" "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=$expected"$'\n'
    expect_in "$VTL_TEST_LOADER_ENVIRONMENT_LOG" "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is unset"
    ;;

runtime-missing-installation-off)
    write_settings EdgeInstaller=0
    pack
    start run
    press "$(window_titled Error)" Return
    expect_exit "$last_pid"
    expect_in "$work/run.stderr" "The WebKitGTK runtime is required to run this application. This application cannot continue"
    [ -f "$loader_path" ] || fail "the data folder should stay"
    ;;

runtime-missing-declined)
    write_settings
    pack --installer "$VTL_TEST_INSTALLER"
    # What the browser saved for the app on an earlier run must survive.
    mkdir -p "$data_folder/Linux/storage"
    echo kept >"$data_folder/Linux/storage/local"
    start run
    close_box "$(window_titled Confirm)"
    press "$(window_titled Error)" Return
    expect_exit "$last_pid"
    expect_in "$work/run.stderr" "Do you want to install it now?"
    expect_in "$work/run.stderr" "This application cannot continue and will be closed now."
    [ ! -e "$loader_path" ] || fail "the loader library is still there"
    [ "$(cat "$data_folder/Linux/storage/local")" = kept ] || fail "the browser's saved data is gone"
    [ ! -e "$VTL_TEST_BROWSER_VERSION_FILE" ] || fail "the installer ran"
    ;;

runtime-missing-accepted)
    # The restarted application shows its password prompt: proof it started.
    write_settings Password=pw InstallIndicatorType=2 InstallFormColor=0x00336699
    pack --installer "$VTL_TEST_INSTALLER"
    # An installer already lying in the data folder is never the one run
    # with administrator rights.
    mkdir -p "$data_folder"
    printf '#!/bin/sh\ntouch "%s"\n' "$work/planted-ran" >"$data_folder/WebView2Installer.exe"
    chmod +x "$data_folder/WebView2Installer.exe"
    start run
    press "$(window_titled Confirm)" Return
    prompt=$(window_titled "Startup Test")
    expect_exit "$last_pid"
    [ -s "$VTL_TEST_BROWSER_VERSION_FILE" ] || fail "the installer did not run"
    expect_in "$VTL_TEST_BROWSER_VERSION_FILE.installer-arguments" $'/silent\n/install'
    [ ! -e "$work/planted-ran" ] || fail "the installer lying in the data folder ran"
    # It ran from a folder of its own, private, removed afterwards.
    installer_folder=$(sed -n 1p "$VTL_TEST_BROWSER_VERSION_FILE.installer-location")
    [[ $installer_folder == "$data_folder"/installer-* ]] ||
        fail "the installer ran from $installer_folder"
    installer_mode=$(sed -n 2p "$VTL_TEST_BROWSER_VERSION_FILE.installer-location")
    [ "$installer_mode" = 700 ] || fail "the installer's folder had mode $installer_mode"
    [ ! -e "$installer_folder" ] || fail "the installer's folder is still there"
    [ -f "$loader_path" ] || fail "the loader library is gone"
    close_box "$prompt"
    for ((i = 0; i < 100; i++)); do
        window_gone "Startup Test" && break
        sleep 0.1
    done
    window_gone "Startup Test" || fail "the restarted application did not end"
    ;;

runtime-missing-no-installer-entry)
    write_settings
    pack
    start run
    press "$(window_titled Confirm)" Return
    press "$(window_titled Error)" Return
    expect_exit "$last_pid"
    expect_in "$work/run.stderr" "You cancel the installation of WebKitGTK runtime"
    [ ! -e "$data_folder" ] || fail "the data folder is still there"
    ;;

no-display)
    runtime_installed
    write_settings
    pack
    DISPLAY= WAYLAND_DISPLAY= start run
    expect_exit "$last_pid"
    expect_in "$work/run.stderr" "Startup Test: Cannot open the display"
    ;;

password-typed)
    runtime_installed
    write_settings Password=Se3cret
    pack
    start run
    prompt=$(window_titled "Startup Test")
    xdotool windowfocus --sync "$prompt"
    xdotool type --delay 60 "Se3cre"
    sleep 0.5
    kill -0 "$last_pid" 2>/dev/null || fail "the prompt closed before the last key"
    xdotool type --delay 60 "t"
    expect_main_window "$last_pid" "$prompt"
    ;;

password-wrong-case-then-close-box)
    runtime_installed
    write_settings Password=Se3cret
    pack
    start run
    prompt=$(window_titled "Startup Test")
    xdotool windowfocus --sync "$prompt"
    xdotool type --delay 60 "se3cret"
    xdotool key Return Escape
    sleep 0.5
    kill -0 "$last_pid" 2>/dev/null || fail "a wrong password closed the prompt"
    close_box "$prompt"
    expect_exit "$last_pid" 10
    ;;

password-asked-for-typed-further-start)
    runtime_installed
    write_settings Password=Se3cret
    pack
    # What anyone can type gets the prompt: the ID alone, the form a further
    # window is opened in, and that with a made-up proof. The first and
    # last are closed; through the second the password opens the window.
    for form in id id-url forged-proof; do
        arguments=("$app_id")
        [ "$form" = id ] || arguments+=("file:///index.html")
        if [ "$form" = forged-proof ]; then
            VTL_FURTHER_INSTANCE_PROOF=$(printf '0%.0s' {1..128}) start "$form" "${arguments[@]}"
        else
            start "$form" "${arguments[@]}"
        fi
        prompt=$(window_titled "Startup Test")
        [[ $(outer_geometry "$prompt") != *" 800 600" ]] || fail "$form: the main window showed, not the prompt"
        if [ "$form" = id-url ]; then
            xdotool windowfocus --sync "$prompt"
            xdotool type --delay 60 "Se3cret"
            expect_main_window "$last_pid" "$prompt"
        else
            close_box "$prompt"
            expect_exit "$last_pid" 10
        fi
    done
    ;;

*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok: $case_name"
