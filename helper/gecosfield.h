// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The GECOS field as the helper writes it: at least four comma-separated
    parts (full name, room, work and home phone), missing ones added empty;
    a fifth ("other") part and any beyond it are kept, never cut.
*/

#pragma once

#include <QString>

namespace GecosField
{
QString padded(const QString &gecos);
}
