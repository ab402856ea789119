// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Why an account cannot log in, told from the values the page already holds
    for it: the helper's reply, the shell of the form and the limits file.
*/

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct LoginState {
    bool lockPassword = false;
    bool emptyPassword = false;
    bool lockAccount = false;
    qint64 expireDate = -1; // days since 1970-01-01, -1 for none
    int failLog = 0;
    int failLimit = 0; // below 1: no limit
    bool failLimitFromFailLog = false; // else pam_faillock's deny
    QString shell;
    uint uid = 0;
    QVariant maxLogins; // null when no limit applies
};

// Which tool's limit the page counts failed logins against, from the values
// the failed-login limit is derived from.
bool isFailLogLimit(bool personal, int maxFailLog, int maxFailLockLog);

// Each thing that keeps the account from logging in, as one sentence; none
// for an account that can log in. today is a day count like expireDate.
QStringList loginObstacles(const LoginState &state, qint64 today);

// The obstacles under a heading, one per line, or the sentence that the
// account can log in: the account status' tooltip.
QString loginReasonsText(const LoginState &state, qint64 today);
