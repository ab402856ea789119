// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "passwordsetter.h"

#include "helpertools.h"
#include "toolrunner.h"

namespace PasswordSetter
{
bool setHashedPassword(const QString &name, const QString &hash, QString &errorText)
{
    const QByteArray line = QStringLiteral("%1:%2\n").arg(name, hash).toUtf8();
    // chpasswd reports a line it could not apply only through its exit code.
    return ToolRunner::run(HelperTools::chpasswd, {QStringLiteral("-e")}, errorText, nullptr, &line);
}
}
