// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Who asked for the running action. The bus knows; the arguments are never
    trusted for it.

    KAuth can name the caller only inside the helper program while it
    dispatches an action; anywhere else (the helper's own tests, which call
    the slots in process) asking it crashes. So the program entry marks the
    process as the running helper before it hands over to KAuth, and only
    then is KAuth asked. In process, the caller is the user running the
    process unless a test names another one.
*/

#pragma once

namespace CallerIdentity
{
// Called once by the program entry, before KAuth::HelperSupport::helperMain().
void markRunningHelper();

// The UID of the account that called the running action: in the running
// helper, what the bus reports (-1 when KAuth does not know it, which matches
// nobody's account); in process, the UID set for direct calls, or else the
// process's real UID.
int uid();

// Names the caller of in-process calls (tests, benchmarks). Has no effect in
// the running helper.
void setUidForDirectCalls(int uid);
}
