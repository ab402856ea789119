// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "accountlookup.h"
#include "argumentcheck.h"
#include "calleridentity.h"
#include "gecosfield.h"
#include "helpertools.h"
#include "toolrunner.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "actionkeys.h"
#include <pwd.h>

KAuth::ActionReply UsersHelper::add(const QVariantMap &args)
{
    const QString name = args.value(ActionKey::user).toString();
    const uint uid = args.value(ActionKey::uid).toUInt();
    const uint gid = args.value(ActionKey::gid).toUInt();
    const QString home = args.value(ActionKey::home).toString();
    const QString shell = args.value(ActionKey::shell).toString();
    const QString skelDir = args.value(ActionKey::skelDir).toString();
    const QString gecos = args.value(ActionKey::gecos).toString();
    const QStringList groups = args.value(ActionKey::groups).toStringList();
    applyCallerLocale(args);

    // The change phase checks its values again, but by then the account
    // would exist: refuse everything before useradd runs.
    QString problem = ArgumentCheck::addArgumentsProblem(args);
    if (problem.isEmpty()) {
        problem = failLogProblem(args);
    }
    if (problem.isEmpty()) {
        problem = labelDatabasesProblem();
    }
    if (!problem.isEmpty()) {
        return errorReply(problem);
    }

    // A key left out leaves its choice to useradd's own defaults.
    QStringList arguments;
    if (args.contains(ActionKey::gecos)) {
        // Written as a change writes it, so the next unchanged save finds
        // nothing to pad.
        arguments << QStringLiteral("--comment") << GecosField::padded(gecos);
    }
    if (args.contains(ActionKey::home)) {
        arguments << QStringLiteral("--home") << home;
    }
    if (args.contains(ActionKey::shell)) {
        arguments << QStringLiteral("--shell") << shell;
    }
    if (args.contains(ActionKey::home) && AccountLookup::pathExists(home)) {
        arguments << QStringLiteral("-M");
    } else {
        arguments << QStringLiteral("--create-home");
        if (args.contains(ActionKey::skelDir)) {
            arguments << QStringLiteral("--skel") << skelDir;
        }
    }
    if (gid != 0) {
        arguments << QStringLiteral("--gid") << QString::number(gid);
    } else {
        arguments << QStringLiteral("--user-group");
    }
    if (uid != 0) {
        arguments << QStringLiteral("--uid") << QString::number(uid);
    }
    QStringList warnings;
    const QStringList existingGroups = AccountLookup::existingGroups(groups, warnings);
    if (!existingGroups.isEmpty()) {
        arguments << QStringLiteral("--groups") << existingGroups.join(QLatin1Char(','));
    }
    arguments << name;

    QString errorText;
    if (!runTool(HelperTools::userAdd, arguments, errorText)) {
        return errorReply(errorText);
    }
    const struct passwd *entry = getpwnam(QFile::encodeName(name).constData());
    if (!entry) {
        return errorReply(i18n("Unable to find user entry."));
    }

    QVariantMap changeArgs = args;
    changeArgs.insert(ActionKey::groups, existingGroups);
    changeArgs.insert(ActionKey::uid, uint(entry->pw_uid));
    changeArgs.insert(ActionKey::gid, uint(entry->pw_gid));

    KAuth::ActionReply reply = change(changeArgs);
    reply.addData(ActionKey::user, name);
    reply.addData(ActionKey::warnings, warnings);
    return reply;
}

