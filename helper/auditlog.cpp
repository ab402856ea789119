// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "auditlog.h"

#include <syslog.h>

namespace AuditLog
{
namespace
{
QString escaped(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        // Backslash and quote are escaped as well as controls. A newline becomes \x0a and '"'
        // becomes \x22, so no value can close its quotes, and a literal "\x0a" in a value is kept
        // apart from an escaped one.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            result += c;
        }
    }
    return result;
}

QString quoted(const QString &value)
{
    return QLatin1Char('"') + escaped(value) + QLatin1Char('"');
}
}

QString format(const Record &record)
{
    QStringList commands;
    for (const QString &line : record.commandLines) {
        commands.append(quoted(line));
    }
    return QStringLiteral("action=%1 account=%2 caller-uid=%3 commands=[%4] outcome=%5")
        .arg(escaped(record.action),
             record.account.isNull() ? QStringLiteral("-") : quoted(record.account),
             QString::number(record.callerUid),
             commands.join(QLatin1Char(' ')),
             quoted(record.outcome));
}

static Sink testSink = nullptr;

void setSinkForTests(Sink sink)
{
    testSink = sink;
}

void write(const Record &record)
{
    if (testSink) {
        // A set sink receives the same line that syslog would, and syslog is then skipped
        // entirely.
        testSink(format(record));
        return;
    }
    // KAuth opened the log under the helper's bus name; the audit trail has
    // its own ident and facility.
    openlog("accounts-helper", LOG_PID, LOG_AUTHPRIV);
    syslog(LOG_AUTHPRIV | LOG_NOTICE, "%s", format(record).toUtf8().constData());
}
}
