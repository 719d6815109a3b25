#!/usr/bin/env bash
# The system, notification and registry functions end to end on Linux, in
# one start of a packaged probe app under the real WebKitGTK engine:
# notifications through dunst on the test's own session bus, clicked with
# dunstctl; log-off, restart and shut-down reaching a login service of ours
# on a private bus that stands in as the system bus; the registry in the
# case's own XDG folder.
# The build passes the programs through the environment: VTL_RUNTIME,
# VTL_PACK, VTL_ENGINE, VTL_TEST_LOGIN1. Needs a display and a
# session bus (scripts/test-env.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
e2e_begin system

export LANG=C.UTF-8

# Two buses of this case's own: a session bus on which no service can be
# started on demand (a notification server installed on the machine would
# be), and one standing in as the system bus. Never the machine's.
cat >"$work/bus.conf" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
bus_pids=
dunst_pid=
login1_pid=
cleanup() {
    kill $bus_pids $dunst_pid $login1_pid 2>/dev/null || true
    e2e_end
}
trap cleanup EXIT
# start_bus NAME: a bus whose address is then in $work/NAME.address.
start_bus() {
    local i
    dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$work/$1.address" \
        2>"$work/$1-bus.stderr" &
    bus_pids="$bus_pids $!"
    for ((i = 0; i < 50; i++)); do
        [ -s "$work/$1.address" ] && break
        sleep 0.1
    done
    [ -s "$work/$1.address" ] || fail "the $1 bus did not start"
}
start_bus session
start_bus system
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session.address")
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$work/system.address")
export DBUS_SESSION_BUS_ADDRESS
export DBUS_SYSTEM_BUS_ADDRESS
"$VTL_TEST_LOGIN1" "$work/login1.record" 2>"$work/login1.stderr" &
login1_pid=$!
for ((i = 0; i < 50; i++)); do
    grep -qx ready "$work/login1.record" 2>/dev/null && break
    sleep 0.1
done
grep -qx ready "$work/login1.record" || fail "the test login service did not start"

mkdir -p "$work/app"
cp -r "$here/app/." "$work/app/"
"$VTL_PACK" build "$work/app" --runtime "$VTL_RUNTIME" -o "$work/packaged" --ini "$work/app/vtl.ini" \
    --loader "$VTL_ENGINE" >"$work/vtlpack.log" 2>&1 || fail "vtlpack: $(cat "$work/vtlpack.log")"

start app
window=$(wait_window '^E2E:wait-dunst$' 60) || fail "the page never reported the missing notification service"
dunst >"$work/dunst.stdout" 2>"$work/dunst.stderr" &
dunst_pid=$!

# click N: once notification N shows, its default action, as a user's click.
click() {
    local i
    for ((i = 0; i < 300; i++)); do
        [ "$(window_name "$window")" = "E2E:shown:$1" ] && break
        sleep 0.1
    done
    [ "$(window_name "$window")" = "E2E:shown:$1" ] || fail "notification $1 was not shown: $(window_name "$window")"
    for ((i = 0; i < 50; i++)); do
        [ "$(dunstctl count displayed 2>/dev/null)" = 1 ] && break
        sleep 0.1
    done
    dunstctl action 0 || fail "dunstctl action failed"
    # dunst keeps a notification whose action was taken; the page shows the
    # next once told that this one is closed, so that one is then the only one.
    dunstctl close-all
    touch "$work/closed-$1"
}
click 1
click 2

for ((i = 0; i < 300; i++)); do
    [[ $(window_name "$window") == E2E:done:* ]] && break
    sleep 0.1
done
result=$(window_name "$window")
[ "$result" = "E2E:done:" ] || fail "the probe's checks failed: $result"

pid=$last_pid
expected="ready
GetSessionByPID $pid
Terminate /org/freedesktop/login1/session/_31
Reboot quiet
Reboot quiet
PowerOff quiet"
[ "$(cat "$work/login1.record")" = "$expected" ] || fail "login service calls:
$(cat "$work/login1.record")"
[ -s "$XDG_CONFIG_HOME/vantrel/registry.db" ] || fail "no registry hive under XDG_CONFIG_HOME"
echo "ok: system"
