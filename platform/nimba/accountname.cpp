// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "accountname.h"

#include <QString>

namespace AccountName
{
bool isSane(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 32 || name == "." || name == ".." || name.front() == '-') {
        return false;
    }
    // Bytes that do not survive a round trip are not UTF-8, and would name a
    // different account once shown and sent back.
    const QString text = QString::fromUtf8(name);
    if (text.toUtf8() != name) {
        return false;
    }
    static const QString forbidden = QStringLiteral(":,/\\");
    for (const QChar c : text) {
        if (forbidden.contains(c) || c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format) {
            return false;
        }
    }
    return true;
}
}
