// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Hashes a new password with the system's default method and stores it with
    chpasswd, the secret travelling only through the tool's standard input.
*/

#pragma once

#include <QByteArray>
#include <QString>

namespace PasswordChange
{
// crypt(3) with a fresh salt of the system's default method (yescrypt on
// Debian 12). Empty, with errorText set, when hashing failed or password
// holds a NUL byte.
QByteArray hash(const QByteArray &password, QString &errorText);

// The tool that stores the hash; only tests name another one.
inline const QString defaultChpasswd = QStringLiteral("/usr/sbin/chpasswd");

// Sets accountName's password through "chpasswd -e". True only when chpasswd
// reported success; otherwise errorText says what happened and whether the
// stored password may have changed. Needs root.
bool set(const QByteArray &accountName, const QByteArray &password, QString &errorText, const QString &chpasswd = defaultChpasswd);
}
