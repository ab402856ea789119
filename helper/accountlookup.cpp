// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "accountlookup.h"

#include <KLocalizedString>

#include <QFile>

#include <grp.h>
#include <sys/stat.h>

namespace AccountLookup
{
bool pathExists(const QString &path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QStringList existingGroups(const QStringList &groups, QStringList &warnings)
{
    QStringList existing;
    for (const QString &group : groups) {
        // The tools get the name in the local 8-bit encoding; look it up the same way.
        if (getgrnam(QFile::encodeName(group).constData())) {
            existing.append(group);
        } else {
            warnings.append(i18n("Group \"%1\" does not exist!", group));
        }
    }
    return existing;
}
}
