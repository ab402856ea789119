// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The distribution's defaults for new accounts, read once from adduser's,
    login's and useradd's configuration files.
*/

#pragma once

#include <QString>
#include <QStringList>

class NewUserDefaults
{
public:
    // Reads the system's files.
    NewUserDefaults();
    // Reads the given files instead; an empty or unreadable path leaves its
    // fields at the built-in defaults.
    NewUserDefaults(const QString &adduserConfPath, const QString &loginDefsPath, const QString &useraddDefaultsPath);

    QString homeBase() const;
    QString skel() const;
    QString shell() const;
    bool userGroups() const;
    QString usersGroup() const;
    bool addExtraGroups() const;
    QStringList extraGroups() const;
    qint32 passMinDays() const;
    qint32 passMaxDays() const;
    qint32 passWarnAge() const;
    qint32 inactive() const;
    qint32 expire() const;

    static QString adduserConfPath();
    static QString loginDefsPath();
    static QString useraddDefaultsPath();

private:
    void readAdduserConf(const QString &path);
    void readLoginDefs(const QString &path);
    void readUseraddDefaults(const QString &path);

    QString m_homeBase;
    QString m_skel;
    QString m_shell;
    bool m_userGroups;
    QString m_usersGroup;
    bool m_addExtraGroups;
    QStringList m_extraGroups;
    qint32 m_passMinDays;
    qint32 m_passMaxDays;
    qint32 m_passWarnAge;
    qint32 m_inactive;
    qint32 m_expire;
};
