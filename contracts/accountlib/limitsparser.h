// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Reads pam_limits' configuration to tell an account's limits.

    Lines are "<domain> <type> <item> <value>" with '#' comments. The files
    are read as pam_limits reads them: limits.conf, then the *.conf files of
    limits.d in C-locale name order, as if they were one file. Domains: a user name or a
    UID range "min:max" (either end may be left out; ":n" is exactly n),
    "@group" (any group of the account) or a GID range "@min:max" (its primary
    group), and "*". A user line beats a group line, which beats "*"; among
    lines of the same rank the last one wins. Group lines and "*" do not
    apply to root. The type is not looked at (pam_limits ignores it for
    maxlogins too). "%" domains limit logins of many accounts together and
    are not per-account limits; they are skipped. "-1", "unlimited" and
    "infinity" mean no limit, a null answer.
*/

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class LimitsParser
{
public:
    // /etc/security/limits.conf and /etc/security/limits.d
    LimitsParser();
    // Other paths (tests): a main file and a folder of *.conf files; either
    // may be empty.
    LimitsParser(const QString &mainFile, const QString &directory);

    // Reads the files. A missing file or folder is no error; an unreadable
    // file is, and errorText gets a line for it (other files are still read).
    bool readLimitsConf(QString &errorText);

    // The value of item ("maxlogins", ...) for the account: an int when
    // numeric, a QString otherwise, a null QVariant when no line sets one.
    QVariant getItem(const QString &user, const QString &item) const;

private:
    struct Entry {
        QString domain;
        QString item;
        QString value;
    };
    void parseFile(const QString &path, QString &errorText, bool &ok);

    QString m_mainFile;
    QString m_directory;
    QVector<Entry> m_entries;
};
