// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "accountlookup.h"
#include "argumentcheck.h"
#include "helpertools.h"
#include "passwordsetter.h"
#include "toolrunner.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>

#include "actionkeys.h"
#include "gecosfield.h"
#include <pwd.h>

bool UsersHelper::changeAccountFields(const QVariantMap &args, QString &errorText, QStringList &warnings)
{
    const QString name = args.value(ActionKey::user).toString();
    const uint uid = args.value(ActionKey::uid).toUInt();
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

    // A key the caller left out keeps its field as it is.
    const std::optional<qlonglong> gid = ArgumentCheck::presentWholeNumber(args, ActionKey::gid);
    const QString home = args.contains(ActionKey::home) ? args.value(ActionKey::home).toString() : currentHome;
    const QString shell = args.contains(ActionKey::shell) ? args.value(ActionKey::shell).toString() : currentShell;

    QStringList arguments;
    if (gid && gid_t(*gid) != currentGid) {
        arguments << QStringLiteral("--gid") << QString::number(*gid);
    }
    // "/home/bob/" and "/home//bob" are the folder the account already has.
    if (QDir::cleanPath(home) != QDir::cleanPath(currentHome)) {
        arguments << QStringLiteral("--home") << home;
        if (moveHome) {
            // usermod would point the account at the existing folder first and
            // only then refuse to move: refuse before anything changes.
            if (AccountLookup::pathExists(home)) {
                errorText = i18n("The home directory cannot be moved to \"%1\": something already exists there.", home);
                return false;
            }
            // Where rename() cannot move the folder, usermod copies it and
            // deletes the original, through any mount inside it.
            const QString mountPoint = AccountLookup::mountPointAtOrUnder(currentHome);
            if (!mountPoint.isEmpty()) {
                errorText = i18n("The home directory \"%1\" cannot be moved: \"%2\" is a mount point inside it.", currentHome, mountPoint);
                return false;
            }
            arguments << QStringLiteral("--move-home");
        }
    }
    if (args.contains(ActionKey::gecos)) {
        const QString newGecos = GecosField::padded(args.value(ActionKey::gecos).toString());
        // Padding alone is no change: an unchanged save of an empty or
        // one-part GECOS leaves the entry as it is.
        if (newGecos != GecosField::padded(currentGecos)) {
            arguments << QStringLiteral("--comment") << newGecos;
        }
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
        if (arguments.contains(QLatin1String("--move-home"))) {
            // Moving a large home takes as long as it takes: a run cut short
            // would leave the account pointing at half a copy.
            if (!ToolRunner::run(HelperTools::userMod, arguments, errorText, nullptr, nullptr, nullptr, ToolRunner::noTimeLimit)) {
                errorText += QLatin1Char('\n') + AccountLookup::homeMoveStateText(name, currentHome, home);
                return false;
            }
        } else if (!runTool(HelperTools::userMod, arguments, errorText)) {
            return false;
        }
    }

    if (!password.isEmpty() && !PasswordSetter::setHashedPassword(name, password, errorText)) {
        return false;
    }
    return true;
}
