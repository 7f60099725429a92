#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing the real game natively on Wayland the way a title bar or a task switcher does: the
# compositor's close (xdg_toplevel.close), sent by sway (headless, told by swaymsg). Weston's
# headless backend has no input to click with, nor a command to close a window. Three games:
#   box      its goal box up: closing the game's window ends it
#   boxonly  closing the box alone leaves play going on; closing the game then ends it
#   start    closed as soon as its window shows, in its first ticks
# Ending means within a second, status 0, nothing printed and no second goal box.
#   close_quits.sh GAME WORK
set -euo pipefail
app=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
fail_logs=("$work/sway.log")

pids=()
runtime=$(mktemp -d /tmp/vs.XXXXXX) # short: socket paths are limited to about a hundred bytes
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$runtime"' EXIT
chmod 755 "$runtime"
mkdir -m 700 "$runtime/sway" "$runtime/game"
unset DISPLAY
export PULSE_SERVER=unix:/nonexistent/velmaro-test

# Sway will not run as root; there it runs as nobody, and the game (as root) reaches its socket.
as_sway=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime/sway"
    as_sway=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
echo 'output HEADLESS-1 resolution 800x900' >"$runtime/sway.conf"
"${as_sway[@]}" env HOME="$runtime/sway" XDG_RUNTIME_DIR="$runtime/sway" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway --config "$runtime/sway.conf" \
    >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    SWAYSOCK=$(ls "$runtime"/sway/sway-ipc.*.sock 2>/dev/null) && [ -S "$runtime/sway/wayland-1" ] &&
        break
    sleep 0.1
done
[ -S "${SWAYSOCK:-}" ] || fail "sway did not start"
export SWAYSOCK XDG_RUNTIME_DIR=$runtime/game WAYLAND_DISPLAY=$runtime/sway/wayland-1

# window PID TITLE: sway's id of the shown window of process PID titled exactly TITLE, if any
window() {
    swaymsg -t get_tree | python3 -c '
import json, re, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]) and re.fullmatch(sys.argv[2], node.get("name") or ""):
        print(node["id"])
        sys.exit()
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1" "$2"
}
# await PID TITLE SECONDS: waits for window TITLE of process PID and prints its id
await() {
    local id _
    for _ in $(seq $(($3 * 10))); do
        id=$(window "$1" "$2")
        [ -n "$id" ] && echo "$id" && return
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
close() { swaymsg "[con_id=$1] kill" >/dev/null; }
boxes='(Red|Blue) goal'
# closed NAME BOX: game NAME ends at once and cleanly, having shown no box but BOX
closed() { ends_cleanly "$1" "${pid[$1]}" "$work/$1.out" "${2:-}" window "${pid[$1]}" "$boxes"; }


# Each game alone, so that its box comes up in the active program, as a player's does.
declare -A pid
play() { # play NAME: starts game NAME
    QT_QPA_PLATFORM=wayland "$app" >"$work/$1.out" 2>&1 &
    pid[$1]=$!
    pids+=($!)
}
# focused ID: status 0 when sway's window ID has the keyboard
focused() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node["id"] == int(sys.argv[1]):
        sys.exit(0 if node.get("focused") else 1)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
    return 1
sys.exit(walk(json.load(sys.stdin)))' "$1"
}

play start
game=$(await "${pid[start]}" Velmaro 20) || fail "start: no game window"
close "$game"
closed start

play box
box=$(await "${pid[box]}" "$boxes" 60) || fail "box: no goal box within a minute"
focused "$box" || fail "box: the goal box does not have the keyboard"
close "$(window "${pid[box]}" Velmaro)"
closed box "$box"

play boxonly
box=$(await "${pid[boxonly]}" "$boxes" 60) || fail "boxonly: no goal box within a minute"
close "$box"
sleep 1
kill -0 "${pid[boxonly]}" 2>/dev/null || fail "boxonly: closing the box ended the game"
[ -z "$(window "${pid[boxonly]}" "$boxes")" ] || flaw "boxonly: the box stayed open"
shown=$(window "${pid[boxonly]}" "$boxes")
close "$(window "${pid[boxonly]}" Velmaro)"
closed boxonly "$shown"

((flaws == 0)) || fail "$flaws defects"
echo "closed by the compositor, goal box up or not: the game ended at once"
