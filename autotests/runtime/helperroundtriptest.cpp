// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The installed helper through the real stack: the system bus activates it
    from its service file, polkit lets root and the sandbox's administrator
    through and refuses a plain account, and the answer comes from the helper
    itself. Also reports how long a call takes with the helper cold and warm.
*/

#include "kauthcall.h"
#include "actionkeys.h"

#include <KAuth/Action>
#include <KAuth/ActionReply>
#include <KAuth/ExecuteJob>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace
{
const QString helperId = QStringLiteral(ACCOUNTS_HELPER_ID);
const QString installedHelper = QStringLiteral("/usr/lib/kauth/libexec/accounts-helper");

// An account that does not exist: the helper answers it with an error reply,
// whatever it finds out about it.
QVariantMap accessArguments()
{
    return {{ActionKey::user, QStringLiteral("no-such-account-zz")},
            {ActionKey::userIconPath, QString()},
            {ActionKey::languages, QStringList{QStringLiteral("en_US")}},
            {ActionKey::lcmessages, QStringLiteral("C.UTF-8")}};
}

struct InProcessResult {
    int error;
    QString errorText;
    qint64 elapsedMs;
};

InProcessResult accessInProcess()
{
    KAuth::Action action(helperId + QStringLiteral(".access"));
    action.setHelperId(helperId);
    action.setArguments(accessArguments());
    QElapsedTimer timer;
    timer.start();
    KAuth::ExecuteJob *job = action.execute();
    job->exec();
    return {job->error(), job->errorText(), timer.elapsed()};
}

bool helperOnBus()
{
    return QDBusConnection::systemBus().interface()->isServiceRegistered(helperId);
}
}

class HelperRoundTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activatesInstalledHelper();
    void warmRoundTrip();
    void callerAuthorisation_data();
    void callerAuthorisation();
};

void HelperRoundTripTest::initTestCase()
{
    if (!qEnvironmentVariableIsSet("ACCOUNTS_SANDBOX")) {
        QSKIP("needs the sandbox's bus, polkitd and installed helper: run through ctest or scripts/sandbox.sh");
    }
    QVERIFY(QDBusConnection::systemBus().isConnected());
    QVERIFY(QFileInfo::exists(installedHelper));
}

void HelperRoundTripTest::activatesInstalledHelper()
{
    QVERIFY2(!helperOnBus(), "the helper runs before anyone asked for it");

    const InProcessResult cold = accessInProcess();
    qDebug("cold round trip (bus activation of the helper): %lld ms", cold.elapsedMs);
    QCOMPARE(cold.error, KAuth::ActionReply::HelperErrorReply().error());
    QVERIFY(!cold.errorText.isEmpty());

    // The name now belongs to the installed program, running as root.
    QVERIFY(helperOnBus());
    const uint pid = QDBusConnection::systemBus().interface()->servicePid(helperId);
    QVERIFY(pid > 0);
    const QFileInfo process(QStringLiteral("/proc/%1").arg(pid));
    QCOMPARE(process.ownerId(), 0u);
    QCOMPARE(QFileInfo(process.filePath() + QStringLiteral("/exe")).symLinkTarget(), installedHelper);
}

void HelperRoundTripTest::warmRoundTrip()
{
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        const InProcessResult warm = accessInProcess();
        QCOMPARE(warm.error, KAuth::ActionReply::HelperErrorReply().error());
        times.append(warm.elapsedMs);
    }
    std::sort(times.begin(), times.end());
    qDebug("warm round trip, same process: median %lld ms, slowest %lld ms", times.at(times.size() / 2), times.last());

    QElapsedTimer timer;
    timer.start();
    const KauthCall::Result fresh = KauthCall::execute(QStringLiteral("access"), accessArguments());
    QVERIFY2(fresh.ran, qPrintable(fresh.failure));
    qDebug("warm round trip from a new process (kauth-call, start-up included): %lld ms", timer.elapsed());
    QCOMPARE(fresh.error, KAuth::ActionReply::HelperErrorReply().error());
}

void HelperRoundTripTest::callerAuthorisation_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("authorised");

    QTest::newRow("root") << QString() << true;
    QTest::newRow("administrator") << qEnvironmentVariable("SANDBOX_ADMIN_USER") << true;
    QTest::newRow("plain account") << qEnvironmentVariable("SANDBOX_PLAIN_USER") << false;
}

void HelperRoundTripTest::callerAuthorisation()
{
    QFETCH(QString, caller);
    QFETCH(bool, authorised);

    const KauthCall::Result result = KauthCall::execute(QStringLiteral("access"), accessArguments(), caller);
    QVERIFY2(result.ran, qPrintable(result.failure));
    if (authorised) {
        // A helper error reply carries the helper's own code and text, unlike
        // the framework's errors (1 to 9).
        QVERIFY2(result.error == KAuth::ActionReply::HelperErrorReply().error(), qPrintable(result.errorText));
        QVERIFY(!result.errorText.isEmpty());
    } else {
        QCOMPARE(result.error, int(KAuth::ActionReply::AuthorizationDeniedError));
    }
}

QTEST_GUILESS_MAIN(HelperRoundTripTest)

#include "helperroundtriptest.moc"
