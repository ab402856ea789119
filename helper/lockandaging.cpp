// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "argumentcheck.h"
#include "helpertools.h"

#include <KLocalizedString>

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <shadow.h>
#include "actionkeys.h"

// Shadow day counts are whole days since 1970-01-01 UTC. An account whose
// expiry day is today still counts as not locked.
static bool expiryLocksAccount(long expiryDay)
{
    const qint64 today = QDateTime::currentSecsSinceEpoch() / 86400;
    return expiryDay != -1 && expiryDay < today;
}

bool UsersHelper::changeLockAndFailureState(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();
    const bool reset = args.value(ActionKey::resetFailLogCount).toBool();
    const bool emptyPassword = args.value(ActionKey::emptyPassword).toBool();
    const bool lockPassword = args.value(ActionKey::lockPassword).toBool();
    const bool lockAccount = args.value(ActionKey::lockAccount).toBool();
    // Checked by the change action before its first step.
    qlonglong maxFailLog = 0;
    ArgumentCheck::wholeNumber(args.value(ActionKey::maxFailLog), maxFailLog);

    const QStringList failLogArguments{QStringLiteral("--user"), name, QStringLiteral("--maximum"), QString::number(maxFailLog)};
    if (!runTool(HelperTools::failLog, failLogArguments, errorText)) {
        return false;
    }

    const QString lockOption = lockPassword ? QStringLiteral("--lock") : QStringLiteral("--unlock");
    QStringList firstRun;
    if (emptyPassword) {
        firstRun << QStringLiteral("--delete") << QStringLiteral("--lock");
    } else {
        firstRun << lockOption;
    }
    if (!runTool(HelperTools::passwd, firstRun << name, errorText)) {
        return false;
    }
    if (emptyPassword || lockPassword) {
        QStringList secondRun;
        if (emptyPassword) {
            secondRun << QStringLiteral("--delete");
        }
        secondRun << lockOption << name;
        if (!runTool(HelperTools::passwd, secondRun, errorText)) {
            return false;
        }
    }

    errno = 0;
    const struct spwd *shadowEntry = getspnam(QFile::encodeName(name).constData());
    if (!shadowEntry) {
        errorText = i18n("Internal error: getspnam() == 0, %1", QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (lockAccount != expiryLocksAccount(shadowEntry->sp_expire)) {
        const QStringList expiryArguments{QStringLiteral("--expiredate"), lockAccount ? QStringLiteral("0") : QStringLiteral("-1"), name};
        if (!runTool(HelperTools::userMod, expiryArguments, errorText)) {
            return false;
        }
        expiryChangedByLock = true;
    }

    if (reset) {
        return runTool(HelperTools::failLock, {QStringLiteral("--reset"), QStringLiteral("--user"), name}, errorText);
    }
    return true;
}

bool UsersHelper::changePasswordAging(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();
    const auto day = [&args](const char *key) {
        return QString::number(args.value(QLatin1String(key)).toLongLong());
    };

    QStringList arguments{QStringLiteral("--maxdays"),
                          day("maxInterval"),
                          QStringLiteral("--mindays"),
                          day("minInterval"),
                          QStringLiteral("--warndays"),
                          day("warningInterval"),
                          QStringLiteral("--inactive"),
                          day("inactiveInterval")};
    // The lock step of this same change has just written the expiry date.
    if (!expiryChangedByLock) {
        arguments << QStringLiteral("--expiredate") << day("expireDate");
    }
    arguments << name;
    return runTool(HelperTools::chage, arguments, errorText);
}
