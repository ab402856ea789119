// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "helperclient.h"
#include "helperjob.h"

#include "actionkeys.h"

#include <KLocalizedString>

#include <clocale>
#include <limits>

namespace
{
// The helper runs each account tool with 30 s to start and 30 s to finish.
// KAuth's default D-Bus timeout (25 s) would give up on a slow but healthy
// helper and report a failure while the change goes on.
constexpr int toolTimeLimitMs = 60 * 1000;
constexpr int helperOverheadMs = 15 * 1000;

int toolRunsOf(const QString &verb)
{
    if (verb == QLatin1String("access")) {
        return 2;
    }
    if (verb == QLatin1String("remove")) {
        return 1;
    }
    // add: useradd and every step of a change; change: its steps.
    return 8;
}
}

HelperClient::HelperClient(QObject *parent)
    : QObject(parent)
{
}

KAuth::Action HelperClient::action(const QString &verb)
{
    KAuth::Action action(QStringLiteral(ACCOUNTS_HELPER_ID ".") + verb);
    action.setHelperId(QStringLiteral(ACCOUNTS_HELPER_ID));
    action.setTimeout(toolRunsOf(verb) * toolTimeLimitMs + helperOverheadMs);
    return action;
}

KAuth::Action HelperClient::action(const QString &verb, const QVariantMap &arguments)
{
    KAuth::Action result = action(verb);
    result.setArguments(arguments);
    if (arguments.value(ActionKey::moveHome).toBool() || arguments.value(ActionKey::removeHome).toBool()) {
        result.setTimeout(std::numeric_limits<int>::max());
    }
    return result;
}

HelperJob *HelperClient::execute(const KAuth::Action &action)
{
    auto *job = new HelperJob(action, this);
    return job;
}
