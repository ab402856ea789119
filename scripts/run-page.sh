#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the accounts page and its helper, installs them into the system
# (prefix /usr, which KAuth, polkit and D-Bus require), starts whatever of the
# system bus, polkitd and accounts-daemon is not running, and opens the page
# in the desktop's module shell: "kcmshell5 accounts-kcm".
#
# Usage (as root):
#   scripts/run-page.sh [--no-deps] [--no-install] [--build-dir DIR] [--screenshot FILE]
#
#   --no-deps          do not run scripts/install-deps.sh
#   --no-install       do not build or install; the page is installed already
#   --build-dir DIR    build folder (default: build-run in the source tree)
#   --screenshot FILE  without a display: where the picture of the page goes
#                      (default: /tmp/accounts-kcm-page.png)
#
# With $DISPLAY or $WAYLAND_DISPLAY set the page opens there and the script
# returns when the window is closed. Without a display the page opens in
# Xvfb; once the window shows, a screenshot is saved and its path printed,
# then the page is closed. The exit code is 1 when the shell could not load
# the page.

set -euo pipefail

die() {
    echo "run-page: $*" >&2
    exit 1
}

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$source_dir/build-run
screenshot=/tmp/accounts-kcm-page.png
deps=1
install=1
while (($#)); do
    case $1 in
    --no-deps) deps=0 ;;
    --no-install) install=0 ;;
    --build-dir)
        (($# >= 2)) || die "--build-dir needs a folder"
        build_dir=$2
        shift
        ;;
    --screenshot)
        (($# >= 2)) || die "--screenshot needs a file"
        screenshot=$2
        shift
        ;;
    -h | --help)
        sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
        exit 0
        ;;
    *) die "unknown argument $1" ;;
    esac
    shift
done

((EUID == 0)) || die "run this as root: the page and its helper are installed into /usr"

if ((deps)); then
    "$source_dir/scripts/install-deps.sh"
fi

if ((install)); then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
    cmake --build "$build_dir" -j"$(nproc)"
    cmake --install "$build_dir" >/dev/null
    # kcmshell5 reads the service list from the sycoca cache.
    command -v kbuildsycoca5 >/dev/null && kbuildsycoca5 --noincremental >/dev/null 2>&1 || true
fi

wait_for() { # wait_for SECONDS TEST-COMMAND...
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

bus_has_name() {
    gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# The system services the page talks to, started only when absent (on a
# machine without systemd nothing starts them).
if ! bus_has_name org.freedesktop.DBus; then
    mkdir -p /run/dbus
    dbus-daemon --system --fork --nopidfile </dev/null >/dev/null 2>&1 || die "the system bus did not start"
    wait_for 10 bus_has_name org.freedesktop.DBus || die "the system bus did not start"
fi
if ! bus_has_name org.freedesktop.PolicyKit1; then
    /usr/lib/polkit-1/polkitd --no-debug </dev/null >/dev/null 2>&1 &
    gdbus wait --system --timeout 10 org.freedesktop.PolicyKit1 || die "polkitd did not start"
fi
if ! bus_has_name org.freedesktop.Accounts; then
    /usr/libexec/accounts-daemon </dev/null >/dev/null 2>&1 &
    gdbus wait --system --timeout 10 org.freedesktop.Accounts || die "accounts-daemon did not start"
fi

# kcmshell5 wants a session bus; give it a private one when there is none.
shell=(kcmshell5 accounts-kcm)
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-run-session >/dev/null; then
    shell=(dbus-run-session -- "${shell[@]}")
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "${shell[@]}"
fi

# No display: run the page in Xvfb and take its picture.
work=$(mktemp -d /tmp/run-page.XXXXXXXX)
xvfb_pid=""
shell_pid=""
finish() {
    [[ -n $shell_pid ]] && kill "$shell_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")

# The empty root window is one colour; anything drawn on it is the page.
screen_drawn() {
    local deviation
    deviation=$(xwd -root -silent | /usr/bin/convert xwd:- -format '%[fx:standard_deviation]' info: 2>/dev/null) || return 1
    [[ -n $deviation && $deviation != 0 ]]
}

"${shell[@]}" </dev/null >"$work/shell.log" 2>&1 &
shell_pid=$!
shown=0
for ((i = 0; i < 240; i++)); do
    kill -0 "$shell_pid" 2>/dev/null || break
    if screen_drawn; then
        shown=1
        break
    fi
    sleep 0.25
done
# Let the first paint finish.
sleep 3

if grep -q "Could not load plugin" "$work/shell.log"; then
    cat "$work/shell.log" >&2
    die "kcmshell5 could not load the page"
fi
((shown)) || {
    cat "$work/shell.log" >&2
    die "the page did not show"
}
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot" || die "the screenshot failed"
echo "Screenshot of the page: $screenshot"
