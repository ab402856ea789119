// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "privilegedprogram.h"

#include <KLocalizedString>

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace PrivilegedProgram
{
QString resolve(const QString &name, const QString &binFolder, QString &errorText)
{
    // The pattern admits no '/', so the name cannot leave binFolder, and its first character rules
    // out "..", hidden names and option-like names; at most 255 characters pass.
    static const QRegularExpression bareName(QStringLiteral("\\A[A-Za-z0-9_+][A-Za-z0-9._+-]{0,254}\\z"));
    if (!bareName.match(name).hasMatch()) {
        errorText = i18n("\"%1\" is not the name of a program in %2.", name, binFolder);
        return QString();
    }
    const QString path = binFolder + QLatin1Char('/') + name;
    struct stat status;
    // stat follows a symbolic link, so the checks below judge the file the link points to.
    if (stat(QFile::encodeName(path).constData(), &status) != 0) {
        errorText = i18n("There is no program \"%1\" in %2.", name, binFolder);
        return QString();
    }
    // Mode 0755 passes while 0775 fails on the group write bit; only the owner's execute bit is
    // required.
    const bool trusted = S_ISREG(status.st_mode) && status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (status.st_mode & S_IXUSR);
    if (!trusted) {
        errorText = i18n("%1 is not an executable program owned and kept by root.", path);
        return QString();
    }
    return path;
}
}
