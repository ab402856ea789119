// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The add and remove actions against the real account tools, inside the
    sandbox.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "usershelper.h"

#include <QDir>

using namespace AccountFixture;

// Calls UsersHelper::add and UsersHelper::remove directly, in process, and checks the results with
// the account tools and the passwd, group and shadow entries. initTestCase records pwck's report
// and builds a skeleton folder holding one .profile, which newAccount passes as skelDir.
// cleanupTestCase then requires the same pwck report and a clean read-only grpck, so no case may
// leave a broken entry behind. Each add case uses its own account name and drops it at the end.
// The remove cases create a fresh account named leaver for each data row.
class HelperAddRemoveTest : public QObject
{
    Q_OBJECT

private:
    UsersHelper m_helper;
    QString m_pwckBefore;
    // Its .profile must appear in a home the helper creates and must not appear in a home that
    // already exists.
    const QString m_skel = QStringLiteral("/tmp/skel-for-tests");

    // newAccountArguments plus a shell, the test skeleton and a two-word full name; cases override
    // single keys on top before calling add.
    QVariantMap newAccount(const QString &name) const
    {
        QVariantMap args = newAccountArguments(name);
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        args.insert(ActionKey::skelDir, m_skel);
        args.insert(ActionKey::gecos, QStringLiteral("New Comer"));
        return args;
    }

