// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The UID and GID ranges of ordinary accounts and groups from login.defs.
*/

#pragma once

#include <QString>

struct IdRanges {
    uint uidMin = 1000;
    uint uidMax = 60000;
    uint gidMin = 1000;
    uint gidMax = 60000;

    // Read once per process unless reload is true.
    static const IdRanges &system(bool reload = false);
    static IdRanges read(const QString &path);
};
