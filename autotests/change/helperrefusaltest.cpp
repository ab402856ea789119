// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Values the helper must refuse before any tool runs, because they would make
    a root tool act on something else: another account, a chroot or prefix of
    the caller's choosing, a corrupted account file, or the system itself.
    Every refusal must leave the account files byte for byte as they were.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "calleridentity.h"
#include "usershelper.h"

#include <QDir>

using namespace AccountFixture;

// Each test fills a map of action keys, swaps in one refused value, snapshots the state, calls the
// helper in-process and then requires a failed reply, the exact error text and unchanged state
// afterwards.
class HelperRefusalTest : public QObject
{
    Q_OBJECT

private:
    UsersHelper m_helper;
    // The one account that the change and add rows start from; its comment ",,," and its own hash
    // give its lines known contents.
    const QString m_name = QStringLiteral("refused");
    // pwck's report from before this test created anything; cleanupTestCase demands the same
    // report, so no case may leave passwd and shadow out of step.
    QString m_pwckBefore;

    // Keyed by path; a faillog that cannot be opened is stored as an empty array, so a log missing
    // both before and after still compares equal, while one that appears or vanishes shows up as a
    // difference.
    static QMap<QString, QByteArray> stateFiles()
    {
        QMap<QString, QByteArray> files = accountFiles();
        QFile failLog(QStringLiteral("/var/log/faillog"));
        files.insert(failLog.fileName(), failLog.open(QIODevice::ReadOnly) ? failLog.readAll() : QByteArray());
        return files;
    }

    // Only paths present in the earlier snapshot are compared. A failing QVERIFY2 returns from
    // this helper alone; the failure is still recorded against the calling test.
    void verifyUnchanged(const QMap<QString, QByteArray> &before, const QString &rootHash)
    {
        const QMap<QString, QByteArray> after = stateFiles();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // Field 1 of root's shadow line is its password hash, compared on its own.
        QCOMPARE(shadowField(QStringLiteral("root"), 1), rootHash);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Failing here stops every test in the class, so nothing runs against a real system.
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        m_pwckBefore = pwckReport();
        QVERIFY(createAccount(m_name, {QStringLiteral("--comment"), QStringLiteral(",,,")}));
        // A known hash, so a change that wrote the password would show up in the shadow snapshot.
        QVERIFY(setShadowPassword(m_name, QStringLiteral("$6$salt$ownhash")));
    }

    void cleanupTestCase()
    {
        dropAccount(m_name);
        QCOMPARE(pwckReport(), m_pwckBefore);
        // grpck -r only reads and reports, so an exit code of 0 means the group files are still
        // consistent.
        QCOMPARE(run(QStringLiteral("/usr/sbin/grpck"), {QStringLiteral("-r")}).exitCode, 0);
    }