    // lcmessages is C so the tool messages match the English strings the assertions look for.
    static QVariantMap removal(const QString &name, bool removeHome, bool force)
    {
        return {{ActionKey::user, name},
                {ActionKey::removeHome, removeHome},
                {ActionKey::force, force},
                {ActionKey::lcmessages, QStringLiteral("C")}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        // Taken before any case runs, so the final comparison catches only changes made by these
        // tests.
        m_pwckBefore = pwckReport();
        QVERIFY(QDir().mkpath(m_skel));
        QFile profile(m_skel + QStringLiteral("/.profile"));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("# from the skeleton\n");
    }

    void cleanupTestCase()
    {
        QCOMPARE(pwckReport(), m_pwckBefore);
        // grpck -r only reports; exit code 0 means the group files check out.
        QCOMPARE(run(QStringLiteral("/usr/sbin/grpck"), {QStringLiteral("-r")}).exitCode, 0);
    }

    void addLeavingIdsToTheTool()
    {
        const QString name = QStringLiteral("addauto");
        QVariantMap args = newAccount(name);
        // A uid and gid of 0 leave the choice to the tool. The checks below accept any UID from
        // 1000 up and a primary group created under the account's name.
        args.insert(ActionKey::uid, 0u);
        args.insert(ActionKey::gid, 0u);
        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(reply.data().value(ActionKey::user).toString(), name);
        QCOMPARE(reply.data().value(ActionKey::warnings).toStringList(), QStringList());

        const QStringList pw = entry(QStringLiteral("passwd"), name);
        const QStringList group = entry(QStringLiteral("group"), name);
        QVERIFY(!group.isEmpty());
        QVERIFY(pw.value(2).toUInt() >= 1000);
        // The passwd GID (field 3) must equal the GID of the group entry named after the account.
        QCOMPARE(pw.value(3), group.value(2));
        QCOMPARE(pw.value(4), QStringLiteral("New Comer,,,"));
        QCOMPARE(pw.value(5), QStringLiteral("/home/addauto"));
        QVERIFY(QFileInfo::exists(QStringLiteral("/home/addauto/.profile")));
        // A new account starts with the bare "!" in the shadow password field.
        QCOMPARE(shadowField(name, 1), QStringLiteral("!"));
        dropAccount(name);
    }

    void addWithIds()
    {
        const QString name = QStringLiteral("addfixed");
        QVariantMap args = newAccount(name);
        args.insert(ActionKey::uid, 4321u);
        // GID 100 is an existing group, so no group named after the account may be created.
        args.insert(ActionKey::gid, 100u);
        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        // section(' ', 0, 1) keeps the uid= and gid= parts and drops the groups= list.
        QCOMPARE(run(QStringLiteral("/usr/bin/id"), {name}).output.trimmed().section(QLatin1Char(' '), 0, 1),
                 QStringLiteral("uid=4321(addfixed) gid=100(users)"));
        QVERIFY(entry(QStringLiteral("group"), name).isEmpty());
        dropAccount(name);
    }

    // An existing home is taken as it is: no skeleton, nothing overwritten.
    void addWithExistingHome()
    {
        const QString name = QStringLiteral("addhome");
        const QString home = QStringLiteral("/home/existing-home");
        QVERIFY(QDir().mkpath(home));
        QFile kept(home + QStringLiteral("/.profile"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("mine\n");
        kept.close();

        QVariantMap args = newAccount(name);
        args.insert(ActionKey::home, home);
        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(passwdField(name, 5), home);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine\n"));
        // The folder stays owned by root, so the helper did not hand it over to the new account.
        QCOMPARE(QFileInfo(home).ownerId(), 0u);
        dropAccount(name);
        // Accepts the folder being gone after dropAccount, and removes it otherwise.
        QVERIFY(!QFileInfo::exists(home) || QDir(home).removeRecursively());
    }

    void addWithMissingGroups()
    {
        const QString name = QStringLiteral("addgroups");
        QVariantMap args = newAccount(name);
        args.insert(ActionKey::groups, QStringList{QStringLiteral("nogroup-x"), QStringLiteral("users"), QStringLiteral("nogroup-y")});
        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        // One warning per missing group, in request order, while the existing users group is still
        // applied.
        QCOMPARE(reply.data().value(ActionKey::warnings).toStringList(),
                 (QStringList{QStringLiteral("Group \"nogroup-x\" does not exist!"), QStringLiteral("Group \"nogroup-y\" does not exist!")}));
        QCOMPARE(supplementaryGroups(name), QStringList{QStringLiteral("users")});
        dropAccount(name);
    }

    // passwd refuses to unlock the new account's bare "!": the account exists,
    // and the reply still names it and carries the group warnings.
    void addWhoseChangePhaseFails()
    {
        const QString name = QStringLiteral("addfails");
        QVariantMap args = newAccount(name);
        args.insert(ActionKey::lockPassword, false);
        args.insert(ActionKey::groups, QStringList{QStringLiteral("nogroup-z")});
        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().startsWith(QStringLiteral("Process: \"/usr/bin/passwd --unlock addfails\". Exit code: 3.")),
                 qPrintable(reply.errorDescription()));
        QCOMPARE(reply.data().value(ActionKey::user).toString(), name);
        QCOMPARE(reply.data().value(ActionKey::warnings).toStringList(), QStringList{QStringLiteral("Group \"nogroup-z\" does not exist!")});
        QVERIFY(!entry(QStringLiteral("passwd"), name).isEmpty());
        // Needed because the failed reply left the created account in place.
        dropAccount(name);
    }

    void addOfATakenName()
    {
        QVERIFY(createAccount(QStringLiteral("addtaken")));
        const QMap<QString, QByteArray> before = accountFiles();
        const KAuth::ActionReply reply = m_helper.add(newAccount(QStringLiteral("addtaken")));
        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().contains(QStringLiteral("Exit code: 9.")), qPrintable(reply.errorDescription()));
        // Here the add tool itself refused, so unlike addWhoseChangePhaseFails the reply carries
        // neither a user nor warnings.
        QVERIFY(!reply.data().contains(ActionKey::user));
        QVERIFY(!reply.data().contains(ActionKey::warnings));
        QCOMPARE(accountFiles(), before);
        dropAccount(QStringLiteral("addtaken"));
    }

    void remove_data()
    {
        QTest::addColumn<bool>("removeHome");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("homeKept");

        // homeKept is true exactly when removeHome is false; force alone never removes the home.
        QTest::newRow("account only") << false << false << true;
        QTest::newRow("with home") << true << false << false;
        QTest::newRow("force alone adds nothing") << false << true << true;
        QTest::newRow("with home, forced") << true << true << false;
    }

    void remove()
    {
        QFETCH(bool, removeHome);
        QFETCH(bool, force);
        QFETCH(bool, homeKept);

        const QString name = QStringLiteral("leaver");
        QVERIFY(createAccount(name));
        const KAuth::ActionReply reply = m_helper.remove(removal(name, removeHome, force));
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QVERIFY(entry(QStringLiteral("passwd"), name).isEmpty());
        QVERIFY(entry(QStringLiteral("group"), name).isEmpty());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/home/leaver")), homeKept);
        // Clears a kept home so the next row starts without a leftover /home/leaver.
        QDir(QStringLiteral("/home/leaver")).removeRecursively();
    }

    // userdel refuses an account that still runs a process unless forced:
    // force without removeHome must not force.
    void forceOnlyWithRemoveHome()
    {
        const QString name = QStringLiteral("busy");
        QVERIFY(createAccount(name));
        const QString uid = passwdField(name, 2);
        // setpriv runs sleep with the account's UID as real and effective user, that number as
        // group, and no supplementary groups, so the account has a live process.
        QProcess sleeper;
        sleeper.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=") + uid,
                       QStringLiteral("--regid=") + uid,
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("sleep"),
                       QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        // Gives setpriv time to switch IDs and exec sleep before userdel looks for the account's
        // processes.
        QTest::qWait(200);

        // removeHome false with force true: force must not be passed on, so userdel fails while
        // sleep runs and the passwd entry stays.
        const KAuth::ActionReply unforced = m_helper.remove(removal(name, false, true));
        QVERIFY(unforced.failed());
        QVERIFY2(unforced.errorDescription().startsWith(QStringLiteral("Process: \"/usr/sbin/userdel busy\". Exit code: 8.")),
                 qPrintable(unforced.errorDescription()));
        QVERIFY(!entry(QStringLiteral("passwd"), name).isEmpty());

        // With removeHome set, force goes through and the busy account is removed.
        const KAuth::ActionReply forced = m_helper.remove(removal(name, true, true));
        QVERIFY2(forced.succeeded(), qPrintable(forced.errorDescription()));
        QVERIFY(entry(QStringLiteral("passwd"), name).isEmpty());
        // sleep is killed only after both removals, so it was running for each of them.
        sleeper.kill();
        sleeper.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(HelperAddRemoveTest)

#include "helperaddremovetest.moc"
