#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game read by a screen reader's means (AT-SPI), in English and in German, and in English
# where the locale names no language of the game's or is broken or C (LC_ALL=C over a German LANG): a private X
# server, a private session bus on which the accessibility bus and its registry start as a
# desktop starts them, and accessible_tree.py reading the tree and answering the goal box.
#   screen_reader.sh GAME WORK
set -euo pipefail
app=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
# shellcheck disable=SC2034 # read by fail
fail_logs=("$work/bus.log")


export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:/nonexistent/velmaro-test
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

start_xvfb "$work/x" 800x900x24
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

# Debian's own Python, which has the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" "$app" "$work" \
    en_GB.UTF-8 de_DE.UTF-8 xx_YY.UTF-8 @broken! LC_ALL=C 2>"$work/bus.log" || fail "the screen reader's checks failed"
echo "a screen reader finds the frame, the rink, whose score is whose, the slider and the goal box"
