// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "nimbaadmin/packagemanager.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace NimbaAdmin
{
bool PackageManager::isPackageInstalled(const QString &packageName, const QString &pattern)
{
    // A name that could be taken for an option or a glob is no package name.
    static const QRegularExpression validName(QStringLiteral("^[a-z0-9][a-z0-9+.-]*(:[a-z0-9-]+)?$"));
    if (!validName.match(packageName).hasMatch()) {
        return false;
    }
    const QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkgQuery.isEmpty()) {
        return false;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(dpkgQuery, {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Abbrev}\\t${Package}\\n"), QStringLiteral("--"), packageName});
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // Exit 1 is "no such package"; the status is read from the output anyway.
    if (process.exitStatus() != QProcess::NormalExit) {
        return false;
    }

    QString escaped = pattern;
    escaped.replace(QLatin1String("%1"), QRegularExpression::escape(packageName.section(QLatin1Char(':'), 0, 0)));
    const QRegularExpression expression(QRegularExpression::anchoredPattern(escaped));
    if (!expression.isValid()) {
        return false;
    }

    // One line per installed architecture: "ii \tdbus". The flags are
    // written without their padding and one space before the name, so
    // "ii\s%1" matches an installed package.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString flags = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        const QString name = line.section(QLatin1Char('\t'), 1);
        if (expression.match(flags + QLatin1Char(' ') + name).hasMatch()) {
            return true;
        }
    }
    return false;
}
}
