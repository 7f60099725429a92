# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the shell tests share: failing, waiting for X windows, and looking at screenshots.
# Sourced; the X helpers need xdotool, xwininfo and ImageMagick, and $DISPLAY.

# fail MESSAGE...: says what went wrong on stderr, followed by the end of each file listed in
# $fail_logs (a server's log, the game's output), and ends the test with status 1.
fail_logs=()
fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "${fail_logs[@]}"; do
        if [ -s "$log" ]; then
            echo "--- ${log##*/}:" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

# wait_for NAME SECONDS [PID]: prints the id of a visible window titled exactly NAME as soon as
# there is one; status 1 after SECONDS, or as soon as process PID (if given) has ended.
wait_for() {
    local end=$((SECONDS + $2)) id
    while ((SECONDS < end)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "${3:-}" ] && ! kill -0 "$3" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# wait_gone ID SECONDS: returns once window ID is no longer shown; status 1 after SECONDS.
wait_gone() {
    local end=$((SECONDS + $2))
    while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# pixel IMAGE X Y: the colour at (X, Y), as "srgb(R,G,B)".
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# crop IMAGE GEOMETRY OUT: the part GEOMETRY (WxH+X+Y) of IMAGE, saved as OUT.
crop() { convert "$1" -crop "$2" +repage "$3"; }

# differing A B: how many pixels of images A and B differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# same A B: status 0 when images A and B are equal, pixel for pixel.
same() { [ "$(differing "$1" "$2")" = 0 ]; }

# flaw MESSAGE...: a defect reported on stderr and counted in $flaws, the test going on to its
# other checks; it ends with `((flaws == 0)) || fail "$flaws defects"`.
flaws=0
flaw() {
    echo "FAIL: $*" >&2
    flaws=$((flaws + 1))
}

# client_geometry ID: "X Y WIDTH HEIGHT" of an X window's client area on the screen.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}

# start_xvfb PREFIX SCREEN: a private X server with one screen SCREEN (WxHxDEPTH), its log at
# PREFIX.xvfb; exports DISPLAY and sets $xvfb_pid. Xvfb picks a free display itself and writes its
# number to fd 3, so this can run beside other tests that start X servers.
start_xvfb() {
    exec 3>"$1.display"
    Xvfb -displayfd 3 -noreset -screen 0 "$2" -nolisten tcp >"$1.xvfb" 2>&1 &
    # shellcheck disable=SC2034 # read by the caller
    xvfb_pid=$!
    exec 3>&-
    local _
    for _ in $(seq 100); do
        [ -s "$1.display" ] && break
        sleep 0.1
    done
    [ -s "$1.display" ] || fail "Xvfb did not start: $(cat "$1.xvfb")"
    DISPLAY=:$(head -n 1 "$1.display")
    export DISPLAY
}

# ends_cleanly NAME PID OUTPUT BOX LOOKUP...: game NAME (process PID, a child of this shell)
# ends within a second, with status 0, having written nothing to OUTPUT and shown no goal box but
# BOX (an id, or empty for none), as the command LOOKUP... prints the box it shows. Says how long
# it took; each fault is a flaw.
ends_cleanly() {
    local name=$1 pid=$2 output=$3 shown=$4 start status=0 box polls=0
    shift 4
    start=$(date +%s%N)
    while kill -0 "$pid" 2>/dev/null; do
        # (a lookup may take a while: the time to end is read between lookups)
        box=
        ((polls++ % 10 != 9)) || box=$("$@" 2>/dev/null || true)
        [ -z "$box" ] || [ "$box" = "$shown" ] || {
            flaw "$name: a second goal box came up"
            break
        }
        (($(date +%s%N) - start < 1000000000)) || break
        sleep 0.02
    done
    if kill -0 "$pid" 2>/dev/null; then
        flaw "$name: the game still runs a second after it was closed"
        kill -9 "$pid"
        return
    fi
    wait "$pid" || status=$?
    ((status == 0)) || flaw "$name: the game ended with status $status"
    [ ! -s "$output" ] || flaw "$name: the game printed: $(head -c 300 "$output")"
    echo "$name: ended $((($(date +%s%N) - start) / 1000000)) ms after the close, status $status"
}
