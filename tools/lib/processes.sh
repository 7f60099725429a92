# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts under tools/ share for the processes they start. Sourced.

# kill_tree PID: the process and everything it started (a root's namespaces end with their
# unshare).
kill_tree() {
    local c
    for c in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        kill_tree "$c"
    done
    kill "$1" 2>/dev/null || true
}
