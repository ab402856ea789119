// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "argumentcheck.h"

#include <qorsecurity.h>
#include "actionkeys.h"

KAuth::ActionReply UsersHelper::change(const QVariantMap &args)
{
    applyCallerLocale(args);
    // The flag is cleared on every call, even one that is then refused, so a value from an earlier
    // call never carries over.
    expiryChangedByLock = false;

    // The checks run in this order, and the first non-empty text stops the rest: arguments, then
    // the fail log, then the label databases.
    QString errorText = ArgumentCheck::changeArgumentsProblem(args);
    if (errorText.isEmpty()) {
        errorText = failLogProblem(args);
    }
    if (errorText.isEmpty()) {
        errorText = labelDatabasesProblem();
    }
    if (!errorText.isEmpty()) {
        return errorReply(errorText);
    }

    QStringList warnings;
    // Each step runs only when the one before succeeded; nothing is rolled back.
    const bool done = changeAccountFields(args, errorText, warnings) && changeLockAndFailureState(args, errorText)
        && (!morvel_info_is_special_edition() || writeCapabilities(args, errorText)) && writeSecurityLabels(args, errorText)
        && changePasswordAging(args, errorText);
    // && stops at the first failing step, so errorText holds that step's text, and the steps
    // before it stay applied. writeCapabilities runs only when morvel_info_is_special_edition()
    // returns true; otherwise it is skipped as if it had succeeded.
    if (!done) {
        return errorReply(errorText);
    }

    KAuth::ActionReply reply = KAuth::ActionReply::SuccessReply();
    reply.addData(ActionKey::warnings, warnings);
    return reply;
}
