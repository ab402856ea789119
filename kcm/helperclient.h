// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The page's way to the privileged helper: builds its actions and runs
    them as jobs that end with the caller's own reply.
*/

#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <KAuth/Action>

class HelperJob;

class HelperClient : public QObject
{
    Q_OBJECT

public:
    explicit HelperClient(QObject *parent = nullptr);

    // An action of the helper (access, change, add or remove) with the
    // caller's locale and a reply timeout that fits its work.
    static KAuth::Action action(const QString &verb);
    // The same with its arguments set; a run that moves or removes a home
    // folder may take as long as the copy takes, so its reply is awaited
    // without a limit.
    static KAuth::Action action(const QString &verb, const QVariantMap &arguments);

    // A job for the action, owned by this client and deleted after its
    // result; the caller connects to KJob::result and starts it.
    HelperJob *execute(const KAuth::Action &action);
};
