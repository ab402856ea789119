// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Cost of the change action on an account that does not change, against the
    floor: the same tool command lines run one after the other, with nothing
    else around them. Both are measured in one run, interleaved, so that the
    machine's load treats them alike.

    Usage (root, inside scripts/sandbox.sh): changebench [ROUNDS]
*/

#include "accountfixture.h"
#include "usershelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <unistd.h>

static const QString benchUser = QStringLiteral("benchuser");

static bool runDirect(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

static double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (getuid() != 0 || qgetenv("ACCOUNTS_SANDBOX") != "1") {
        out << "changebench changes an account: run it as root inside scripts/sandbox.sh\n";
        return 2;
    }
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;

    AccountFixture::dropAccount(benchUser);
    if (!AccountFixture::createAccount(benchUser, {QStringLiteral("--comment"), QStringLiteral(",,,")})) {
        return 1;
    }
    // What the page sends for the account as useradd left it: no groups, the
    // bare "!" password (empty and locked), the default aging, no expiry.
    const QVariantMap args = AccountFixture::unchangedArguments(benchUser);
    const auto day = [&args](const char *key) {
        return QString::number(args.value(QLatin1String(key)).toLongLong());
    };

    // The command lines that change runs for this account, in its order.
    const QList<QPair<QString, QStringList>> floor{
        {QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), benchUser, QStringLiteral("--maximum"), QStringLiteral("0")}},
        {QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--delete"), QStringLiteral("--lock"), benchUser}},
        {QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--delete"), QStringLiteral("--lock"), benchUser}},
        {QStringLiteral("/usr/sbin/qorl-user"),
         {QStringLiteral("-i"), QStringLiteral("0"), QStringLiteral("-l"), QStringLiteral("0:0"), QStringLiteral("-c"), QStringLiteral("0x0:0x0"), benchUser}},
        {QStringLiteral("/usr/bin/chage"),
         {QStringLiteral("--maxdays"),
          day("maxInterval"),
          QStringLiteral("--mindays"),
          day("minInterval"),
          QStringLiteral("--warndays"),
          day("warningInterval"),
          QStringLiteral("--inactive"),
          day("inactiveInterval"),
          QStringLiteral("--expiredate"),
          day("expireDate"),
          benchUser}},
    };

    UsersHelper helper;
    QVector<double> helperMs;
    QVector<double> floorMs;
    QElapsedTimer timer;
    // One warm-up round of each, not counted.
    for (int round = -1; round < rounds; ++round) {
        timer.start();
        const KAuth::ActionReply reply = helper.change(args);
        const double helperTime = timer.nsecsElapsed() / 1e6;
        if (reply.failed()) {
            out << "change failed: " << reply.errorDescription() << "\n";
            return 1;
        }
        timer.start();
        for (const auto &command : floor) {
            if (!runDirect(command.first, command.second)) {
                out << "direct run failed: " << command.first << " " << command.second.join(QLatin1Char(' ')) << "\n";
                return 1;
            }
        }
        const double floorTime = timer.nsecsElapsed() / 1e6;
        if (round >= 0) {
            helperMs.append(helperTime);
            floorMs.append(floorTime);
        }
    }

    const double helperMedian = median(helperMs);
    const double floorMedian = median(floorMs);
    out << "rounds: " << rounds << "\n";
    out << "change of an unchanged account, median: " << QString::number(helperMedian, 'f', 2) << " ms\n";
    out << "same five tool runs directly, median:   " << QString::number(floorMedian, 'f', 2) << " ms\n";
    out << "ratio: " << QString::number(helperMedian / floorMedian, 'f', 3) << " (target: at most 1.15)\n";
    return 0;
}
