#!/bin/sh
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs every Debian package needed to build, run and test the accounts page
# and its helper. Safe to run again: it does nothing when everything is there.
set -eu

PACKAGES="
cmake g++ make pkg-config gettext
extra-cmake-modules qtbase5-dev qttools5-dev qttools5-dev-tools
libkf5auth-dev libkf5i18n-dev libkf5configwidgets-dev libkf5coreaddons-dev
libkf5widgetsaddons-dev libkf5kcmutils-dev libkf5service-dev libqt5svg5 libcap-dev
kde-cli-tools systemsettings
dbus dbus-x11 polkitd accountsservice libglib2.0-bin
passwd login libpam-modules-bin util-linux
xvfb xauth x11-apps imagemagick poppler-utils
pkexec cracklib-runtime libpwquality-dev libsodium-dev clang-14 libclang-rt-14-dev
breeze-icon-theme fonts-dejavu-core
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
