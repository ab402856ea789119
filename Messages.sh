#! /usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Extracts the texts of both deliverables into the catalogue template.
$EXTRACTRC $(find kcm -name '*.ui') >> rc.cpp
$XGETTEXT $(find helper kcm -name '*.cpp' -o -name '*.h') rc.cpp -o $podir/morvel_kcm_users.pot
rm -f rc.cpp
