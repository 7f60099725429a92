#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing the real game as a player does, under a real window manager. Several games, each on an
# X server of its own with openbox (so that each is the active program, as a player's game is),
# are left alone until the computer scores; with each one's goal box up:
#   button   a click on the game window's close button in openbox's title bar
#   desktop  the desktop's close request (_NET_CLOSE_WINDOW, what a taskbar sends)
#   twice    two close requests in a row
#   sigterm, sigint  the signals a session or a terminal sends
# each end the game within a second, status 0, nothing printed and no second box; while
#   escape   Escape
#   altf4    Alt+F4
#   boxclose a click on the box's own close button
# close only the box, play goes on, and the game's close button then ends it the same way.
#   close_quits.sh GAME LOGS
set -euo pipefail
app=$1
logs=$2
rm -rf "$logs"
mkdir -p "$logs"
# shellcheck source=tests/table/openbox_session.sh
source "$(dirname "$0")/openbox_session.sh"

# A desktop session's own runtime folder, and no sound server to click on.
export XDG_RUNTIME_DIR=$logs/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:/nonexistent/velmaro-test

# click_close ID: clicks the close button, the last in openbox's title bar, square and as high
# as the bar
click_close() {
    local x y w right top
    read -r x y w _ <<<"$(client_geometry "$1")"
    read -r _ right top _ <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    xdotool mousemove $((x + w + right - top / 2)) $((y - top / 2)) click 1
    xdotool mousemove 690 690
}
# closed WAY BOX: game WAY ends at once and cleanly, having shown no box but BOX
closed() { ends_cleanly "$1" "${pid[$1]}" "$logs/$1.out" "$2" box_of "$1"; }
# box_of WAY: the id of the goal box game WAY shows, if any
box_of() { xdotool search --all --onlyvisible --pid "${pid[$1]}" --name '^(Red|Blue) goal$' 2>/dev/null | head -n 1 || true; }


# still_plays WAY: game WAY runs on a second after its box was closed, and its rink moves
still_plays() {
    local way=$1
    sleep 0.5
    timeout 10 import -window "${game[$way]}" "$logs/$way-1.png"
    sleep 0.5
    timeout 10 import -window "${game[$way]}" "$logs/$way-2.png"
    kill -0 "${pid[$way]}" 2>/dev/null || {
        flaw "$way: closing the box ended the game"
        return 1
    }
    ! same "$logs/$way-1.png" "$logs/$way-2.png" || flaw "$way: play did not go on after the box"
}

# on WAY: makes WAY's X server the one the X tools and the game talk to
on() { export DISPLAY=${display[$1]}; }

# The games at once, each left alone until its first goal (the same for all: the game has no
# chance in it). Xvfb picks a free display itself and writes its number to fd 3.
ways=(button desktop twice sigterm sigint escape altf4 boxclose)
declare -A display pid game box
for way in "${ways[@]}"; do
    start_xvfb "$logs/$way" 700x700x24
    pids+=("$xvfb_pid")
    display[$way]=$DISPLAY
    start_openbox
    xdotool mousemove 690 690 # out of the way: nobody plays, so the computer scores
    "$app" >"$logs/$way.out" 2>&1 &
    pid[$way]=$!
    pids+=($!)
    game[$way]=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "${pid[$way]}" --name '^Velmaro$' | head -n 1) ||
        fail "$way: no game window"
done
for way in "${ways[@]}"; do
    on "$way"
    for _ in $(seq 600); do
        box[$way]=$(box_of "$way")
        [ -z "${box[$way]}" ] || break
        kill -0 "${pid[$way]}" 2>/dev/null || fail "$way: the game ended before its goal"
        sleep 0.1
    done
    [ -n "${box[$way]}" ] || fail "$way: no goal box within a minute"
    [ "$(xdotool getwindowfocus)" = "${box[$way]}" ] || fail "$way: the box does not have the focus"
done

on button
import -window root "$logs/button-box.png"
click_close "${game[button]}"
closed button "${box[button]}"

on desktop
wmctrl -i -c "${game[desktop]}"
closed desktop "${box[desktop]}"

on twice
wmctrl -i -c "${game[twice]}"
wmctrl -i -c "${game[twice]}"
closed twice "${box[twice]}"

on sigterm
kill -TERM "${pid[sigterm]}"
closed sigterm "${box[sigterm]}"
on sigint
kill -INT "${pid[sigint]}"
closed sigint "${box[sigint]}"

# The box's own ways of closing: each closes the box alone.
on escape
xdotool key Escape
on altf4
xdotool key alt+F4
on boxclose
click_close "${box[boxclose]}"
for way in escape altf4 boxclose; do
    on "$way"
    wait_gone "${box[$way]}" 5 || flaw "$way: the box stayed open"
done
for way in escape altf4 boxclose; do
    on "$way"
    still_plays "$way" || continue
    shown=$(box_of "$way")
    click_close "${game[$way]}"
    closed "$way" "$shown"
done

((flaws == 0)) || fail "$flaws defects"
echo "closed by the title bar's button, the desktop's request and signals, box open or not: ended at once"
