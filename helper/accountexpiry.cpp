// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "accountexpiry.h"

#include <QDateTime>

namespace AccountExpiry
{
qint64 today()
{
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    // Floor division: a clock before 1970 still gives the right day.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

bool locksAccount(qint64 expiryDay)
{
    return expiryDay >= 0 && expiryDay < today();
}
}
