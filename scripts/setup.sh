#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, then the npm
# test tools pinned by package-lock.json.
#   scripts/setup.sh          what CI needs
#   scripts/setup.sh bench    also what the browser benchmark needs (today
#                             nothing more: its media figures take the tools
#                             the media case takes)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    # native build, and the format check
    g++ cmake ninja-build pkg-config clang-format
    libgtk-3-dev libwebkit2gtk-4.1-dev zlib1g-dev libsqlite3-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # Windows builds and running them
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
    wine wine64
    # tests: a display, a session bus, input, archives made by other tools
    xvfb xauth dbus dbus-x11 xdotool x11-utils zip unzip
    # reading back the icons stamped into a Windows executable (wrestool)
    icoutils
    # a notification server for the notification tests
    dunst
    # a real window manager on the test display (menus are clicked in it);
    # gdbus, a panel's calls on the tray icon; a classic (XEmbed) system tray
    openbox libglib2.0-bin trayer
    # reading the fake engine's JSON-lines log in the Wine window tests
    jq
    # a local HTTP server for pages of another origin in the security tests
    python3
    # the example app's font, and the probe app's
    fonts-dejavu-core
    # fuzz targets: clang with libFuzzer
    clang-14 libfuzzer-14-dev
    # page-side script tests
    nodejs
    # the media case: making its clips (gst-launch-1.0, videotestsrc, vp8enc,
    # webmmux) and WebKitGTK's playback of them, GL upload included
    gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-gl
)
case "${1:-}" in
"") ;;
bench)
    # The media figures need nothing beyond what the media case needs.
    ;;
*)
    echo "usage: $0 [bench]" >&2
    exit 2
    ;;
esac
# Debian's nodejs comes without npm; other builds of it bring their own.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#packages[@]} packages present"
else
    echo "setup: installing ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm keeps its own record of what it installed; a lockfile newer than that
# record means the pinned tools changed.
if [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "setup: npm ci"
    npm ci --no-audit --no-fund
else
    echo "setup: npm tools present"
fi
