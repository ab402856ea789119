// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Absolute paths of the account tools the helper runs. It never searches PATH.
*/

#pragma once

#include <QString>

namespace HelperTools
{
inline const QString userMod = QStringLiteral("/usr/sbin/usermod");
inline const QString userAdd = QStringLiteral("/usr/sbin/useradd");
inline const QString userDel = QStringLiteral("/usr/sbin/userdel");
inline const QString failLog = QStringLiteral("/usr/bin/faillog");
inline const QString failLock = QStringLiteral("/usr/sbin/faillock");
inline const QString chage = QStringLiteral("/usr/bin/chage");
inline const QString passwd = QStringLiteral("/usr/bin/passwd");
inline const QString chpasswd = QStringLiteral("/usr/sbin/chpasswd");
inline const QString labelTool = QStringLiteral("/usr/sbin/qorl-user");

// The fail-log tool's database. Without it there are no counters and no
// limits, and the tool refuses to run.
inline const QString failLogDatabase = QStringLiteral("/var/log/faillog");

// Both the start and the end of a tool are waited for at most this long,
// except the end of moving or removing a home (ToolRunner::noTimeLimit).
constexpr int toolTimeoutMs = 30000;
}
