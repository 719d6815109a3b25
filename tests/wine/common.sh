# Helpers of the Wine end-to-end scripts, sourced after `set -euo pipefail`.
# The driver program runs in a Wine virtual desktop of the case's own and
# writes what it saw, line by line, ending with "done" or "failed: ...".

# wine_begin NAME: makes $work, removed at exit unless VTL_KEEP is set.
wine_begin() {
    work=$(mktemp -d -t "vtl-wine-$1.XXXXXX")
    trap '[ -n "${VTL_KEEP:-}" ] || rm -rf "$work"' EXIT
}

# winepath PATH: the path as Windows programs name it. Every prefix maps
# drive Z: to the root, and the cases' files all lie outside the prefix, so
# no Wine program is started for it: under load such a start now and then
# ended without a word, and its empty answer went on as an argument.
winepath() {
    local path=$1
    [[ $path == /* ]] || path=$PWD/$path
    printf 'Z:%s\n' "${path//\//\\}"
}
[ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] || {
    echo "the Wine prefix maps no drive Z: to the root" >&2
    exit 1
}

# fake_engine_session: the fake engine, as the loader library, plays the page
# from $work/session.txt and logs every call to $log ($work/engine.log).
fake_engine_session() {
    log=$work/engine.log
    export VTL_FAKE_ENGINE_SCRIPT VTL_FAKE_ENGINE_LOG
    VTL_FAKE_ENGINE_SCRIPT=$(winepath "$work/session.txt")
    VTL_FAKE_ENGINE_LOG=$(winepath "$log")
}

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/result" ] && { echo "--- driver"; tr -d '\r' <"$work/result"; } >&2
    [ -f "$work/engine.log" ] && { echo "--- engine log"; cut -c1-300 "$work/engine.log"; } >&2
    exit 1
}

# run_driver SECONDS STEPS...: runs the driver on the steps and waits up to
# SECONDS for its last line; $work/seen then holds what it saw. The case's
# desktop shows no task bar, said outright: a bar that came now and then, late,
# changed the work area after a window had been fitted to it.
run_driver() {
    local seconds=$1 i
    shift
    "$VTL_WINE64" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops\\vtl-$case_name" \
        /v EnableShell /t REG_DWORD /d 0 /f >/dev/null 2>&1 || fail "cannot set up the desktop"
    "$VTL_WINE64" explorer "/desktop=vtl-$case_name,1024x768" "$VTL_DRIVER" "$(winepath "$work/result")" "$@" \
        >/dev/null 2>&1 &
    for ((i = 0; i < seconds * 10; i++)); do
        if [ -f "$work/result" ] && grep -qE '^(done|failed:)' "$work/result"; then
            break
        fi
        sleep 0.1
    done
    # The driver writes Windows line ends.
    tr -d '\r' <"$work/result" >"$work/seen"
    grep '^retry:' "$work/seen" >&2 || true
    grep -qx done "$work/seen" || fail "the driver did not finish"
}

expect() { grep -qxF -- "$1" "$work/seen" || fail "the driver did not see: $1"; }

# le32 NUMBER: the number as four little-endian bytes.
le32() {
    local n=$1
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) \
        $((n >> 16 & 255)) $((n >> 24 & 255)))"
}

# sign_afterwards FILE: what code signing does to a finished executable:
# pads it to 8 bytes, appends a certificate table (one WIN_CERTIFICATE with
# 512 bytes of signature) and points the certificate directory entry at it.
sign_afterwards() {
    local file=$1 header optional magic directories size table length
    header=$(od -An -tu4 -j60 -N4 "$file" | tr -d ' ')
    optional=$((header + 24))
    magic=$(od -An -tu2 -j"$optional" -N2 "$file" | tr -d ' ')
    directories=$((optional + (magic == 0x20B ? 108 : 92)))
    size=$(stat -c %s "$file")
    head -c $(((8 - size % 8) % 8)) /dev/zero >>"$file"
    table=$(stat -c %s "$file")
    length=$((8 + 512))
    { le32 "$length"; le32 $((0x00020200)); head -c 512 /dev/zero | tr '\0' 'Z'; } >>"$file"
    { le32 "$table"; le32 "$length"; } |
        dd of="$file" bs=1 seek=$((directories + 4 + 4 * 8)) conv=notrunc status=none
}
