// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "gecosfield.h"

#include <QStringList>

QString GecosField::padded(const QString &gecos)
{
    QStringList parts = gecos.split(QLatin1Char(','));
    // "Ann" becomes "Ann,,," with four fields. A value that already has four or more fields comes
    // back unchanged.
    while (parts.size() < 4) {
        parts.append(QString());
    }
    return parts.join(QLatin1Char(','));
}
