// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "newuserdefaults.h"

#include "groupinfo.h"

#include <QDate>
#include <QFile>
#include <QPair>
#include <QRegularExpression>
#include <QVector>

namespace
{
const QString adduserConf = QStringLiteral("/etc/adduser.conf");
const QString loginDefs = QStringLiteral("/etc/login.defs");
const QString useraddDefaults = QStringLiteral("/etc/default/useradd");

// adduser.conf is sourced by a shell; a value may be quoted. Not anchored on
// purpose: the first assignment of a known key anywhere in the line counts.
const QRegularExpression adduserAssignment(QStringLiteral("\\s*(DHOME|SKEL|DSHELL|USERGROUPS|USERS_GID|ADD_EXTRA_GROUPS|EXTRA_GROUPS)\\s*=\\s*\"?([^\"]*)\"?"));

enum class Blanks {
    Trim, // only at both ends: adduser.conf's values may hold inner blanks
    Simplify, // also every inner run turned into one space
};

// The file's lines that are neither empty nor comments; none for an empty
// path or a file that cannot be read.
QStringList settingLines(const QString &path, Blanks blanks)
{
    QStringList lines;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    while (!file.atEnd()) {
        const QString raw = QString::fromUtf8(file.readLine());
        const QString line = blanks == Blanks::Trim ? raw.trimmed() : raw.simplified();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            lines.append(line);
        }
    }
    return lines;
}

// The "KEY<separator>VALUE" lines of the file, each as key and value. A line
// that does not split into exactly two pieces is skipped, so a trailing
// comment or a value holding the separator makes it unusable.
QVector<QPair<QString, QString>> settingPairs(const QString &path, QChar separator)
{
    QVector<QPair<QString, QString>> pairs;
    const QStringList lines = settingLines(path, Blanks::Simplify);
    for (const QString &line : lines) {
        const QStringList pieces = line.split(separator, Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            pairs.append({pieces.at(0).trimmed(), pieces.at(1).trimmed()});
        }
    }
    return pairs;
}

// A value that is not a decimal number leaves the field alone, as useradd and
// login do with such a value: a typo must not turn into "0 days".
void setDays(qint32 &field, const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok) {
        field = value;
    }
}
}

NewUserDefaults::NewUserDefaults()
    : NewUserDefaults(adduserConf, loginDefs, useraddDefaults)
{
}

NewUserDefaults::NewUserDefaults(const QString &adduserConfPath, const QString &loginDefsPath, const QString &useraddDefaultsPath)
    : m_homeBase(QStringLiteral("/home"))
    , m_skel(QStringLiteral("/etc/skel"))
    , m_shell(QStringLiteral("/bin/bash"))
    , m_userGroups(true)
    , m_usersGroup(QStringLiteral("users"))
    , m_addExtraGroups(true)
    , m_extraGroups({QStringLiteral("dialout"),
                     QStringLiteral("cdrom"),
                     QStringLiteral("floppy"),
                     QStringLiteral("audio"),
                     QStringLiteral("video"),
                     QStringLiteral("plugdev"),
                     QStringLiteral("users"),
                     QStringLiteral("games")})
    , m_passMinDays(-1)
    , m_passMaxDays(-1)
    , m_passWarnAge(-1)
    , m_inactive(-1)
    , m_expire(-1)
{
    readAdduserConf(adduserConfPath);
    readLoginDefs(loginDefsPath);
    readUseraddDefaults(useraddDefaultsPath);
}

QString NewUserDefaults::adduserConfPath()
{
    return adduserConf;
}

QString NewUserDefaults::loginDefsPath()
{
    return loginDefs;
}

QString NewUserDefaults::useraddDefaultsPath()
{
    return useraddDefaults;
}

void NewUserDefaults::readAdduserConf(const QString &path)
{
    const QStringList lines = settingLines(path, Blanks::Trim);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = adduserAssignment.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const QString key = match.captured(1);
        const QString value = match.captured(2);
        if (key == QLatin1String("DHOME")) {
            m_homeBase = value;
        } else if (key == QLatin1String("SKEL")) {
            m_skel = value;
        } else if (key == QLatin1String("DSHELL")) {
            m_shell = value;
        } else if (key == QLatin1String("USERGROUPS")) {
            m_userGroups = (value == QLatin1String("yes"));
        } else if (key == QLatin1String("USERS_GID")) {
            // A broken value must not make new accounts members of group 0;
            // the name "users" stays then, and also for a GID without a group.
            bool ok = false;
            const uint gid = value.toUInt(&ok, 10);
            if (ok) {
                const QString name = GroupInfo::getGroup(gid).name();
                if (!name.isEmpty()) {
                    m_usersGroup = name;
                }
            }
        } else if (key == QLatin1String("ADD_EXTRA_GROUPS")) {
            bool ok = false;
            const int number = value.toInt(&ok, 10);
            m_addExtraGroups = ok && number != 0;
        } else if (key == QLatin1String("EXTRA_GROUPS")) {
            m_extraGroups = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
    }
}

void NewUserDefaults::readLoginDefs(const QString &path)
{
    // Only "KEY VALUE": a trailing comment makes the line unusable.
    const auto pairs = settingPairs(path, QLatin1Char(' '));
    for (const auto &[key, value] : pairs) {
        if (key == QLatin1String("PASS_MIN_DAYS")) {
            setDays(m_passMinDays, value);
        } else if (key == QLatin1String("PASS_MAX_DAYS")) {
            setDays(m_passMaxDays, value);
        } else if (key == QLatin1String("PASS_WARN_AGE")) {
            setDays(m_passWarnAge, value);
        }
    }
}

void NewUserDefaults::readUseraddDefaults(const QString &path)
{
    const auto pairs = settingPairs(path, QLatin1Char('='));
    for (const auto &[key, value] : pairs) {
        if (key == QLatin1String("INACTIVE")) {
            setDays(m_inactive, value);
        } else if (key == QLatin1String("EXPIRE")) {
            // Not a date: no expiry rather than 1970-01-01, which would create
            // accounts that are locked from the start.
            const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid()) {
                m_expire = static_cast<qint32>(QDate(1970, 1, 1).daysTo(date));
            }
        }
    }
}

QString NewUserDefaults::homeBase() const
{
    return m_homeBase;
}

QString NewUserDefaults::skel() const
{
    return m_skel;
}

QString NewUserDefaults::shell() const
{
    return m_shell;
}

bool NewUserDefaults::userGroups() const
{
    return m_userGroups;
}

QString NewUserDefaults::usersGroup() const
{
    return m_usersGroup;
}

bool NewUserDefaults::addExtraGroups() const
{
    return m_addExtraGroups;
}

QStringList NewUserDefaults::extraGroups() const
{
    return m_extraGroups;
}

qint32 NewUserDefaults::passMinDays() const
{
    return m_passMinDays;
}

qint32 NewUserDefaults::passMaxDays() const
{
    return m_passMaxDays;
}

qint32 NewUserDefaults::passWarnAge() const
{
    return m_passWarnAge;
}

qint32 NewUserDefaults::inactive() const
{
    return m_inactive;
}

qint32 NewUserDefaults::expire() const
{
    return m_expire;
}
