// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    When an expiry date locks an account. Reading and changing must agree to
    the day, whatever the helper's time zone: the shadow tools count whole
    days since 1970-01-01 in UTC, and so does this.
*/

#pragma once

#include <QtGlobal>

namespace AccountExpiry
{
// Today as a shadow day count (UTC).
qint64 today();

// True when the shadow expiry field expiryDay (-1: none) lies before today.
// An account whose expiry day is today is not locked yet.
bool locksAccount(qint64 expiryDay);
}
