// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "accountlookup.h"
#include "helpertools.h"
#include "passwordsetter.h"

#include <KLocalizedString>

#include <QFile>

#include <pwd.h>
#include "actionkeys.h"

// The GECOS field always carries four comma-separated parts: missing ones are
// added empty, extra ones dropped.
static QString fourFieldGecos(const QString &gecos)
{
    QStringList parts = gecos.split(QLatin1Char(','));
    while (parts.size() < 4) {
        parts.append(QString());
    }
    return parts.mid(0, 4).join(QLatin1Char(','));
}

bool UsersHelper::changeAccountFields(const QVariantMap &args, QString &errorText, QStringList &warnings)
{
    const QString name = args.value(ActionKey::user).toString();
    const uint uid = args.value(ActionKey::uid).toUInt();
    const uint gid = args.value(ActionKey::gid).toUInt();
    const QString home = args.value(ActionKey::home).toString();
    const QString shell = args.value(ActionKey::shell).toString();
    const QString gecos = args.value(ActionKey::gecos).toString();
    const QStringList groups = args.value(ActionKey::groups).toStringList();
    const bool moveHome = args.value(ActionKey::moveHome).toBool();
    const QString password = args.value(ActionKey::password).toString();

    // The tools get the name in the local 8-bit encoding; look it up the same way.
    const struct passwd *entry = getpwnam(QFile::encodeName(name).constData());
    if (!entry) {
        errorText = i18n("Unable to find user entry.");
        return false;
    }
    if (uid != entry->pw_uid) {
        errorText = i18n("Invalid user UID.");
        return false;
    }
    // The entry lives in a static buffer that the group lookups below may reuse.
    const gid_t currentGid = entry->pw_gid;
    const QString currentHome = QFile::decodeName(entry->pw_dir);
    const QString currentShell = QFile::decodeName(entry->pw_shell);
    const QString currentGecos = QFile::decodeName(entry->pw_gecos);

    QStringList arguments;
    if (gid != currentGid) {
        arguments << QStringLiteral("--gid") << QString::number(gid);
    }
    if (home != currentHome) {
        arguments << QStringLiteral("--home") << home;
        if (moveHome) {
            // usermod would point the account at the existing folder first and
            // only then refuse to move: refuse before anything changes.
            if (AccountLookup::pathExists(home)) {
                errorText = i18n("The home directory cannot be moved to \"%1\": something already exists there.", home);
                return false;
            }
            arguments << QStringLiteral("--move-home");
        }
    }
    const QString newGecos = fourFieldGecos(gecos);
    if (newGecos != currentGecos) {
        arguments << QStringLiteral("--comment") << newGecos;
    }
    if (shell != currentShell) {
        arguments << QStringLiteral("--shell") << shell;
    }
    const QStringList existingGroups = AccountLookup::existingGroups(groups, warnings);
    if (!existingGroups.isEmpty()) {
        arguments << QStringLiteral("--groups") << existingGroups.join(QLatin1Char(','));
    }

    // usermod refuses to run without an option.
    if (!arguments.isEmpty()) {
        arguments << name;
        if (!runTool(HelperTools::userMod, arguments, errorText)) {
            return false;
        }
    }

    if (!password.isEmpty() && !PasswordSetter::setHashedPassword(name, password, errorText)) {
        return false;
    }
    return true;
}
