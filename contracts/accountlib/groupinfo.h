// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    A group of the system's group database, as a value.
*/

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class GroupInfo
{
public:
    GroupInfo() = default;
    GroupInfo(const QString &name, uint gid, const QStringList &members);
    // members as the group database holds them: UTF-8 names separated by ','.
    GroupInfo(const QString &name, uint gid, const QByteArray &rawMembers);

    // Every group, in the database's order.
    static QList<GroupInfo> getGroups();
    // The group with that GID or name; empty (isEmpty(), empty name) when none.
    static GroupInfo getGroup(uint gid);
    static GroupInfo getGroup(const QString &name);

    bool isEmpty() const;
    QString name() const;
    uint gid() const;
    // Accounts listed as members (not those that have it as primary group).
    QStringList members() const;
    // A GID outside GID_MIN..GID_MAX of /etc/login.defs (1000..60000 by default).
    bool isSystem() const;

private:
    QString m_name;
    uint m_gid = 0;
    // Kept as read; most groups' members are never asked for.
    QByteArray m_rawMembers;
    bool m_valid = false;
};
