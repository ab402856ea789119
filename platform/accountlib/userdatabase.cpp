// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userdatabase.h"
#include "logindefs.h"

#include <QHash>

#include <grp.h>
#include <pwd.h>

#include <string>
#include <unordered_map>

void UserDatabase::fill(UserInfo &user, const struct passwd &entry)
{
    // These are the cached ranges from IdRanges::system(), so a changed login.defs only counts
    // after a reload there.
    const IdRanges &ranges = IdRanges::system();
    user.m_valid = true;
    user.m_name = QString::fromUtf8(entry.pw_name);
    user.m_uid = entry.pw_uid;
    user.m_gid = entry.pw_gid;
    user.m_home = QString::fromUtf8(entry.pw_dir);
    user.m_shell = QString::fromUtf8(entry.pw_shell);
    user.m_gecos = QString::fromUtf8(entry.pw_gecos);
    // An account is ordinary when its UID lies within UID_MIN..UID_MAX inclusive. With the
    // defaults, 1000 and 60000 are ordinary and 999 is not.
    user.m_ordinary = user.m_uid >= ranges.uidMin && user.m_uid <= ranges.uidMax;
}

void UserDatabase::joinGroups(const std::vector<UserInfo *> &users, const std::vector<std::string_view> &names)
{
    // Maps each account name to its position, so each member a group lists is resolved in constant
    // time instead of by scanning every account.
    std::unordered_map<std::string_view, size_t> byName;
    byName.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        byName.emplace(names[i], i); // the first of duplicate names wins, as getpwnam() answers
    }

    const QString adminGroup = UserInfo::adminGroupName();
    QSharedPointer<GroupInfo> admin;
    QHash<uint, QSharedPointer<GroupInfo>> byGid;
    QByteArray raw;

    setgrent();
    while (const struct group *entry = getgrent()) {
        raw.clear();
        // Joins the member list with commas, so members ann and bob give "ann,bob"; this is the
        // member text handed to GroupInfo.
        for (char **member = entry->gr_mem; member && *member; ++member) {
            if (!raw.isEmpty()) {
                raw += ',';
            }
            raw += *member;
        }
        auto group = QSharedPointer<GroupInfo>::create(QString::fromUtf8(entry->gr_name), entry->gr_gid, raw);
        if (!byGid.contains(entry->gr_gid)) {
            byGid.insert(entry->gr_gid, group); // the first entry of a GID wins, as getgrgid() answers
        }
        // Only the first group carrying the admin group's name becomes the admin group.
        if (!admin && group->name() == adminGroup) {
            admin = group;
        }
        for (char **member = entry->gr_mem; member && *member; ++member) {
            const auto found = byName.find(std::string_view(*member));
            if (found == byName.end()) {
                continue;
            }
            // Entries of one group are appended while that group is being read, so a repeat can
            // only be the last element, which is what the check below compares against.
            QVector<QSharedPointer<GroupInfo>> &memberOf = users[found->second]->m_memberOf;
            // A member named twice in one group counts once.
            if (memberOf.isEmpty() || memberOf.constLast() != group) {
                memberOf.append(group);
            }
        }
    }
    endgrent();

    for (UserInfo *user : users) {
        // A primary GID that no group entry has leaves a null pointer here.
        user->m_primaryGroup = byGid.value(user->m_gid);
        user->m_memberOf.squeeze();
        // An account is an administrator when its primary GID equals the admin group's GID or the
        // admin group lists it. With no admin group found, no account is one.
        user->m_administrator = admin && (user->m_gid == admin->gid() || user->m_memberOf.contains(admin));
    }
}

std::vector<std::unique_ptr<UserInfo>> UserDatabase::allUsers()
{
    std::vector<std::unique_ptr<UserInfo>> users;
    // Offsets are kept instead of views because appending may reallocate the arena and move
    // earlier names, so the views are built only after the last append. Each NUL lets a view built
    // from a bare pointer stop at the end of its own name.
    std::string arena; // every name, NUL-separated, for the member lookups
    std::vector<size_t> offsets;

    setpwent();
    while (const struct passwd *entry = getpwent()) {
        auto user = std::make_unique<UserInfo>();
        fill(*user, *entry);
        offsets.push_back(arena.size());
        arena.append(entry->pw_name);
        arena.push_back('\0');
        users.push_back(std::move(user));
    }
    endpwent();

    std::vector<std::string_view> names;
    std::vector<UserInfo *> pointers;
    names.reserve(users.size());
    pointers.reserve(users.size());
    for (size_t i = 0; i < users.size(); ++i) {
        names.emplace_back(arena.data() + offsets[i]);
        pointers.push_back(users[i].get());
    }
    joinGroups(pointers, names);
    return users;
}

UserInfo UserDatabase::oneUser(const struct passwd &entry)
{
    UserInfo user;
    fill(user, entry);
    const QByteArray name = user.m_name.toUtf8();
    // The UTF-8 bytes stay alive in name until joinGroups returns, which covers every use of the
    // view stored in byName.
    joinGroups({&user}, {std::string_view(name.constData(), name.size())});
    return user;
}
