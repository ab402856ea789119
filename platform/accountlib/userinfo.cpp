// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userinfo.h"
#include "userdatabase.h"

#include <pwd.h>

#include <cerrno>

QString UserInfo::adminGroupName()
{
    // UserDatabase marks as administrators the accounts this group lists and those whose primary
    // GID is this group's.
    return QStringLiteral("morvel-admin");
}

// A single lookup still reads the whole group database once: listed
// membership can only be found that way.
UserInfo UserInfo::getUser(const QString &name)
{
    if (name.isEmpty()) {
        return UserInfo();
    }
    struct passwd entry;
    struct passwd *result = nullptr;
    // Starts at 16 KiB and doubles while getpwnam_r reports ERANGE, stopping once the buffer
    // reaches 16 MiB (1 << 24).
    QByteArray buffer(16384, Qt::Uninitialized);
    int error = 0;
    while ((error = getpwnam_r(name.toUtf8().constData(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE && buffer.size() < (1 << 24)) {
        buffer.resize(buffer.size() * 2);
    }
    // Any other error, a still-too-small buffer or an unknown name gives an empty UserInfo, for
    // which isEmpty() is true.
    if (error != 0 || !result) {
        return UserInfo();
    }
    return UserDatabase::oneUser(entry);
}

UserInfo UserInfo::getUserById(uint uid)
{
    const struct passwd *entry = getpwuid(uid);
    if (!entry) {
        return UserInfo();
    }
    // Only the name is taken from this entry; the result, groups included, comes from the lookup
    // by name.
    return getUser(QString::fromUtf8(entry->pw_name));
}

bool UserInfo::isEmpty() const
{
    return !m_valid;
}

QString UserInfo::name() const
{
    return m_name;
}

uint UserInfo::uid() const
{
    return m_uid;
}

uint UserInfo::gid() const
{
    return m_gid;
}

QString UserInfo::home() const
{
    return m_home;
}

QString UserInfo::shell() const
{
    return m_shell;
}

QString UserInfo::gecos() const
{
    return m_gecos;
}

QString UserInfo::fullName() const
{
    // The full name is the GECOS text before the first comma, so "Ann Lee,Room 4," gives "Ann
    // Lee".
    return m_gecos.section(QLatin1Char(','), 0, 0);
}

QList<GroupInfo *> UserInfo::groups() const
{
    QList<GroupInfo *> groups;
    // The primary group comes first. The listed groups follow in group-database order, skipping
    // the primary one when it is also listed. The pointers stay valid only while this UserInfo
    // holds its groups.
    if (m_primaryGroup) {
        groups << m_primaryGroup.data();
    }
    for (const QSharedPointer<GroupInfo> &group : m_memberOf) {
        if (group != m_primaryGroup) {
            groups << group.data();
        }
    }
    return groups;
}

QStringList UserInfo::groupNames() const
{
    QStringList names;
    names.reserve(m_memberOf.size());
    // Only the groups that list the account are included; the primary group is not added here.
    for (const QSharedPointer<GroupInfo> &group : m_memberOf) {
        names << group->name();
    }
    return names;
}

GroupInfo UserInfo::primaryGroup() const
{
    // A default GroupInfo is returned when no group has the primary GID.
    return m_primaryGroup ? *m_primaryGroup : GroupInfo();
}

bool UserInfo::isOrdinary() const
{
    return m_ordinary;
}

bool UserInfo::isAdministrator() const
{
    return m_administrator;
}
