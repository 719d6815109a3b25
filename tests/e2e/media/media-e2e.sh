#!/usr/bin/env bash
# Audio and video from the archive on Linux: a packaged probe app under the
# real WebKitGTK engine plays a ~3 MB and a ~30 MB clip, each declared in
# its document (autoplay) and made by its script. The page reports through
# its title, which the window caption follows.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE. Needs a display (scripts/test-env.sh) and
# GStreamer's gst-launch-1.0 to make the clips.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin media

export LANG=C.UTF-8

# clip FILE SECONDS WIDTH HEIGHT BITRATE: a VP8 WebM of noise, which keeps
# the encoder at its rate, so the size is about SECONDS * BITRATE / 8; a
# keyframe every second.
clip() {
    gst-launch-1.0 -q videotestsrc pattern=snow num-buffers=$(($2 * 30)) \
        ! "video/x-raw,width=$3,height=$4,framerate=30/1" \
        ! vp8enc deadline=1 cpu-used=16 threads=1 end-usage=cbr target-bitrate="$5" keyframe-max-dist=30 \
        ! webmmux ! filesink location="$1" >/dev/null || fail "gst-launch-1.0 could not make $1"
}

command -v gst-launch-1.0 >/dev/null || fail "gst-launch-1.0 is missing: run scripts/setup.sh"
cp -r "$here/app" "$work/app"
mkdir -p "$work/app/clips"
clip "$work/app/clips/small.webm" 5 320 180 4800000
clip "$work/app/clips/large.webm" 10 480 270 26000000
# The sizes the case is about: an entry read whole-ish in a few requests, and
# one large enough for the archive's read-ahead.
size_in() { local size; size=$(stat -c %s "$1"); ((size >= $2 * 1024 * 1024 && size <= $3 * 1024 * 1024)); }
size_in "$work/app/clips/small.webm" 2 4 || fail "small clip of $(stat -c %s "$work/app/clips/small.webm") bytes"
size_in "$work/app/clips/large.webm" 24 36 || fail "large clip of $(stat -c %s "$work/app/clips/large.webm") bytes"

"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$here/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"
start app
window=$(wait_window '^MEDIA:' 60) || fail "the probe page never reported"
[ "$(window_name "$window")" = MEDIA:ok ] || fail "$(window_name "$window")"
echo "ok: media"
