// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Client of the system's account service (AccountsService on the system bus)
    for the three things it keeps about an account: the picture's path, the
    last login, and storing a new picture.

    Every call blocks until the service answers. On failure errorText receives
    the service's own message or one of ours; on success it is left alone.
*/

#pragma once

#include <QString>

class QPixmap;

// Path of the account's picture; empty when the lookup fails.
QString getUserIconFile(const QString &name, QString &errorText);

// Last login in the system locale's short date-time format; empty when the
// account has never logged in or the lookup fails.
QString getUserLoginTime(const QString &name, QString &errorText);

// Stores pixmap, scaled to fit 256 x 256, as the account's picture. True when
// the service accepted it.
bool setUserIcon(const QString &name, const QPixmap &pixmap, QString &errorText);
