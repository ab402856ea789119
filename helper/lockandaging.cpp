// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "accountexpiry.h"
#include "accountlookup.h"
#include "argumentcheck.h"
#include "helpertools.h"

#include <KLocalizedString>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <shadow.h>
#include "actionkeys.h"

static bool failLogDatabaseExists()
{
    return AccountLookup::pathExists(HelperTools::failLogDatabase);
}

QString UsersHelper::failLogProblem(const QVariantMap &args)
{
    // Without the database faillog refuses to store a limit; no limit is what
    // the account has then, so only a limit other than 0 needs it. Checked
    // before the first tool runs, so that a refused change changes nothing.
    const std::optional<qlonglong> maxFailLog = ArgumentCheck::presentWholeNumber(args, ActionKey::maxFailLog);
    if (maxFailLog && *maxFailLog != 0 && !failLogDatabaseExists()) {
        return i18n("The failed-login limit cannot be stored: the fail-log database \"%1\" does not exist.", HelperTools::failLogDatabase);
    }
    return QString();
}

bool UsersHelper::changeLockAndFailureState(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();
    const bool reset = args.value(ActionKey::resetFailLogCount).toBool();
    // Each of these is applied only when the caller sent it.
    const std::optional<qlonglong> maxFailLog = ArgumentCheck::presentWholeNumber(args, ActionKey::maxFailLog);
    std::optional<bool> emptyPassword = ArgumentCheck::presentFlag(args, ActionKey::emptyPassword);
    std::optional<bool> lockPassword = ArgumentCheck::presentFlag(args, ActionKey::lockPassword);
    const std::optional<bool> lockAccount = ArgumentCheck::presentFlag(args, ActionKey::lockAccount);

    if (maxFailLog && (*maxFailLog != 0 || failLogDatabaseExists())) {
        const QStringList failLogArguments{QStringLiteral("--user"), name, QStringLiteral("--maximum"), QString::number(*maxFailLog)};
        if (!runTool(HelperTools::failLog, failLogArguments, errorText)) {
            return false;
        }
    }

    errno = 0;
    const struct spwd *shadowEntry = getspnam(QFile::encodeName(name).constData());
    if (!shadowEntry) {
        errorText = i18n("Internal error: getspnam() == 0, %1", QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const qint64 currentExpiry = shadowEntry->sp_expire;
    if (emptyPassword || lockPassword) {
        // Only one of the two sent: the other one stays as the account has it.
        const QByteArray current(shadowEntry->sp_pwdp ? shadowEntry->sp_pwdp : "");
        if (!emptyPassword) {
            emptyPassword = current.isEmpty() || current == "!";
        }
        if (!lockPassword) {
            lockPassword = current.startsWith('!');
        }
        if (!changePasswordLock(name, *emptyPassword, *lockPassword, errorText)) {
            return false;
        }
    }

    if (lockAccount && *lockAccount != AccountExpiry::locksAccount(currentExpiry)) {
        const QStringList expiryArguments{QStringLiteral("--expiredate"), *lockAccount ? QStringLiteral("0") : QStringLiteral("-1"), name};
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

bool UsersHelper::changePasswordLock(const QString &name, bool emptyPassword, bool lockPassword, QString &errorText)
{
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
    return true;
}

bool UsersHelper::changePasswordAging(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();

    // A day count the caller left out stays as it is.
    QStringList arguments;
    const auto addDays = [&args, &arguments](const QString &option, const QString &key) {
        if (const std::optional<qlonglong> days = ArgumentCheck::presentWholeNumber(args, key)) {
            arguments << option << QString::number(*days);
        }
    };
    addDays(QStringLiteral("--maxdays"), ActionKey::maxInterval);
    addDays(QStringLiteral("--mindays"), ActionKey::minInterval);
    addDays(QStringLiteral("--warndays"), ActionKey::warningInterval);
    addDays(QStringLiteral("--inactive"), ActionKey::inactiveInterval);
    // The lock step of this same change has just written the expiry date.
    if (!expiryChangedByLock) {
        addDays(QStringLiteral("--expiredate"), ActionKey::expireDate);
    }
    // Without an option chage would ask on its standard input.
    if (arguments.isEmpty()) {
        return true;
    }
    arguments << name;
    return runTool(HelperTools::chage, arguments, errorText);
}