    void changeRefusals_data()
    {
        QTest::addColumn<QString>("key");
        // A QVariant column lets rows carry strings, integers, string lists or no value at all.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");

        const QString leadingDash = QStringLiteral("The value of \"%1\" must not begin with \"-\".");
        const QString control = QStringLiteral("The value of \"%1\" must not contain line breaks or other control characters.");
        const QString colon = QStringLiteral("The value of \"%1\" must not contain \":\".");
        const QString password = QStringLiteral("The password must not contain \":\", line breaks or other control characters.");

        QTest::newRow("name with a leading dash") << "user" << QVariant(QStringLiteral("-R/tmp")) << "\"-R/tmp\" is not a valid account name.";
        QTest::newRow("name ..") << "user" << QVariant(QStringLiteral("..")) << "\"..\" is not a valid account name.";
        QTest::newRow("empty name") << "user" << QVariant(QString()) << "\"\" is not a valid account name.";
        // 256 letters, which is more than the system allows for an account name.
        QTest::newRow("name longer than the system allows") << "user" << QVariant(QString(256, QLatin1Char('a')))
                                                           << QStringLiteral("\"%1\" is not a valid account name.").arg(QString(256, QLatin1Char('a')));
        // The tag character is invisible, so this name would look like "root" when shown.
        QTest::newRow("name with an invisible tag") << "user" << QVariant(QString(QStringLiteral("root") + QString::fromUcs4(U"\U000E0041")))
                                                   << QStringLiteral("\"%1\" is not a valid account name.").arg(QStringLiteral("root") + QString::fromUcs4(U"\U000E0041"));
        QTest::newRow("expiry not a number") << "expireDate" << QVariant(QStringLiteral("soon")) << QStringLiteral("The value of \"expireDate\" is not a whole number.");
        QTest::newRow("group id not a number") << "gid" << QVariant(QStringLiteral("root")) << QStringLiteral("The value of \"gid\" is not a whole number.");
        // An integer out of range gets the same "not a whole number" text as text that is not a
        // number.
        QTest::newRow("level above 255") << "maxLevel" << QVariant(256) << QStringLiteral("The value of \"maxLevel\" is not a whole number.");
        QTest::newRow("name with a line break") << "user" << QVariant(QStringLiteral("a\nroot")) << "\"a\nroot\" is not a valid account name.";
        QTest::newRow("gecos as a chroot option") << "gecos" << QVariant(QStringLiteral("--root=/tmp")) << leadingDash.arg(ActionKey::gecos);
        QTest::newRow("gecos with a colon") << "gecos" << QVariant(QStringLiteral("Ann:0:0")) << colon.arg(ActionKey::gecos);
        QTest::newRow("gecos with a line break") << "gecos" << QVariant(QStringLiteral("Ann\nevil::0:0::/:/bin/sh")) << control.arg(ActionKey::gecos);
        QTest::newRow("home as a prefix option") << "home" << QVariant(QStringLiteral("-P/tmp")) << leadingDash.arg(ActionKey::home);
        QTest::newRow("home with a colon") << "home" << QVariant(QStringLiteral("/home/a:b")) << colon.arg(ActionKey::home);
        QTest::newRow("home with a tab") << "home" << QVariant(QStringLiteral("/home/a\tb")) << control.arg(ActionKey::home);
        QTest::newRow("shell as a root option") << "shell" << QVariant(QStringLiteral("-R")) << leadingDash.arg(ActionKey::shell);
        QTest::newRow("shell with a line break") << "shell" << QVariant(QStringLiteral("/bin/sh\n")) << control.arg(ActionKey::shell);
        QTest::newRow("group as an option") << "groups" << QVariant(QStringList{QStringLiteral("users"), QStringLiteral("-R")})
                                            << "\"-R\" is not a valid group name.";
        QTest::newRow("group holding a comma") << "groups" << QVariant(QStringList{QStringLiteral("users,root")})
                                               << "\"users,root\" is not a valid group name.";
        // The line break would put a second line for root into the shadow file.
        QTest::newRow("password with a second line for root") << "password" << QVariant(QStringLiteral("$6$a$b\nroot:$6$evil$hash")) << password;
        QTest::newRow("password with a colon") << "password" << QVariant(QStringLiteral("$6$a$b:0:0")) << password;
        QTest::newRow("fail limit as an option") << "maxFailLog" << QVariant(QStringLiteral("-R/tmp")) << "The value of \"maxFailLog\" is not a whole number.";
        // An empty QVariant stands for a missing value and is reported in the same way as a
        // non-number.
        QTest::newRow("no fail limit") << "maxFailLog" << QVariant() << "The value of \"maxFailLog\" is not a whole number.";
    }

