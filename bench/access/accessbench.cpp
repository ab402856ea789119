// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Times the access action against the two tool runs it cannot avoid
    (faillog --user, faillock --user), in one run on one account:

      floor       both tools, run directly one after the other
      in-process  UsersHelper::access called directly
      KAuth       the action executed through KAuth with the helper warm

    Prints the median of each (the three take turns within a round), and the ratios to the floor. Root inside the
    sandbox only: it adds an account.
*/

#include "helpertools.h"
#include "usershelper.h"

#include <KAuth/Action>
#include <KAuth/ExecuteJob>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include "actionkeys.h"

namespace
{
const QString account = QStringLiteral("benchuser");

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timeMs(const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work()) {
        fprintf(stderr, "accessbench: a round failed\n");
        exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

QVariantMap accessArgs()
{
    return {{ActionKey::user, account}, {ActionKey::userIconPath, QString()}, {ActionKey::lcmessages, QStringLiteral("C")}};
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ACCOUNTS_SANDBOX") != QLatin1String("1")) {
        fprintf(stderr, "accessbench: run it inside scripts/sandbox.sh\n");
        return 2;
    }
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;

    QProcess::execute(HelperTools::userAdd, {account});
    UsersHelper helper;
    QString errorText;

    auto floorRuns = [&] {
        return helper.runTool(HelperTools::failLog, {QStringLiteral("--user"), account}, errorText)
            && helper.runTool(HelperTools::failLock, {QStringLiteral("--user"), account}, errorText);
    };
    auto inProcessAccess = [&] {
        return helper.access(accessArgs()).succeeded();
    };
    auto kauthAccess = [] {
        KAuth::Action action(QStringLiteral(ACCOUNTS_HELPER_ID ".access"));
        action.setHelperId(QStringLiteral(ACCOUNTS_HELPER_ID));
        action.setArguments(accessArgs());
        KAuth::ExecuteJob *job = action.execute();
        return job->exec() && job->error() == 0;
    };
    // The first call starts the helper; the machine's load drifts, so the
    // three are measured in turn within every round.
    timeMs(kauthAccess);
    std::vector<double> floorTimes, inProcessTimes, kauthTimes;
    for (int i = 0; i < rounds; ++i) {
        floorTimes.push_back(timeMs(floorRuns));
        inProcessTimes.push_back(timeMs(inProcessAccess));
        kauthTimes.push_back(timeMs(kauthAccess));
    }
    const double floor = median(floorTimes);
    const double inProcess = median(inProcessTimes);
    const double kauth = median(kauthTimes);

    printf("rounds            %d\n", rounds);
    printf("floor (2 tools)   %7.2f ms\n", floor);
    printf("access in-process %7.2f ms  %.2fx floor (target <= 1.20x)\n", inProcess, inProcess / floor);
    printf("access via KAuth  %7.2f ms  floor + %.2f ms (target <= 15 ms)\n", kauth, kauth - floor);
    return 0;
}
