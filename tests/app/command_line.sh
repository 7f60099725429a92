#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's command line as a user at a terminal meets it, with no display at all: --help and
# --version answer on standard output and exit 0; a wrong option is one line on standard error
# and status 2, before any window is tried (which would fail here with status 1); a write that
# fails (standard output closed, a full device, a reader gone) gives status 1 and one line. The
# version is the one the package, the metainfo and the manual page give.
#   command_line.sh GAME SOURCE_DIR WORK
set -euo pipefail
app=$1
src=$2
work=$3
mkdir -p "$work"
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"

run() { # run NAME ARGS...: the game without any display; status in $status
    local name=$1
    shift
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" "$@" >"$work/$name.out" \
        2>"$work/$name.err" </dev/null || status=$?
}

for option in --help -h; do
    run help "$option"
    ((status == 0)) || fail "$option: status $status: $(cat "$work/help.err")"
    [ ! -s "$work/help.err" ] || fail "$option: printed on standard error"
    grep -q '^Usage: velmaro \[OPTION\]\.\.\.$' "$work/help.out" || fail "$option: no usage line"
    grep -q -- '--version' "$work/help.out" || fail "$option: --version not listed"
done

run version --version
((status == 0)) || fail "--version: status $status"
version=$(sed -n '1s/^velmaro \([0-9][0-9.]*\)$/\1/p' "$work/version.out")
[ -n "$version" ] || fail "--version: first line '$(head -n 1 "$work/version.out")'"
grep -q '^License GPLv3+' "$work/version.out" || fail "--version: no licence line"
package=$(sed -n '1s/^velmaro (\([^)-]*\).*/\1/p' "$src/debian/changelog")
manual=$(sed -n 's/^\.TH VELMARO 6 [^ ]* "Velmaro \([^"]*\)".*/\1/p' "$src/data/velmaro.6")
metainfo=$(grep -o -m 1 '<release version="[^"]*"' "$src/data/io.github.velmaro.Velmaro.metainfo.xml" |
    cut -d '"' -f 2)
if [ "$package" != "$version" ] || [ "$manual" != "$version" ] || [ "$metainfo" != "$version" ]; then
    fail "version $version; the package says $package, the manual $manual, the metainfo $metainfo"
fi

refused() { # refused EXPECTED_LINE ARGS...: one line on standard error, nothing else, status 2
    local line=$1
    shift
    run refused "$@"
    ((status == 2)) || fail "$*: status $status, not 2: $(cat "$work/refused.err")"
    [ ! -s "$work/refused.out" ] || fail "$*: printed on standard output"
    [ "$(cat "$work/refused.err")" = "$line" ] || fail "$*: said '$(cat "$work/refused.err")'"
}
refused "velmaro: unknown option '--bogus'; see 'velmaro --help'" --bogus
refused "velmaro: unexpected argument '--help'; see 'velmaro --help'" -- --help
refused "velmaro: option '--version' given twice; see 'velmaro --help'" --version --version
refused "velmaro: option '--help' takes no value; see 'velmaro --help'" --help=all

write_fails() { # write_fails NAME ERROR: the last run failed to write, and said why in one line
    ((status == 1)) || fail "$1: status $status, not 1"
    [ "$(cat "$work/$1.err")" = "velmaro: write error: $2" ] || fail "$1: said '$(cat "$work/$1.err")'"
}
status=0
env -u DISPLAY "$app" --help >&- 2>"$work/closed.err" || status=$?
write_fails closed "Bad file descriptor"
status=0
env -u DISPLAY "$app" --version >/dev/full 2>"$work/full.err" || status=$?
write_fails full "No space left on device"
# A reader that is gone before the first byte: a pipe whose reading end has been closed.
exec 3> >(:)
wait $!
status=0
env -u DISPLAY "$app" --version >&3 2>"$work/gone.err" || status=$?
exec 3>&-
write_fails gone "Broken pipe"
echo "--help, --version (velmaro $version), refusals and write errors as a terminal user expects"