    void changeRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, error);

        // The map starts from the account's current values.
        QVariantMap args = unchangedArguments(m_name);
        // Besides the refused value, the map asks for changes in every step.
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        args.insert(ActionKey::lockPassword, true);
        args.insert(ActionKey::maxFailLog, 9);
        args.insert(ActionKey::maxInterval, qlonglong(30));
        // Inserted last, so it replaces any value set above: the "shell" rows override /bin/bash,
        // and the "maxFailLog" rows override the 9.
        args.insert(key, value);
        // Taken after the map is built and before the call, so any write the helper makes shows up
        // in verifyUnchanged.
        const QMap<QString, QByteArray> before = stateFiles();
        const QString rootHash = shadowField(QStringLiteral("root"), 1);

        const KAuth::ActionReply reply = m_helper.change(args);
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), error);
        verifyUnchanged(before, rootHash);
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");

        // Add rows need no shared error strings; each names its own exact text.
        QTest::newRow("name as an option") << "user" << QVariant(QStringLiteral("--prefix=/tmp")) << "\"--prefix=/tmp\" is not a valid account name.";
        QTest::newRow("name with a slash") << "user" << QVariant(QStringLiteral("a/b")) << "\"a/b\" is not a valid account name.";
        QTest::newRow("skeleton as an option") << "skelDir" << QVariant(QStringLiteral("-R/tmp")) << "The value of \"skelDir\" must not begin with \"-\".";
        QTest::newRow("gecos with a colon") << "gecos" << QVariant(QStringLiteral("a:b")) << "The value of \"gecos\" must not contain \":\".";
        QTest::newRow("group as an option") << "groups" << QVariant(QStringList{QStringLiteral("--root")}) << "\"--root\" is not a valid group name.";
        QTest::newRow("password with a second line") << "password" << QVariant(QStringLiteral("x\nroot:x"))
                                                     << "The password must not contain \":\", line breaks or other control characters.";
    }

    void addRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, error);

        // Built on the existing account's map, then pointed at a new name and home, so only the
        // row's value makes the add fail.
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::user, QStringLiteral("newcomer"));
        args.insert(ActionKey::uid, 0u);
        args.insert(ActionKey::gid, 0u);
        args.insert(ActionKey::home, QStringLiteral("/home/newcomer"));
        args.insert(ActionKey::skelDir, QStringLiteral("/etc/skel"));
        // For the "user" rows this replaces "newcomer", so the home path below then belongs to no
        // requested account.
        args.insert(key, value);
        const QMap<QString, QByteArray> before = stateFiles();
        const QString rootHash = shadowField(QStringLiteral("root"), 1);

        const KAuth::ActionReply reply = m_helper.add(args);
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), error);
        // A refused add must not report a created account name in its reply data.
        QVERIFY(!reply.data().contains(ActionKey::user));
        verifyUnchanged(before, rootHash);
        // The home of the default new account must not have been created either.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/home/newcomer")));
    }

    void removeRefusals_data()
    {
        QTest::addColumn<QString>("home");
        // Empty means no second account; otherwise a bystander account is created with this home.
        QTest::addColumn<QString>("otherHome");
        QTest::addColumn<QString>("error");

        QTest::newRow("home is /") << "/" << QString() << "The home directory \"/\" is a system folder. Neither it nor the account \"victim\" was removed.";
        QTest::newRow("home is /usr/share") << "/usr/share" << QString()
                                            << "The home directory \"/usr/share\" is a system folder. Neither it nor the account \"victim\" was removed.";
        QTest::newRow("home is /var/lib") << "/var/lib" << QString()
                                          << "The home directory \"/var/lib\" is a system folder. Neither it nor the account \"victim\" was removed.";
        // QDir::cleanPath turns "/home/./" into "/home", so this row runs as a scratch tree and
        // not as the host tree.
        QTest::newRow("home is /home/./ spelled loosely")
            << "/home/./" << QString() << "The home directory \"/home/./\" is a system folder. Neither it nor the account \"victim\" was removed.";
        QTest::newRow("home shared with another account")
            << "/home/shared"
            << "/home/shared"
            << "The home directory \"/home/shared\" also holds the home of the account \"bystander\". Neither it nor the account \"victim\" was removed.";
        QTest::newRow("home holding another account's home")
            << "/home/team"
            << "/home/team/bystander"
            << "The home directory \"/home/team\" also holds the home of the account \"bystander\". Neither it nor the account \"victim\" was removed.";
    }

    void removeRefusals()
    {
        QFETCH(QString, home);
        QFETCH(QString, otherHome);
        QFETCH(QString, error);

        const QString victim = QStringLiteral("victim");
        const QString bystander = QStringLiteral("bystander");
        // A home of / reaches the machine's own root folder: should the
        // refusal fail, userdel must not get there. Everything else lives in
        // the sandbox's scratch trees, so the real tool stays in place.
        const bool hostTree = QDir::cleanPath(home) == QLatin1String("/");
        // For "/", the check is that /etc/passwd survives; for any other home, a folder placed
        // inside it must survive.
        const QString probe = hostTree ? QStringLiteral("/etc/passwd") : home + QStringLiteral("/probe");
        const QString userDel = QStringLiteral("/usr/sbin/userdel");
        if (hostTree) {
            QVERIFY(QFile::rename(userDel, userDel + QStringLiteral(".real")));
            QFile stub(userDel);
            QVERIFY(stub.open(QIODevice::WriteOnly));
            // The stub ignores its arguments and exits 99, so a userdel call that slips through
            // deletes nothing.
            stub.write("#!/bin/sh\nexit 99\n");
            stub.close();
            // Owner read and execute only, which is enough because the tests run as root.
            QVERIFY(stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Made before the account, because the account is created with --no-create-home.
        QVERIFY(QDir().mkpath(home));
        QVERIFY(createAccount(victim, {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), home}));
        if (!hostTree) {
            // Created after the account, so the probe sits inside the home the account owns.
            QVERIFY(QDir().mkpath(probe));
        }
        if (!otherHome.isEmpty()) {
            QVERIFY(QDir().mkpath(otherHome));
            QVERIFY(createAccount(bystander, {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), otherHome}));
        }
        // Taken after victim and bystander exist, so it includes their lines.
        const QMap<QString, QByteArray> before = stateFiles();
        const QString rootHash = shadowField(QStringLiteral("root"), 1);

        // lcmessages "C" makes the reply's error text the one the rows expect.
        const KAuth::ActionReply reply = m_helper.remove({{ActionKey::user, victim},
                                                          {ActionKey::removeHome, true},
                                                          {ActionKey::force, true},
                                                          {ActionKey::lcmessages, QStringLiteral("C")}});
        // Read before anything is restored or removed, because the cleanup below deletes the
        // probe.
        const bool probeKept = QFileInfo::exists(probe);
        // The real userdel comes back before any assertion: a failing QVERIFY returns at once and
        // would otherwise leave the stub in place for the rest of the run.
        if (hostTree) {
            QFile::remove(userDel);
            QVERIFY(QFile::rename(userDel + QStringLiteral(".real"), userDel));
        } else {
            QDir(probe).removeRecursively();
        }
        // The afterRemove snapshot is taken after bystander is dropped, so it only matches the
        // earlier one in rows without a bystander; see the check below.
        dropAccount(bystander);
        const QMap<QString, QByteArray> afterRemove = stateFiles();
        // The real tools remove victim whatever the reply was; their exit codes are not checked.
        run(QStringLiteral("/usr/sbin/userdel"), {victim});
        run(QStringLiteral("/usr/sbin/groupdel"), {victim});

        // The assertions come after all cleanup, so a failure here leaves no accounts or stub
        // behind.
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), error);
        QVERIFY(probeKept);
        if (otherHome.isEmpty()) {
            // Only rows without a bystander can be compared whole, because dropping bystander
            // changed the files.
            QCOMPARE(afterRemove, before);
        }
        QCOMPARE(shadowField(QStringLiteral("root"), 1), rootHash);
    }

    void removeRefusedAccounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("root") << "root"
                              << "The account \"root\" has UID 0 and cannot be removed.";
        QTest::newRow("a second UID 0 account") << "toor"
                                                << "The account \"toor\" has UID 0 and cannot be removed.";
        QTest::newRow("the caller's own account") << "self"
                                                  << "You cannot remove your own account \"self\".";
        // Refused for its leading dash before any identity check.
        QTest::newRow("a name as an option") << "-R/tmp"
                                             << "\"-R/tmp\" is not a valid account name.";
    }

    void removeRefusedAccounts()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        // useradd with --non-unique allows a second account with UID 0, so the refusal must go by
        // the UID and not by the name "root".
        if (name == QLatin1String("toor")) {
            QCOMPARE(run(QStringLiteral("/usr/sbin/useradd"),
                         {QStringLiteral("--uid"),
                          QStringLiteral("0"),
                          QStringLiteral("--non-unique"),
                          QStringLiteral("--gid"),
                          QStringLiteral("0"),
                          QStringLiteral("--no-create-home"),
                          QStringLiteral("--home-dir"),
                          QStringLiteral("/root"),
                          name})
                         .exitCode,
                     0);
        }
        if (name == QLatin1String("self")) {
            QVERIFY(createAccount(name));
            // Field 2 of the passwd line is the UID; the helper then treats direct calls as coming
            // from that account.
            CallerIdentity::setUidForDirectCalls(passwdField(name, 2).toInt());
        }
        // Taken after the setup above, so toor and self are already in the snapshot.
        const QMap<QString, QByteArray> before = stateFiles();
        const QString rootHash = shadowField(QStringLiteral("root"), 1);
        const KAuth::ActionReply reply = m_helper.remove({{ActionKey::user, name},
                                                          {ActionKey::removeHome, true},
                                                          {ActionKey::force, true},
                                                          {ActionKey::lcmessages, QStringLiteral("C")}});
        // Captured before the cleanup below, which changes the files again.
        const QMap<QString, QByteArray> after = stateFiles();
        const bool rootHomeKept = QFileInfo::exists(QStringLiteral("/root"));
        // Checks the home that createAccount made for self; for the other rows it is not looked
        // at.
        const bool ownHomeKept = QFileInfo::exists(QStringLiteral("/home/self"));
        // Reset before any assertion, so an early return cannot leave later calls posing as self.
        CallerIdentity::setUidForDirectCalls(0);
        if (name == QLatin1String("toor")) {
            run(QStringLiteral("/usr/sbin/userdel"), {name});
        }
        if (name == QLatin1String("self")) {
            QVERIFY(ownHomeKept);
            dropAccount(name);
        }
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), error);
        // No bystander is involved here, so the snapshots must match exactly.
        QCOMPARE(after, before);
        QVERIFY(rootHomeKept);
        QCOMPARE(shadowField(QStringLiteral("root"), 1), rootHash);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs the private slots in declaration order,
// each data function feeding its test row by row.
QTEST_GUILESS_MAIN(HelperRefusalTest)

#include "helperrefusaltest.moc"
