#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Velmaro, builds it, and then plays or tests it.
#   tools/bootstrap.sh play   install what is missing, build, start the game
#   tools/bootstrap.sh test   install what is missing, build, run every test
set -euo pipefail

mode=${1:-play}
case "$mode" in
play | test) ;;
*)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMARO_BUILD_DIR:-$root/build}

# How long each step took, for the log: step NAME starts a step and ends the one before.
step_name="" step_start=$SECONDS
step() {
    [ -z "$step_name" ] || echo "bootstrap: $step_name took $((SECONDS - step_start)) s"
    step_name=$1 step_start=$SECONDS
}

# What building needs is listed in debian/control's Build-Depends; what the tests add, there
# (marked <!nocheck>) and in debian/tests/control. Playing installs only the first.
# shellcheck source=tools/lib/packages.sh
source "$root/tools/lib/packages.sh"
# shellcheck source=tools/lib/processes.sh
source "$root/tools/lib/processes.sh"
step installs
ensure_project_packages "$root" "$mode"

jobs=$(nproc)
# Testing builds every tier's tests, requires every tool they use, and makes a warning an error.
# Playing leaves those settings as the build has them (in a new one: no tests, warnings as
# warnings), so that playing after testing builds nothing again. Both test builds are unity builds
# (several sources a compilation, Qt's headers read once for them, each target with its own
# options): a third less compiling than one source at a time.
options=()
if [ "$mode" = test ]; then
    options=(-DVELMARO_BUILD_TESTS=ON -DVELMARO_FULL_SUITE=ON -DVELMARO_WERROR=ON
        -DCMAKE_UNITY_BUILD=ON)
elif [ ! -f "$build/CMakeCache.txt" ]; then
    options=(-DVELMARO_BUILD_TESTS=OFF)
fi
step build
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" -j "$jobs"

if [ "$mode" = play ]; then
    step play
    exec "$build/src/app/velmaro"
fi
# The unit and desktop tiers; then the same again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, any report fatal (leaks of the system's own libraries are
# suppressed: tests/sanitizers/lsan.supp); and the package tier once, on the normal build. The
# tests mostly wait on their windows and servers, so the sanitizer build and the package tier run
# behind them in the idle scheduling class (chrt --idle): they get the processor only when no
# test wants it. (A click the sound tests record cut short by a PipeWire cycle left unfinished,
# which a loaded machine makes more of, is counted as the server's: tests/table/cycle_watch.cpp.)
# What runs behind says how long it took, and its output comes in one piece after.
sanitized=${VELMARO_SANITIZE_BUILD_DIR:-$build-asan}
logs=$build/bootstrap-logs
mkdir -p "$logs"
declare -A behind_pids=()
stop_behind() {
    local pid
    for pid in "${behind_pids[@]}"; do
        kill_tree "$pid"
    done
}
trap stop_behind EXIT
# behind NAME COMMAND...: COMMAND in the background, idle class, its output in a log.
behind() {
    local name=$1
    shift
    (
        start=$SECONDS status=0
        chrt --idle --pid 0 "$BASHPID"
        "$@" >"$logs/$name.log" 2>&1 || status=$?
        echo "bootstrap: $name took $((SECONDS - start)) s, behind the tests" >>"$logs/$name.log"
        exit "$status"
    ) &
    behind_pids[$name]=$!
}
# collect NAME: waits for what runs behind under that name, shows its output, and fails if it
# failed.
collect() {
    local name=$1 status=0
    wait "${behind_pids[$name]}" || status=$?
    unset "behind_pids[$name]"
    cat "$logs/$name.log"
    ((status == 0)) || {
        echo "bootstrap: $name failed (status $status)" >&2
        exit "$status"
    }
}
sanitizer_build() {
    local sanitize="-fsanitize=address,undefined -fsanitize=float-divide-by-zero"
    sanitize+=" -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_WERROR=ON \
        -DVELMARO_BUILD_TESTS=ON -DVELMARO_FULL_SUITE=ON -DCMAKE_UNITY_BUILD=ON \
        -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
    cmake --build "$sanitized" -j "$jobs"
}

step "tests, the sound's last (the sanitizer build and the package tier behind them)"
behind "sanitizer build" sanitizer_build
behind "package tier" ctest --test-dir "$build" --output-on-failure --label-regex '^package$'
ctest --test-dir "$build" --output-on-failure -j "$jobs" --label-regex '^(unit|desktop)$' \
    --label-exclude '^sound$'
ctest --test-dir "$build" --output-on-failure --label-regex '^sound$'
step "sanitizer build, the rest"
collect "sanitizer build"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
step "sanitizer tests, the sound's last (the package tier behind them)"
ctest --test-dir "$sanitized" --output-on-failure -j "$jobs" --label-regex '^(unit|desktop)$' \
    --label-exclude '^sound$'
ctest --test-dir "$sanitized" --output-on-failure --label-regex '^sound$'
step "package tier, the rest"
collect "package tier"
step end
