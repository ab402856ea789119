// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The arguments of a save: every value of the form and of the account's
    parameters, for the helper's change (an existing account) or add (a new
    one). Built from plain values so that what the page sends can be checked
    without a helper.
*/

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

struct SaveValues {
    bool newAccount = false;

    // The form.
    QString user;
    QString home;
    QString shell;
    QString gecos;
    QStringList groups;
    int uid = -1; // the UID box; below 1 lets useradd choose for a new account
    std::optional<uint> gid; // the selected primary group, if any
    bool moveHome = false;
    bool createPrimaryGroup = false;
    QString skelDir;

    // The account's parameters.
    bool emptyPassword = false;
    bool lockPassword = false;
    bool lockAccount = false;
    bool personal = false;
    int failLimit = 0;
    bool resetFailLogCount = false;
    quint64 linuxCapabilities = 0;
    quint32 tovralCapabilities = 0;
    quint32 iLevel = 0;
    quint8 minLevel = 0;
    quint8 maxLevel = 0;
    quint64 minCategory = 0;
    quint64 maxCategory = 0;
    qint64 maxInterval = -1;
    qint64 minInterval = -1;
    qint64 warningInterval = -1;
    qint64 inactiveInterval = -1;
    qint64 expireDate = -1;

    // What the running system has.
    bool integrityLevels = false;
    bool mandatoryAccessControl = false;
};

// "change" or "add".
QString saveVerb(const SaveValues &values);

// The action's arguments, without the caller's locale.
QVariantMap saveArguments(const SaveValues &values);