// Folders that userdel --remove must never delete, whoever claims them as
// home. Below the first group nothing may go; the second only as a whole.
static bool isSystemFolder(const QString &path)
{
    static const QStringList trees{QStringLiteral("/bin"),
                                   QStringLiteral("/boot"),
                                   QStringLiteral("/dev"),
                                   QStringLiteral("/etc"),
                                   QStringLiteral("/lib"),
                                   QStringLiteral("/lib32"),
                                   QStringLiteral("/lib64"),
                                   QStringLiteral("/libx32"),
                                   QStringLiteral("/proc"),
                                   QStringLiteral("/sbin"),
                                   QStringLiteral("/sys"),
                                   QStringLiteral("/usr")};
    static const QStringList folders{QStringLiteral("/"),        QStringLiteral("/home"),        QStringLiteral("/media"),
                                     QStringLiteral("/mnt"),     QStringLiteral("/opt"),         QStringLiteral("/root"),
                                     QStringLiteral("/run"),     QStringLiteral("/srv"),         QStringLiteral("/tmp"),
                                     QStringLiteral("/var"),     QStringLiteral("/var/backups"), QStringLiteral("/var/cache"),
                                     QStringLiteral("/var/lib"), QStringLiteral("/var/local"),   QStringLiteral("/var/lock"),
                                     QStringLiteral("/var/log"), QStringLiteral("/var/mail"),    QStringLiteral("/var/opt"),
                                     QStringLiteral("/var/run"), QStringLiteral("/var/spool"),   QStringLiteral("/var/spool/mail"),
                                     QStringLiteral("/var/tmp"), QStringLiteral("/var/www")};
    if (folders.contains(path)) {
        return true;
    }
    for (const QString &tree : trees) {
        if (path == tree || path.startsWith(tree + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

// The home as written in the account and, when it exists, where it really
// leads; a check must hold for both.
static QStringList homeForms(const QString &home)
{
    QStringList forms{QDir::cleanPath(home)};
    const QString canonical = QFileInfo(home).canonicalFilePath();
    if (!canonical.isEmpty() && !forms.contains(canonical)) {
        forms.append(canonical);
    }
    return forms;
}

// Empty when userdel may run for the account; otherwise why not.
static QString removalProblem(const QString &name, bool removeHome)
{
    const struct passwd *entry = getpwnam(QFile::encodeName(name).constData());
    if (!entry) {
        // userdel says so itself.
        return QString();
    }
    if (entry->pw_uid == 0) {
        return i18n("The account \"%1\" has UID 0 and cannot be removed.", name);
    }
    if (qlonglong(entry->pw_uid) == qlonglong(CallerIdentity::uid())) {
        return i18n("You cannot remove your own account \"%1\".", name);
    }
    if (!removeHome) {
        return QString();
    }

    const QString home = QFile::decodeName(entry->pw_dir);
    const QStringList forms = homeForms(home);
    for (const QString &form : forms) {
        if (!form.startsWith(QLatin1Char('/')) || isSystemFolder(form)) {
            return i18n("The home directory \"%1\" is a system folder. Neither it nor the account \"%2\" was removed.", home, name);
        }
    }

    // A home that is not there loses nothing.
    if (!AccountLookup::pathExists(home)) {
        return QString();
    }
    // userdel --remove deletes through mounts: whatever is mounted inside
    // the home (another account's home, a shared disk) would go with it.
    const QString mountPoint = AccountLookup::mountPointAtOrUnder(home);
    if (!mountPoint.isEmpty()) {
        return i18n("The home directory \"%1\" holds the mount point \"%2\". Neither it nor the account \"%3\" was removed.", home, mountPoint, name);
    }
    QString sharedWith;
    setpwent();
    while (const struct passwd *other = getpwent()) {
        if (QFile::decodeName(other->pw_name) == name || !other->pw_dir || !*other->pw_dir) {
            continue;
        }
        const QStringList otherForms = homeForms(QFile::decodeName(other->pw_dir));
        for (const QString &form : forms) {
            for (const QString &otherForm : otherForms) {
                if (AccountLookup::sameOrInside(otherForm, form)) {
                    sharedWith = QFile::decodeName(other->pw_name);
                }
            }
        }
        if (!sharedWith.isEmpty()) {
            break;
        }
    }
    endpwent();
    if (!sharedWith.isEmpty()) {
        return i18n("The home directory \"%1\" also holds the home of the account \"%2\". Neither it nor the account \"%3\" was removed.",
                    home,
                    sharedWith,
                    name);
    }
    return QString();
}

KAuth::ActionReply UsersHelper::remove(const QVariantMap &args)
{
    const QString name = args.value(ActionKey::user).toString();
    const bool removeHome = args.value(ActionKey::removeHome).toBool();
    const bool force = args.value(ActionKey::force).toBool();
    applyCallerLocale(args);

    if (!ArgumentCheck::isUsableAccountName(name)) {
        return errorReply(ArgumentCheck::invalidAccountNameText(name));
    }
    const QString problem = removalProblem(name, removeHome);
    if (!problem.isEmpty()) {
        return errorReply(problem);
    }

    const struct passwd *entry = getpwnam(QFile::encodeName(name).constData());
    const QString home = entry && removeHome ? QFile::decodeName(entry->pw_dir) : QString();

    QStringList arguments;
    if (removeHome) {
        arguments << QStringLiteral("--remove");
        if (force) {
            arguments << QStringLiteral("--force");
        }
    }
    arguments << name;
    QString errorText;
    int exitCode = -1;
    // Removing a large home takes as long as it takes: a run cut short would
    // leave half of it behind.
    const int limit = removeHome ? ToolRunner::noTimeLimit : ToolRunner::usualTimeLimit;
    QStringList warnings;
    if (!ToolRunner::run(HelperTools::userDel, arguments, errorText, nullptr, nullptr, &exitCode, limit)) {
        // Exit code 12: the account is gone, only its home could not be
        // removed. That is a success with a warning, so the page drops the row.
        const bool accountGone = !getpwnam(QFile::encodeName(name).constData());
        if (!(exitCode == 12 && accountGone)) {
            return errorReply(errorText + QLatin1Char('\n') + AccountLookup::removalStateText(name, home));
        }
        warnings << i18n("The account \"%1\" was removed, but its home directory \"%2\" was kept: %3", name, home, errorText);
    }
    KAuth::ActionReply reply = KAuth::ActionReply::SuccessReply();
    reply.addData(ActionKey::warnings, warnings);
    return reply;
}
