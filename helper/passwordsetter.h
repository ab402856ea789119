// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Sets an account's password from a hash, through chpasswd's standard input:
    the one tool run that gets input, and the only way the hash never shows in
    a process list.
*/

#pragma once

#include <QString>

namespace PasswordSetter
{
// Stores hash verbatim as name's password. The caller has checked both (no
// ':' and no line break), so the line reaches exactly this account. Returns
// false with the runner's text when chpasswd did not start, did not end in
// time, or refused the line.
bool setHashedPassword(const QString &name, const QString &hash, QString &errorText);
}
