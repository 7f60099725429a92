# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the project needs from Debian, and how the scripts under tools/ install it (through
# apt-get, with sudo when not root). Sourced; defines the functions below.
#
# debian/control's Build-Depends list what building needs, and, marked <!nocheck>, what the unit
# tests add; debian/tests/control lists what the desktop and package tiers add to those. Only
# what is none of these is listed here, once.

# The benchmarks (tools/bench.sh): Google Benchmark, and strace to count system calls.
# shellcheck disable=SC2034 # read by the scripts that source this
bench_packages=(libbenchmark-dev strace)

# as_root COMMAND...: COMMAND as root, through sudo when not root already.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# apt_get ARGS...: apt-get as root; waits up to 10 minutes for another apt or dpkg (an
# unattended upgrade, a second set-up) to let go of its lock instead of failing at once. (The
# frontend goes through env: sudo drops the caller's environment.)
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# apt_install ARGS...: apt-get with the options of an unattended install.
apt_install() {
    apt_get "$@" -y -qq --no-install-recommends -o Dpkg::Use-Pty=0
}

# missing_packages PACKAGE...: prints those not installed yet, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$p"
        fi
    done
}

# ensure_packages PACKAGE...: installs those not installed yet.
ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    ((${#missing[@]} > 0)) || return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_install install "${missing[@]}"
}

# test_depends SOURCE_DIR: the packages that the tests in SOURCE_DIR/debian/tests/control depend
# on, as one dependency list (commas between), leaving out the game itself and autopkgtest's
# @builddeps@ (the Build-Depends).
test_depends() {
    awk '/^#/ { next }
         /^Depends:/ { on = 1; sub(/^[^:]*:/, ""); print; next }
         on && /^[ \t]/ { print; next }
         { on = 0 }' "$1/debian/tests/control" |
        tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' |
        grep -vxE '|velmaro|@|@builddeps@' | paste -sd, | sed 's/,/, /g'
}

# ensure_project_packages SOURCE_DIR play|test [PACKAGE...]: installs what is missing of what building the
# game needs (SOURCE_DIR/debian/control's Build-Depends without those marked <!nocheck>; apt-get
# build-dep, which brings build-essential too), and for test the unit tests' Build-Depends and
# what the other tiers' tests depend on (debian/tests/control), and the named packages besides.
ensure_project_packages() {
    local src=$1 mode=$2 missing unmet='' tests_unmet='' depends=''
    local profile=()
    shift 2
    case "$mode" in
    play) profile=(nocheck) ;;
    test) depends=$(test_depends "$src") ;;
    *) echo "ensure_project_packages: play or test, not $mode" >&2 && return 2 ;;
    esac
    mapfile -t missing < <(missing_packages dpkg-dev build-essential "$@")
    if command -v dpkg-checkbuilddeps >/dev/null; then
        # (dpkg-checkbuilddeps fails when something is missing: that is what it is asked)
        unmet=$(cd "$src" && { dpkg-checkbuilddeps ${profile:+-P "${profile[*]}"} 2>&1 || true; } |
            sed -n 's/.*Unmet build dependencies: //p')
        if [ -n "$depends" ]; then
            tests_unmet=$(cd "$src" && { dpkg-checkbuilddeps -d "$depends" -c '' 2>&1 || true; } |
                sed -n 's/.*Unmet build dependencies: //p')
        fi
    else
        unmet="(all: dpkg-dev is not installed yet)"
        tests_unmet=${depends:+$depends}
    fi
    [ -n "$unmet$tests_unmet" ] || ((${#missing[@]} > 0)) || return 0
    echo "Installing: ${missing[*]} ${unmet:+build dependencies $unmet}" \
        "${tests_unmet:+test dependencies $tests_unmet}"
    apt_get update -qq
    if ((${#missing[@]} > 0)); then
        apt_install install "${missing[@]}"
    fi
    if [ -n "$unmet" ]; then
        apt_install ${profile:+--build-profiles="${profile[*]}"} build-dep "$src/"
    fi
    if [ -n "$tests_unmet" ]; then
        apt_install satisfy "$depends"
    fi
}
