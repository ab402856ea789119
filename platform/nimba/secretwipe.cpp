// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "secretwipe.h"

#include <string.h>

namespace SecretWipe
{
void wipe(QByteArray &secret)
{
    // Only a buffer this array alone owns may be overwritten; a shared one
    // belongs to another holder, who wipes it there.
    if (!secret.isEmpty() && !secret.isDetached()) {
        secret.clear();
        return;
    }
    if (!secret.isEmpty()) {
        explicit_bzero(secret.data(), size_t(secret.size()));
    }
    secret.clear();
}

void wipe(QString &secret)
{
    if (!secret.isEmpty() && !secret.isDetached()) {
        secret.clear();
        return;
    }
    if (!secret.isEmpty()) {
        explicit_bzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    }
    secret.clear();
}
}
