// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Whether an account name given on the command line may go into a
    "name:hash" line for chpasswd and be looked up at all.
*/

#pragma once

#include <QByteArray>

namespace AccountName
{
// True for 1 to 32 bytes of valid UTF-8 that are not "." or "..", do not
// begin with '-', and hold no ':' ',' '/' '\\', white space or control
// characters. Such a name cannot split a chpasswd line, reach another account
// or be read as an option.
bool isSane(const QByteArray &name);
}
