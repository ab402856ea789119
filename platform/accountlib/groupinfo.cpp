// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "groupinfo.h"
#include "logindefs.h"

#include <grp.h>

namespace
{
// Walks the null-terminated gr_mem array into "a,b,c". A null array or no members gives empty
// bytes, which members turns into an empty list.
QByteArray joinMembers(char **members)
{
    QByteArray raw;
    for (char **member = members; member && *member; ++member) {
        if (!raw.isEmpty()) {
            raw += ',';
        }
        raw += *member;
    }
    return raw;
}

GroupInfo fromEntry(const struct group *entry)
{
    return GroupInfo(QString::fromUtf8(entry->gr_name), entry->gr_gid, joinMembers(entry->gr_mem));
}
}

GroupInfo::GroupInfo(const QString &name, uint gid, const QStringList &members)
    : m_name(name)
    , m_gid(gid)
    , m_rawMembers(members.join(QLatin1Char(',')).toUtf8())
    , m_valid(true)
{
}

GroupInfo::GroupInfo(const QString &name, uint gid, const QByteArray &rawMembers)
    : m_name(name)
    , m_gid(gid)
    , m_rawMembers(rawMembers)
    , m_valid(true)
{
}

// setgrent rewinds the group database and endgrent closes it. Each entry is copied at once,
// because getgrent may reuse its storage on the next call.
QList<GroupInfo> GroupInfo::getGroups()
{
    QList<GroupInfo> groups;
    setgrent();
    while (const struct group *entry = getgrent()) {
        groups << fromEntry(entry);
    }
    endgrent();
    return groups;
}

GroupInfo GroupInfo::getGroup(uint gid)
{
    const struct group *entry = getgrgid(gid);
    return entry ? fromEntry(entry) : GroupInfo();
}

GroupInfo GroupInfo::getGroup(const QString &name)
{
    // An empty name returns an invalid GroupInfo without a lookup.
    if (name.isEmpty()) {
        return GroupInfo();
    }
    const struct group *entry = getgrnam(name.toUtf8().constData());
    return entry ? fromEntry(entry) : GroupInfo();
}

bool GroupInfo::isEmpty() const
{
    return !m_valid;
}

QString GroupInfo::name() const
{
    return m_name;
}

uint GroupInfo::gid() const
{
    return m_gid;
}

QStringList GroupInfo::members() const
{
    QStringList members;
    if (m_rawMembers.isEmpty()) {
        return members;
    }
    const QList<QByteArray> names = m_rawMembers.split(',');
    members.reserve(names.size());
    for (const QByteArray &name : names) {
        members << QString::fromUtf8(name);
    }
    return members;
}

// Any GID outside the configured range counts as system. With a range of 1000 to 60000, GIDs 100
// and 65534 are system and 1000 is not.
bool GroupInfo::isSystem() const
{
    const IdRanges &ranges = IdRanges::system();
    return m_gid < ranges.gidMin || m_gid > ranges.gidMax;
}
