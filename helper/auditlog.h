// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The helper's audit trail: one syslog record (ident accounts-helper,
    facility authpriv) per action it was asked for, whether it ran, failed or
    was refused. A record names the action, the account, the caller's UID,
    the tool command lines the action ran and the outcome; never a secret.
*/

#pragma once

#include <QString>
#include <QStringList>

namespace AuditLog
{
struct Record {
    QString action; // access, change, add or remove
    QString account; // as the caller named it; empty when not known
    int callerUid = -1;
    QStringList commandLines;
    QString outcome; // "success", "failure: <text>", "refused: <why>"
};

// The record as one line: control characters of the caller's values are
// escaped, so a value can neither end the record nor forge another one.
QString format(const Record &record);

// Writes the record to syslog, or to the sink a test set.
void write(const Record &record);

// Sends the formatted records to sink instead of syslog (nullptr: syslog again).
using Sink = void (*)(const QString &line);
void setSinkForTests(Sink sink);
}
