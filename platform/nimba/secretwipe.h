// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Overwrites a secret before its memory is given back, in a way the compiler
    may not drop.
*/

#pragma once

#include <QByteArray>
#include <QString>

namespace SecretWipe
{
// Zeroes the bytes when this object alone holds them (a shared buffer is the
// other holder's to wipe) and empties the object.
void wipe(QByteArray &secret);
void wipe(QString &secret);
}
