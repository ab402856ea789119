// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Look-ups that the change and add actions share before they build a tool's
    command line.
*/

#pragma once

#include <QString>
#include <QStringList>

namespace AccountLookup
{
// True when anything is at path, a dangling symbolic link included: the
// account tools would not create or move a home there without harm.
bool pathExists(const QString &path);

// True when path is folder or lies inside it; every path lies inside "/".
bool sameOrInside(const QString &path, const QString &folder);

// The first mount point that lies at folder or inside it, as the kernel
// lists it in /proc/self/mountinfo; empty when there is none. folder is
// compared as written (cleaned) and as the place it really leads to.
QString mountPointAtOrUnder(const QString &folder);

// After a failed home move: where the account's home now points and which
// of the two folders exist, in sentences for the error text.
QString homeMoveStateText(const QString &name, const QString &oldHome, const QString &newHome);

// After a failed removal: whether the account and its home still exist.
QString removalStateText(const QString &name, const QString &home);

// The names of groups that exist, in their order. Each one that does not
// adds a "Group \"%1\" does not exist!" text to warnings.
QStringList existingGroups(const QStringList &groups, QStringList &warnings);
}
