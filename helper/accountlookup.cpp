// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "accountlookup.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace AccountLookup
{
bool pathExists(const QString &path)
{
    struct stat status;
    // lstat looks at a final symbolic link itself rather than its target.
    return lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Undoes the octal escapes (\040 for a space and so on) of mountinfo fields.
static QByteArray unescapedMountField(const QByteArray &field)
{
    QByteArray result;
    for (int i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits, e.g. \040 becomes a space; a backslash
        // without valid digits, or a value above 255 such as \777, is copied as it is.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                result.append(char(value));
                i += 3;
                continue;
            }
        }
        result.append(field.at(i));
    }
    return result;
}

bool sameOrInside(const QString &path, const QString &folder)
{
    // Adding "/" to folder keeps siblings out: "/home/bobby" does not lie inside "/home/bob".
    return path == folder || folder == QLatin1String("/") || path.startsWith(folder + QLatin1Char('/'));
}

QString mountPointAtOrUnder(const QString &folder)
{
    QStringList forms{QDir::cleanPath(folder)};
    // canonicalFilePath is empty when folder does not exist, and then only the cleaned form is
    // checked.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && !forms.contains(canonical)) {
        forms.append(canonical);
    }
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    // Returning the file's path makes the result non-empty, so the caller refuses and names what
    // could not be read.
    if (!mountInfo.open(QIODevice::ReadOnly)) {
        // Without the list nothing can be ruled out.
        return QStringLiteral("/proc/self/mountinfo");
    }
    const QList<QByteArray> lines = mountInfo.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // id parent major:minor root mount-point options ...
        const QList<QByteArray> fields = line.split(' ');
        // Skips short lines, such as the empty one after the final newline.
        if (fields.size() < 5) {
            continue;
        }
        const QString mountPoint = QFile::decodeName(unescapedMountField(fields.at(4)));
        for (const QString &form : qAsConst(forms)) {
            // Only absolute forms are compared; the test is whether the mount point lies at or
            // inside the form.
            if (form.startsWith(QLatin1Char('/')) && sameOrInside(mountPoint, form)) {
                return mountPoint;
            }
        }
    }
    return QString();
}

static QString folderStateText(const QString &folder)
{
    return pathExists(folder) ? i18n("The folder \"%1\" exists.", folder) : i18n("The folder \"%1\" does not exist.", folder);
}

QString homeMoveStateText(const QString &name, const QString &oldHome, const QString &newHome)
{
    const struct passwd *entry = getpwnam(QFile::encodeName(name).constData());
    // The account is looked up again after the failure, so the text shows its state at that
    // moment.
    const QString state = entry ? i18n("The account \"%1\" now has the home directory \"%2\".", name, QFile::decodeName(entry->pw_dir))
                                : i18n("The account \"%1\" no longer exists.", name);
    return state + QLatin1Char(' ') + folderStateText(oldHome) + QLatin1Char(' ') + folderStateText(newHome);
}

QString removalStateText(const QString &name, const QString &home)
{
    const QString state = getpwnam(QFile::encodeName(name).constData()) ? i18n("The account \"%1\" still exists.", name)
                                                                         : i18n("The account \"%1\" no longer exists.", name);
    // An empty home leaves out the folder sentence.
    return home.isEmpty() ? state : state + QLatin1Char(' ') + folderStateText(home);
}

QStringList existingGroups(const QStringList &groups, QStringList &warnings)
{
    QStringList existing;
    for (const QString &group : groups) {
        // The tools get the name in the local 8-bit encoding; look it up the same way.
        if (getgrnam(QFile::encodeName(group).constData())) {
            // Order and duplicates of the input are kept; only groups that do not exist are
            // dropped.
            existing.append(group);
        } else {
            warnings.append(i18n("Group \"%1\" does not exist!", group));
        }
    }
    return existing;
}
}
