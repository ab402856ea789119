#include "newuserdefaults.h"

#include "groupinfo.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace
{
const QString adduserConf = QStringLiteral("/etc/adduser.conf");
const QString loginDefs = QStringLiteral("/etc/login.defs");
const QString useraddDefaults = QStringLiteral("/etc/default/useradd");

// adduser.conf is sourced by a shell; a value may be quoted. Not anchored on
// purpose: the first assignment of a known key anywhere in the line counts.
const QRegularExpression adduserAssignment(QStringLiteral("\\s*(DHOME|SKEL|DSHELL|USERGROUPS|USERS_GID|ADD_EXTRA_GROUPS|EXTRA_GROUPS)\\s*=\\s*\"?([^\"]*)\"?"));

bool isSkipped(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('#'));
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
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (isSkipped(line)) {
            continue;
        }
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
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).simplified();
        if (isSkipped(line)) {
            continue;
        }
        // Only "KEY VALUE": a trailing comment makes the line unusable.
        const QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (pieces.size() != 2) {
            continue;
        }
        const QString key = pieces.at(0).trimmed();
        const QString value = pieces.at(1).trimmed();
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
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).simplified();
        if (isSkipped(line)) {
            continue;
        }
        const QStringList pieces = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (pieces.size() != 2) {
            continue;
        }
        const QString key = pieces.at(0).trimmed();
        const QString value = pieces.at(1).trimmed();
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
