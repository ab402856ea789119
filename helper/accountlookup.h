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

// The names of groups that exist, in their order. Each one that does not
// adds a "Group \"%1\" does not exist!" text to warnings.
QStringList existingGroups(const QStringList &groups, QStringList &warnings);
}
