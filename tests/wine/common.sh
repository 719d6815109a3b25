# Helpers of the Wine end-to-end scripts, sourced after `set -euo pipefail`.
# The driver program runs in a Wine virtual desktop of the case's own and
# writes what it saw, line by line, ending with "done" or "failed: ...".

# wine_begin NAME: makes $work, removed at exit unless VTL_KEEP is set.
wine_begin() {
    work=$(mktemp -d -t "vtl-wine-$1.XXXXXX")
    trap '[ -n "${VTL_KEEP:-}" ] || rm -rf "$work"' EXIT
}

winepath() { "$VTL_WINE64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/result" ] && { echo "--- driver"; tr -d '\r' <"$work/result"; } >&2
    [ -f "$work/engine.log" ] && { echo "--- engine log"; cut -c1-300 "$work/engine.log"; } >&2
    exit 1
}

# run_driver SECONDS STEPS...: runs the driver on the steps and waits up to
# SECONDS for its last line; $work/seen then holds what it saw.
run_driver() {
    local seconds=$1 i
    shift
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
