#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command as root in a throw-away copy of this machine's account world.
#
# Usage (as root):
#   scripts/sandbox.sh [--build-dir DIR] [--xvfb] [--verbose] [--] [command args...]
#
#   --build-dir DIR  install the configured and built tree DIR into the
#                    sandbox's /usr ("cmake --install DIR --prefix /usr") and
#                    make it visible to the test accounts (SANDBOX_BUILD_DIR)
#   --xvfb           start an X server and export DISPLAY
#   --verbose        report the start-up time and the daemons' output on stderr
#   no command       an interactive shell
#
# The command runs inside a private mount and PID namespace with:
#   - a scratch copy of /etc, an overlay on /usr and on /var/lib, and fresh
#     /home, /var/log (wtmp, btmp, lastlog, faillog), /var/mail,
#     /var/lib/AccountsService, /var/lib/qor-standin, /run, /tmp, /var/tmp
#     and /root, all in memory; the rest of the root file system is
#     read-only, except the build tree;
#   - the accounts sbadmin (authorised for every org.accountsadmin.kcm.users.*
#     action by a polkit rule) and sbplain (no rights), both with the password
#     "sandbox", created before the daemons start;
#   - a system dbus-daemon, polkitd, accounts-daemon, and a session bus for
#     root (D-Bus activation of the installed helper works);
#   - in the environment:
#       ACCOUNTS_SANDBOX=1
#       SANDBOX_ADMIN_USER=sbadmin, SANDBOX_PLAIN_USER=sbplain
#       SANDBOX_BUILD_DIR   the build tree at a path every account can reach
#                           (only with --build-dir); run build-tree programs as
#                           a test account from there
#       SANDBOX_RUN_AS      a program: "$SANDBOX_RUN_AS USER command args..."
#                           runs the command as USER with a clean environment
#                           (also on PATH as sandbox-run-as)
#       XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, HOME
#                           scratch folders for root
#       DISPLAY             with --xvfb
# The source tree and the build tree stay reachable at their own paths.
#
# When the command ends every process of the sandbox ends with it, the scratch
# memory is freed and nothing remains on the host. The exit code is the
# command's. With ACCOUNTS_SANDBOX=1 already set the command simply runs.

set -euo pipefail

die() {
    echo "sandbox: $*" >&2
    exit 125
}

now_ms() {
    local t
    t=$(date +%s%N)
    echo $((t / 1000000))
}

