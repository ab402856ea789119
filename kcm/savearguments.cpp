// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "savearguments.h"

#include "actionkeys.h"

// Only newAccount picks the verb, and saveArguments branches on the same flag, so the keys sent
// match the verb: skelDir goes only with add, and moveHome and resetFailLogCount only with change.
QString saveVerb(const SaveValues &values)
{
    return values.newAccount ? QStringLiteral("add") : QStringLiteral("change");
}

QVariantMap saveArguments(const SaveValues &values)
{
    QVariantMap arguments;
    arguments.insert(ActionKey::user, values.user);
    arguments.insert(ActionKey::home, values.home);
    arguments.insert(ActionKey::shell, values.shell);
    arguments.insert(ActionKey::gecos, values.gecos);
    arguments.insert(ActionKey::groups, values.groups);
    arguments.insert(ActionKey::emptyPassword, values.emptyPassword);
    arguments.insert(ActionKey::lockPassword, values.lockPassword);
    arguments.insert(ActionKey::lockAccount, values.lockAccount);
    // The intervals and the expiry date are sent as qlonglong whatever their value, so -1, the
    // default of each, reaches the helper as -1 instead of being left out.
    arguments.insert(ActionKey::maxInterval, qlonglong(values.maxInterval));
    arguments.insert(ActionKey::minInterval, qlonglong(values.minInterval));
    arguments.insert(ActionKey::warningInterval, qlonglong(values.warningInterval));
    arguments.insert(ActionKey::inactiveInterval, qlonglong(values.inactiveInterval));
    arguments.insert(ActionKey::expireDate, qlonglong(values.expireDate));
    // Without a limit of its own the account follows the system's one, which
    // is not the page's to change.
    arguments.insert(ActionKey::maxFailLog, values.personal ? values.failLimit : 0);

    if (values.newAccount) {
        // A UID of 0 or below is left out of an add so that one is chosen for the account; the
        // default -1 sends no uid key.
        if (values.uid > 0) {
            arguments.insert(ActionKey::uid, uint(values.uid));
        }
        // With createPrimaryGroup set, a held GID is not sent for a new account.
        if (!values.createPrimaryGroup && values.gid) {
            arguments.insert(ActionKey::gid, *values.gid);
        }
        arguments.insert(ActionKey::skelDir, values.skelDir);
    } else {
        // A change always sends a UID; qMax turns a negative box value such as -1 into 0.
        arguments.insert(ActionKey::uid, uint(qMax(values.uid, 0)));
        // No group selected (the account's GID names no group): the primary
        // group stays as it is rather than becoming group 0.
        if (values.gid) {
            arguments.insert(ActionKey::gid, *values.gid);
        }
        arguments.insert(ActionKey::moveHome, values.moveHome);
        arguments.insert(ActionKey::resetFailLogCount, values.resetFailLogCount);
    }

    arguments.insert(ActionKey::linuxCapabilities, QVariant::fromValue<ulong>(values.linuxCapabilities));
    arguments.insert(ActionKey::tovralCapabilities, uint(values.tovralCapabilities));
    // The level and category keys are present only when the running system has the matching
    // feature, so without it no key is sent at all, not even a zero.
    if (values.integrityLevels) {
        arguments.insert(ActionKey::iLevel, uint(values.iLevel));
    }
    if (values.mandatoryAccessControl) {
        arguments.insert(ActionKey::minLevel, QVariant::fromValue<uchar>(values.minLevel));
        arguments.insert(ActionKey::maxLevel, QVariant::fromValue<uchar>(values.maxLevel));
        arguments.insert(ActionKey::minCategory, QVariant::fromValue<ulong>(values.minCategory));
        arguments.insert(ActionKey::maxCategory, QVariant::fromValue<ulong>(values.maxCategory));
    }
    return arguments;
}
