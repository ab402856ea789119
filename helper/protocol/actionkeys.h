// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The key names of the helper's argument and reply maps. The helper, the
    page, the tests and the benchmarks all spell a key through this header,
    so a key cannot drift between the two sides.
*/

#pragma once

#include <QString>

namespace ActionKey
{
inline const QString user = QStringLiteral("user");
inline const QString userIconPath = QStringLiteral("userIconPath");
inline const QString languages = QStringLiteral("languages");
inline const QString lcmessages = QStringLiteral("lcmessages");
inline const QString emptyPassword = QStringLiteral("emptyPassword");
inline const QString lockPassword = QStringLiteral("lockPassword");
inline const QString lockAccount = QStringLiteral("lockAccount");
inline const QString maxFailLog = QStringLiteral("maxFailLog");
inline const QString personal = QStringLiteral("personal");
inline const QString failLog = QStringLiteral("failLog");
inline const QString maxFailLockLog = QStringLiteral("maxFailLockLog");
inline const QString hideCapabilities = QStringLiteral("hideCapabilities");
inline const QString linuxCapabilities = QStringLiteral("linuxCapabilities");
inline const QString tovralCapabilities = QStringLiteral("tovralCapabilities");
inline const QString kioskMode = QStringLiteral("kioskMode");
inline const QString maxLevel = QStringLiteral("maxLevel");
inline const QString minLevel = QStringLiteral("minLevel");
inline const QString maxCategory = QStringLiteral("maxCategory");
inline const QString minCategory = QStringLiteral("minCategory");
inline const QString iLevel = QStringLiteral("iLevel");
inline const QString userIcon = QStringLiteral("userIcon");
inline const QString maxInterval = QStringLiteral("maxInterval");
inline const QString minInterval = QStringLiteral("minInterval");
inline const QString warningInterval = QStringLiteral("warningInterval");
inline const QString inactiveInterval = QStringLiteral("inactiveInterval");
inline const QString expireDate = QStringLiteral("expireDate");
inline const QString uid = QStringLiteral("uid");
inline const QString gid = QStringLiteral("gid");
inline const QString home = QStringLiteral("home");
inline const QString moveHome = QStringLiteral("moveHome");
inline const QString shell = QStringLiteral("shell");
inline const QString gecos = QStringLiteral("gecos");
inline const QString groups = QStringLiteral("groups");
inline const QString password = QStringLiteral("password");
inline const QString resetFailLogCount = QStringLiteral("resetFailLogCount");
inline const QString warnings = QStringLiteral("warnings");
inline const QString skelDir = QStringLiteral("skelDir");
inline const QString removeHome = QStringLiteral("removeHome");
inline const QString force = QStringLiteral("force");
}

// The keys of a private reply: the caller sends a fresh secret key with its
// arguments (a method call reaches only the helper) and an identifier for it;
// the helper answers with the identifier and the whole reply sealed with the
// key. requestId names one request of a caller across its attempts.
namespace ReplyKey
{
inline const QString key = QStringLiteral("replyKey");
inline const QString keyId = QStringLiteral("replyKeyId");
inline const QString requestId = QStringLiteral("requestId");
inline const QString sealed = QStringLiteral("sealedReply");
// Milliseconds since the epoch after which the request must not run any more:
// its caller has given up on it by then.
inline const QString deadline = QStringLiteral("requestDeadline");

// Codes of the sealed error replies that answer a request without running it.
// An attempt of a request that already ran: the caller has (or will have)
// the first run's answer.
constexpr int alreadyAnsweredError = 1101;
// An attempt that reached the helper after its deadline.
constexpr int tooLateError = 1102;
}
