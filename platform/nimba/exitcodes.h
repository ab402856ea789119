// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    The exit codes of nimba-passwd and nimba-su. Callers only rely on 0
    meaning "the password was set"; the others tell a person, or a test, which
    check stopped the program.
*/

#pragma once

namespace NimbaPasswdExit
{
enum Code : int {
    PasswordSet = 0,
    NotSet = 1, // cancelled, or the password could not be stored
    Usage = 2, // wrong arguments or an unusable account name
    NoSuchAccount = 3,
    NotRoot = 4,
};
}

namespace NimbaSuExit
{
// Nothing was started: nimba-su refused the program, pkexec could not be
// run, or pkexec refused the authorisation (pkexec's own code for that).
constexpr int NotRun = 127;
// The administrator dismissed the authentication dialog (pkexec's code).
constexpr int Dismissed = 126;
}
