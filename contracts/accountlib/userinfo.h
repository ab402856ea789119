// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    An account of the system's password database with its groups, as a value.
*/

#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "groupinfo.h"

class UserInfo
{
public:
    UserInfo() = default;

    // The account with that name or UID; isEmpty() when there is none.
    static UserInfo getUser(const QString &name);
    static UserInfo getUserById(uint uid);

    // The name of the administrators group.
    static QString adminGroupName(); // "morvel-admin"

    bool isEmpty() const;
    QString name() const;
    uint uid() const;
    // The primary GID.
    uint gid() const;
    QString home() const;
    QString shell() const;
    // The whole GECOS field.
    QString gecos() const;
    // Its first comma-separated field.
    QString fullName() const;

    // The primary group first (when the GID names a group), then every group
    // that lists the account as member, in the database's order, each once.
    // The GroupInfo objects belong to this record and its copies: valid as
    // long as one of them lives; never delete them.
    QList<GroupInfo *> groups() const;
    // Names of the groups that list the account as member (its supplementary
    // groups), in the database's order.
    QStringList groupNames() const;
    // The group of the primary GID; empty when the GID names no group.
    GroupInfo primaryGroup() const;

    // UID within UID_MIN..UID_MAX of /etc/login.defs (1000..60000 by default).
    bool isOrdinary() const;
    // Member of adminGroupName(), listed or by primary group.
    bool isAdministrator() const;

private:
    friend class UserDatabase;

    QString m_name;
    uint m_uid = 0;
    uint m_gid = 0;
    QString m_home;
    QString m_shell;
    QString m_gecos;
    QSharedPointer<GroupInfo> m_primaryGroup;
    QVector<QSharedPointer<GroupInfo>> m_memberOf;
    bool m_valid = false;
    bool m_ordinary = false;
    bool m_administrator = false;
};
