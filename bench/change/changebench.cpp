/*
    Cost of the change action on an account that does not change, against the
    floor: the same tool command lines run one after the other, with nothing
    else around them. Both are measured in one run, interleaved, so that the
    machine's load treats them alike.

    Usage (root, inside scripts/sandbox.sh): changebench [ROUNDS]
*/

#include "calleridentity.h"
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

    runDirect(QStringLiteral("/usr/sbin/useradd"),
              {QStringLiteral("--create-home"), QStringLiteral("--user-group"), QStringLiteral("--comment"), QStringLiteral(",,,"), benchUser});
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-u"), benchUser});
    id.waitForFinished();
    const uint uid = id.readAllStandardOutput().trimmed().toUInt();
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-g"), benchUser});
    id.waitForFinished();
    const uint gid = id.readAllStandardOutput().trimmed().toUInt();

    // What the page sends for the account as useradd left it: no groups, the
    // bare "!" password (empty and locked), no aging, no expiry.
    const QVariantMap args{{QStringLiteral("user"), benchUser},
                           {QStringLiteral("uid"), uid},
                           {QStringLiteral("gid"), gid},
                           {QStringLiteral("home"), QString(QStringLiteral("/home/") + benchUser)},
                           {QStringLiteral("shell"), QStringLiteral("/bin/sh")},
                           {QStringLiteral("gecos"), QStringLiteral(",,,")},
                           {QStringLiteral("groups"), QStringList()},
                           {QStringLiteral("moveHome"), false},
                           {QStringLiteral("maxFailLog"), 0},
                           {QStringLiteral("resetFailLogCount"), false},
                           {QStringLiteral("emptyPassword"), true},
                           {QStringLiteral("lockPassword"), true},
                           {QStringLiteral("lockAccount"), false},
                           {QStringLiteral("maxInterval"), qlonglong(99999)},
                           {QStringLiteral("minInterval"), qlonglong(0)},
                           {QStringLiteral("warningInterval"), qlonglong(7)},
                           {QStringLiteral("inactiveInterval"), qlonglong(-1)},
                           {QStringLiteral("expireDate"), qlonglong(-1)},
                           {QStringLiteral("linuxCapabilities"), qulonglong(0)},
                           {QStringLiteral("tovralCapabilities"), 0u},
                           {QStringLiteral("iLevel"), 0u},
                           {QStringLiteral("minLevel"), QVariant::fromValue<uchar>(0)},
                           {QStringLiteral("maxLevel"), QVariant::fromValue<uchar>(0)},
                           {QStringLiteral("minCategory"), qulonglong(0)},
                           {QStringLiteral("maxCategory"), qulonglong(0)},
                           {QStringLiteral("lcmessages"), QStringLiteral("C")},
                           {QStringLiteral("languages"), QStringList{QStringLiteral("en_US")}}};

    // The command lines that change runs for this account, in its order.
    const QList<QPair<QString, QStringList>> floor{
        {QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), benchUser, QStringLiteral("--maximum"), QStringLiteral("0")}},
        {QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--delete"), QStringLiteral("--lock"), benchUser}},
        {QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--delete"), QStringLiteral("--lock"), benchUser}},
        {QStringLiteral("/usr/sbin/qorl-user"),
         {QStringLiteral("-i"), QStringLiteral("0"), QStringLiteral("-l"), QStringLiteral("0:0"), QStringLiteral("-c"), QStringLiteral("0x0:0x0"), benchUser}},
        {QStringLiteral("/usr/bin/chage"),
         {QStringLiteral("--maxdays"),
          QStringLiteral("99999"),
          QStringLiteral("--mindays"),
          QStringLiteral("0"),
          QStringLiteral("--warndays"),
          QStringLiteral("7"),
          QStringLiteral("--inactive"),
          QStringLiteral("-1"),
          QStringLiteral("--expiredate"),
          QStringLiteral("-1"),
          benchUser}},
    };

    CallerIdentity::setUidForDirectCalls(0);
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
