// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Reads the password and group databases in one pass each and joins them:
    every account gets its primary group and the groups that list it, without
    scanning the groups again per account.
*/

#pragma once

#include <QByteArray>

#include <memory>
#include <string_view>
#include <vector>

#include "userinfo.h"

struct passwd;

class UserDatabase
{
public:
    // Every account (getpwent), in the database's order, with its groups.
    static std::vector<std::unique_ptr<UserInfo>> allUsers();

    // One account with its groups; reads the group database once.
    static UserInfo oneUser(const struct passwd &entry);

private:
    static void fill(UserInfo &user, const struct passwd &entry);
    // Joins the groups (getgrent) to the accounts, whose UTF-8 names are given
    // in the same order.
    static void joinGroups(const std::vector<UserInfo *> &users, const std::vector<std::string_view> &names);
};
