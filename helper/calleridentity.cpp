// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "calleridentity.h"

#include <KAuth/HelperSupport>

#include <optional>

#include <unistd.h>

namespace CallerIdentity
{
static bool runningHelper = false;
static std::optional<int> directCaller;

void markRunningHelper()
{
    runningHelper = true;
}

int uid()
{
    if (runningHelper) {
        return KAuth::HelperSupport::callerUid();
    }
    // The value set for direct calls wins; otherwise it is getuid(), the real UID, not the
    // effective one.
    return directCaller.value_or(int(getuid()));
}

void setUidForDirectCalls(int uid)
{
    directCaller = uid;
}
}
