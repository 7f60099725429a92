#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# PipeWire's parts restarted one at a time while the real game plays into a null sink: the
# session manager (WirePlumber) alone, then PipeWire itself alone (its clients, pipewire-pulse
# and WirePlumber, go with it and are started again after it). Meanwhile the bell may stand in;
# afterwards every beep is one whole click on the output the desktop chose, and the stream is
# back within half a second of PipeWire taking connections again. Nothing may reach the game's
# stderr.
#   pipewire_parts.sh PROBE RECORDER CLICK.wav WORKDIR
set -euo pipefail
probe=$1
recorder=$2
click=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
export VELMARO_TEST_SERVER=pipewire
# shellcheck source=tests/table/sound_server.sh
source "$here/sound_server.sh"

start_server
"$probe" 45 300 >"$work/probe.log" 2>"$work/probe.err" &
probe_pid=$!
wait_audible 1 0 5 >/dev/null

# WirePlumber alone: ended, started again with the rest left running.
wireplumber_pid=${server_pids[2]}
kill -TERM "$wireplumber_pid"
wait "$wireplumber_pid" 2>/dev/null || true
sleep 1
restarted=$(now_ns)
wireplumber 2>>"$work/pulse.log" &
server_pids[2]=$!
if ! back=$(wait_audible 1 "$restarted" 5); then
    back=$restarted # (it may never have gone: the links outlive the session manager)
fi
sleep 1
start_recorder wireplumber
sleep 6
ended=$(now_ns)
stop_recorder
count "after WirePlumber was started again" wireplumber "$(settled wireplumber "$back")" \
    $((ended - 100000000))

# PipeWire alone: killed; its clients leave with it (those that do not are ended here).
killed=$(now_ns)
kill -KILL "${server_pids[1]}"
if ! bell=$(wait_audible 0 "$killed" 3); then
    failed+=("the bell did not stand in for PipeWire killed")
    bell=$killed
fi
kill_server TERM
sleep 1
start_server
if ! reopened=$(wait_audible 1 "$bell" 5); then
    failed+=("the stream did not come back with PipeWire")
    reopened=$accepted
fi
back_ms=$(((reopened - accepted) / 1000000))
echo "bell $(((bell - killed) / 1000000)) ms after PipeWire was killed, stream back" \
    "$back_ms ms after it took connections again"
((back_ms <= 500)) || failed+=("the stream came back $back_ms ms after PipeWire, over 500 ms")
start_recorder pipewire
sleep 8
ended=$(now_ns)
stop_recorder
stop_probe
count "after PipeWire was started again" pipewire "$(settled pipewire "$reopened")" \
    $((ended - 100000000))
check_quiet
check_failed
echo "every beep heard after each part came back; nothing on the terminal"