if [[ ${ACCOUNTS_SANDBOX_STAGE:-} != inner ]]; then
    build_dir=""
    xvfb=0
    verbose=0
    while (($#)); do
        case $1 in
        --build-dir)
            (($# >= 2)) || die "--build-dir needs a folder"
            build_dir=$2
            shift 2
            ;;
        --build-dir=*)
            build_dir=${1#--build-dir=}
            shift
            ;;
        --xvfb)
            xvfb=1
            shift
            ;;
        --verbose)
            verbose=1
            shift
            ;;
        -h | --help)
            sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
            exit 0
            ;;
        --)
            shift
            break
            ;;
        -*)
            die "unknown option $1"
            ;;
        *)
            break
            ;;
        esac
    done

    if [[ ${ACCOUNTS_SANDBOX:-} == 1 ]]; then
        (($#)) || exec "${SHELL:-/bin/bash}"
        exec "$@"
    fi

    ((EUID == 0)) || die "must run as root"
    for tool in unshare setpriv dbus-daemon gdbus useradd; do
        command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh)"
    done
    if [[ -n $build_dir ]]; then
        [[ -f $build_dir/cmake_install.cmake ]] || die "$build_dir is not a configured build folder"
        build_dir=$(realpath "$build_dir")
    fi

    started=$(now_ms)
    child=""
    # shellcheck disable=SC2317 # reached through the traps below
    stop_sandbox() {
        # unshare ignores SIGTERM and SIGINT while it waits; killing it takes
        # the whole namespace down through --kill-child.
        if [[ -n $child ]]; then
            kill -KILL "$child" 2>/dev/null || true
        fi
    }
    trap stop_sandbox TERM HUP
    if (($#)); then
        trap stop_sandbox INT
    else
        # Ctrl-C belongs to the interactive shell inside.
        trap ':' INT
    fi

    # --kill-child: should unshare itself be killed, the namespace's first
    # process, and with it every process inside, dies too.
    # The explicit <&0 keeps stdin for the command although it runs in the
    # background (waiting in the background lets the traps above act).
    ACCOUNTS_SANDBOX_STAGE=inner \
        ACCOUNTS_SANDBOX_BUILD=$build_dir \
        ACCOUNTS_SANDBOX_SOURCE=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..") \
        ACCOUNTS_SANDBOX_XVFB=$xvfb \
        ACCOUNTS_SANDBOX_VERBOSE=$verbose \
        ACCOUNTS_SANDBOX_STARTED=$started \
        unshare --mount --propagation private --pid --fork --mount-proc --kill-child \
        /bin/bash "$(realpath "${BASH_SOURCE[0]}")" "$@" <&0 &
    child=$!
    while :; do
        rc=0
        wait "$child" || rc=$?
        kill -0 "$child" 2>/dev/null || break
    done
    exit "$rc"
fi

# ---------------------------------------------------------------------------
# Inside the namespaces: this shell is PID 1; when it ends, everything ends.

unset ACCOUNTS_SANDBOX_STAGE
build_dir=$ACCOUNTS_SANDBOX_BUILD
source_dir=$ACCOUNTS_SANDBOX_SOURCE
xvfb=$ACCOUNTS_SANDBOX_XVFB
verbose=$ACCOUNTS_SANDBOX_VERBOSE
started=$ACCOUNTS_SANDBOX_STARTED
unset ACCOUNTS_SANDBOX_BUILD ACCOUNTS_SANDBOX_SOURCE \
    ACCOUNTS_SANDBOX_XVFB ACCOUNTS_SANDBOX_VERBOSE ACCOUNTS_SANDBOX_STARTED
original_pwd=$PWD
trap 'echo "sandbox: set-up failed at line $LINENO" >&2; exit 125' ERR

admin_user=sbadmin
plain_user=sbplain
helper_prefix=org.accountsadmin.kcm.users.
top=/run/accounts-sandbox

# A fresh /run first. It also holds the scratch folder behind every other
# mount: in memory, it vanishes with the namespace and leaves nothing on the
# host's disks, even when the sandbox is killed.
mount -t tmpfs -o mode=0755,nosuid,nodev sandbox-run /run
S=$top/scratch
mkdir -p "$S" /run/dbus /run/user /run/lock
chmod 0700 "$S"
chmod 0755 "$top"
chmod 1777 /run/lock
install -m 0664 -g utmp /dev/null /run/utmp

# Keep handles on the trees before other mounts may hide them (a clone under
# /home or /tmp, say).
mkdir -p "$S/view/build" "$S/view/source"
mount --bind "$source_dir" "$S/view/source"
if [[ -n $build_dir ]]; then
    mount --bind "$build_dir" "$S/view/build"
fi

log=$S/daemons.log
phases=""
phase() { # records how long the start-up took up to here
    if ((verbose)); then
        phases+=" $1=$(($(now_ms) - started))ms"
    fi
}
phase namespace
: >"$log"

# /etc
cp -a /etc "$S/etc"
mount --bind "$S/etc" /etc

# /usr and /var/lib: overlays, so the install and the stand-ins can add to them.
for tree in usr var-lib; do
    mkdir -p "$S/$tree.upper" "$S/$tree.work"
done
mount -t overlay sandbox-usr -o "lowerdir=/usr,upperdir=$S/usr.upper,workdir=$S/usr.work" /usr
mount -t overlay sandbox-var-lib -o "lowerdir=/var/lib,upperdir=$S/var-lib.upper,workdir=$S/var-lib.work" /var/lib

# Fresh state folders, empty at every start.
fresh_dir() { # fresh_dir PATH MODE [GROUP]
    local path=$1 dir=$S/state${1//\//_}
    if [[ ! -d $path ]]; then
        # Only inside an overlay: a new folder elsewhere would be the host's.
        [[ $path == /var/lib/* ]] || return 0
        mkdir -p "$path"
    fi
    install -d -m "$2" -g "${3:-root}" "$dir"
    mount --bind "$dir" "$path"
}
fresh_dir /home 0755
fresh_dir /var/log 0755
fresh_dir /var/mail 2775 mail
fresh_dir /var/lib/AccountsService 0775
fresh_dir /var/lib/qor-standin 0755
install -d -m 0700 /var/lib/AccountsService/users
install -d -m 0775 /var/lib/AccountsService/icons
install -m 0664 -g utmp /dev/null /var/log/wtmp
install -m 0660 -g utmp /dev/null /var/log/btmp
install -m 0664 -g utmp /dev/null /var/log/lastlog
install -m 0644 /dev/null /var/log/faillog
fresh_dir /tmp 1777
fresh_dir /var/tmp 1777
fresh_dir /root 0700

# The trees at their own paths, when the mounts above hid them.
same_dir() {
    [[ -d $1 && -d $2 ]] && [[ $(stat -c %d:%i "$1") == "$(stat -c %d:%i "$2")" ]]
}
restore_tree() { # restore_tree VIEW PATH
    same_dir "$1" "$2" && return 0
    mkdir -p "$2"
    mount --bind "$1" "$2"
}
restore_tree "$S/view/source" "$source_dir"
if [[ -n $build_dir ]]; then
    # Always a mount of its own: it stays writable (test output, pictures)
    # when the root file system turns read-only below.
    mkdir -p "$build_dir"
    mount --bind "$S/view/build" "$build_dir"
    # Reachable by every account, wherever the clone lives.
    mkdir -p "$top/build"
    mount --bind "$S/view/build" "$top/build"
fi

phase mounts
# The project, into the overlay.
if [[ -n $build_dir ]]; then
    if ! cmake --install "$build_dir" --prefix /usr >"$S/install.log" 2>&1; then
        cat "$S/install.log" >&2
        die "cmake --install $build_dir failed"
    fi
fi

phase install
# From here on the host's own files are out of reach: the root file system is
# read-only in this namespace, and only the scratch mounts above take writes.
# A test that removes a home folder with force, or a tool that misreads a path,
# can then damage nothing outside the sandbox.
mount -o remount,bind,ro /

# Test accounts, before accounts-daemon reads the account files.
for user in "$admin_user" "$plain_user"; do
    useradd --create-home --user-group --shell /bin/bash --comment "Sandbox $user" "$user"
    install -d -m 0700 -o "$user" -g "$user" "/run/user/$(id -u "$user")"
done
# The password "sandbox", hashed beforehand (SHA-512): hashing it here would
# cost more time than everything else.
# shellcheck disable=SC2016
password_hash='$6$sandboxsalt$EyjLyGj6IhO3WyJFNVy1aArrisAhqQB4zAET/9HQiRWTDR8MP0uP466MmwxwIgZYId2NST/Lt0jmgMw9UK0EI1'
printf '%s:%s\n' "$admin_user" "$password_hash" "$plain_user" "$password_hash" | chpasswd -e
install -d -m 0700 /run/user/0
rules=/etc/polkit-1/rules.d/40-accounts-sandbox.rules
cat >"$rules" <<EOF
// The sandbox's administrator may run every action of the accounts helper.
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("$helper_prefix") == 0 && subject.user == "$admin_user") {
        return polkit.Result.YES;
    }
});
EOF
chmod 0644 "$rules"

# A clean environment for root inside.
unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS DISPLAY XAUTHORITY WAYLAND_DISPLAY \
    SESSION_MANAGER XDG_SESSION_ID XDG_SESSION_TYPE XDG_SEAT XDG_VTNR
mkdir -p "$S/root/home" "$S/root/config" "$S/root/cache" "$S/root/data"
export HOME=$S/root/home
export XDG_RUNTIME_DIR=/run/user/0
export XDG_CONFIG_HOME=$S/root/config
export XDG_CACHE_HOME=$S/root/cache
export XDG_DATA_HOME=$S/root/data

# The run-as tool, on PATH.
mkdir -p "$top/bin"
install -m 0755 "$S/view/source/scripts/sandbox-tools/run-as" "$top/bin/sandbox-run-as"
export PATH=$top/bin:$PATH
export SANDBOX_RUN_AS=$top/bin/sandbox-run-as

phase accounts
# Daemons. Their stdin is empty; their output goes to the log.
wait_for() { # wait_for TEST-COMMAND... ; up to 10 s
    local i
    for ((i = 0; i < 1000; i++)); do
        "$@" && return 0
        sleep 0.01
    done
    return 1
}
daemon_failed() {
    cat "$log" >&2
    die "$1 did not start"
}
dbus-daemon --system --nofork --nopidfile </dev/null >>"$log" 2>&1 &
wait_for test -S /run/dbus/system_bus_socket || daemon_failed dbus-daemon
/usr/lib/polkit-1/polkitd --no-debug </dev/null >>"$log" 2>&1 &
/usr/libexec/accounts-daemon </dev/null >>"$log" 2>&1 &
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" </dev/null >>"$log" 2>&1 &
gdbus wait --system --timeout 10 org.freedesktop.PolicyKit1 || daemon_failed polkitd
gdbus wait --system --timeout 10 org.freedesktop.Accounts || daemon_failed accounts-daemon
wait_for test -S "$XDG_RUNTIME_DIR/bus" || daemon_failed "the session dbus-daemon"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus

if ((xvfb)); then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$S/xvfb.display" </dev/null >>"$log" 2>&1 &
    wait_for test -s "$S/xvfb.display" || daemon_failed Xvfb
    DISPLAY=:$(tr -d '[:space:]' <"$S/xvfb.display")
    export DISPLAY
fi

export ACCOUNTS_SANDBOX=1
export SANDBOX_ADMIN_USER=$admin_user
export SANDBOX_PLAIN_USER=$plain_user
if [[ -n $build_dir ]]; then
    export SANDBOX_BUILD_DIR=$top/build
fi

if ((verbose)); then
    phase ready
    echo "sandbox: start-up:$phases" >&2
fi

cd "$original_pwd" 2>/dev/null || cd /
trap - ERR
set +e
if (($#)); then
    "$@"
else
    PS1='[sandbox] \w \$ ' bash --norc -i
fi
rc=$?
if ((verbose)); then
    echo "sandbox: daemon output:" >&2
    cat "$log" >&2
fi
exit "$rc"
