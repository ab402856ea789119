// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The object KAuth calls: it hands every action to UsersHelper and makes
    the answer fit for a broadcast. A caller that sent a reply key gets its
    reply sealed with that key (the framework sends every reply to the whole
    system bus), and an attempt of a request that already ran, or that came
    after the caller's deadline, is answered without running. Every action,
    and every call the authorisation refused, leaves one audit record.
*/

#pragma once

#include <KAuth/ActionReply>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantMap>

class UsersHelper;

class HelperFrontDoor : public QObject
{
    Q_OBJECT

public:
    explicit HelperFrontDoor(UsersHelper *helper, QObject *parent = nullptr);

public Q_SLOTS:
    KAuth::ActionReply access(const QVariantMap &args);
    KAuth::ActionReply change(const QVariantMap &args);
    KAuth::ActionReply add(const QVariantMap &args);
    KAuth::ActionReply remove(const QVariantMap &args);

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    // The framework's broadcasts, seen as it sends them: the only place a
    // call refused by the authorisation shows.
    void frameworkSignal(int type, const QString &action, const QByteArray &blob);

private:
    using Action = KAuth::ActionReply (UsersHelper::*)(const QVariantMap &);
    KAuth::ActionReply answer(const QString &verb, Action action, const QVariantMap &args);
    void watchFramework();

    UsersHelper *m_helper;
    // Requests that ran, newest last; a bounded memory, since an attempt
    // comes back within the caller's give-up time.
    QList<QByteArray> m_answeredRequests;
    bool m_watchingFramework = false;
};
