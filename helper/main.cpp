// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "calleridentity.h"
#include "helperfrontdoor.h"
#include "usershelper.h"

#include <KAuth/HelperSupport>

int main(int argc, char **argv)
{
    // From here on the caller of an action is whoever KAuth says it is.
    CallerIdentity::markRunningHelper();
    // The framework owns the dispatch from action names to slots and decides
    // when the program ends; both objects live until then. The front door
    // takes the calls, so that every reply leaves sealed for its caller.
    auto *helper = new UsersHelper;
    auto *frontDoor = new HelperFrontDoor(helper);
    return KAuth::HelperSupport::helperMain(argc, argv, ACCOUNTS_HELPER_ID, frontDoor);
}
