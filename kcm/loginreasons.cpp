// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "loginreasons.h"

#include "formvalues.h"

#include <KLocalizedString>

#include <QFileInfo>

namespace
{
// Programs that, as a login shell, end every login at once.
bool refusesLogins(const QString &shell)
{
    // Only the file name counts, after trimming: " /usr/sbin/nologin " gives nologin.
    const QString program = QFileInfo(shell.trimmed()).fileName();
    return program == QLatin1String("nologin") || program == QLatin1String("false");
}
}

bool isFailLogLimit(bool personal, int maxFailLog, int maxFailLockLog)
{
    // True when maxFailLockLog is -1, or for a personal limit that is not 0; personal with
    // maxFailLog 0 and maxFailLockLog 5 gives false.
    return maxFailLockLog == -1 || (personal && maxFailLog != 0);
}

QStringList loginObstacles(const LoginState &state, qint64 today)
{
    QStringList obstacles;
    if (state.lockPassword) {
        obstacles << i18nc("login obstacle", "The password is locked.");
    }
    if (state.emptyPassword) {
        obstacles << i18nc("login obstacle", "No password is set.");
    }
    // -1 means no date; a date equal to today does not yet count as expired.
    const bool expiredByDate = state.expireDate >= 0 && state.expireDate < today;
    if (state.lockAccount || expiredByDate) {
        // A lock set in the form expires the account as of 1970-01-01.
        obstacles << i18nc("login obstacle, %1 a date", "The account expired on %1.", dateText(expiredByDate ? state.expireDate : 0));
    }
    // With failLimit 3, a failLog of 3 or more is an obstacle; a limit of 0 never is.
    if (state.failLimit >= 1 && state.failLog >= state.failLimit) {
        obstacles << (state.failLimitFromFailLog
                          ? i18nc("login obstacle", "Too many failed logins: %1, the fail-log limit is %2.", state.failLog, state.failLimit)
                          : i18nc("login obstacle", "Too many failed logins: %1, the fail-lock limit is %2.", state.failLog, state.failLimit));
    }
    if (refusesLogins(state.shell)) {
        obstacles << i18nc("login obstacle", "The login shell %1 refuses logins.", state.shell.trimmed());
    }
    // pam_limits does not limit root's logins.
    bool numeric = false;
    // A null maxLogins or text that is no number leaves numeric false, so only an explicit 0 stops
    // logins.
    const int maxLogins = state.maxLogins.toInt(&numeric);
    if (state.uid != 0 && numeric && maxLogins == 0) {
        obstacles << i18nc("login obstacle", "The maximum number of logins is 0.");
    }
    return obstacles;
}

QString loginReasonsText(const LoginState &state, qint64 today)
{
    const QStringList obstacles = loginObstacles(state, today);
    if (obstacles.isEmpty()) {
        return i18n("This account can log in.");
    }
    // Each obstacle follows on its own line, marked with a bullet.
    QString text = i18n("This account cannot log in:");
    for (const QString &obstacle : obstacles) {
        text += QStringLiteral("\n• ") + obstacle;
    }
    return text;
}
