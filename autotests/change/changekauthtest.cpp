// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    change, add and remove through the real KAuth stack (system bus, polkitd,
    the installed helper started by D-Bus activation), called by the
    sandbox's authorised administrator and by its plain user.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "kauthcall.h"

using namespace AccountFixture;

// Runs the change, add and remove actions through KauthCall::execute, acting as either the
// sandbox's administrator or its plain user, then reads the account files back to check the
// outcome. initTestCase takes both user names from the environment and creates the target account
// that the change cases edit. cleanupTestCase drops that account and the one addByAdministrator
// creates. The cases run in declaration order on one shared target. The refused cases snapshot the
// account files first and require them to be unchanged afterwards.
class ChangeKAuthTest : public QObject
{
    Q_OBJECT

private:
    QString m_admin;
    QString m_plain;
    // Created with a GECOS of three commas, so a change that writes only the full name reads back
    // as "Via Bus,,,".
    const QString m_target = QStringLiteral("kauthtarget");

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        m_admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
        m_plain = qEnvironmentVariable("SANDBOX_PLAIN_USER");
        QVERIFY(!m_admin.isEmpty() && !m_plain.isEmpty());
        QVERIFY(createAccount(m_target, {QStringLiteral("--comment"), QStringLiteral(",,,")}));
    }

    void cleanupTestCase()
    {
        dropAccount(m_target);
        dropAccount(QStringLiteral("kauthnew"));
    }

    void changeByAdministrator()
    {
        QVariantMap args = unchangedArguments(m_target);
        // Removed for the same reason as in addByAdministrator: the locale then comes from the
        // calling tool, not from this map.
        args.remove(ActionKey::lcmessages);
        args.remove(ActionKey::languages);
        args.insert(ActionKey::gecos, QStringLiteral("Via Bus"));
        // One existing and one missing group. The call still succeeds, the missing one comes back
        // only as a warning, and users alone becomes the supplementary list.
        args.insert(ActionKey::groups, QStringList{QStringLiteral("users"), QStringLiteral("nosuchgroup")});
        args.insert(ActionKey::lockAccount, true);
        const KauthCall::Result result = KauthCall::execute(QStringLiteral("change"), args, m_admin);
        QVERIFY2(result.ran, qPrintable(result.failure));
        QVERIFY2(result.error == 0, qPrintable(result.errorText));
        QCOMPARE(result.data.value(ActionKey::warnings).toStringList(), QStringList{QStringLiteral("Group \"nosuchgroup\" does not exist!")});
        QCOMPARE(passwdField(m_target, 4), QStringLiteral("Via Bus,,,"));
        QCOMPARE(supplementaryGroups(m_target), QStringList{QStringLiteral("users")});
        // Shadow field 7 is the account expiry day; locking writes day 0 there.
        QCOMPARE(dayField(m_target, 7), qlonglong(0));
    }

    void addByAdministrator()
    {
        QVariantMap args = newAccountArguments(QStringLiteral("kauthnew"));
        // kauth-call sends the locale of its environment, as the page would.
        args.remove(ActionKey::lcmessages);
        args.insert(ActionKey::gecos, QStringLiteral("From The Bus"));
        args.insert(ActionKey::groups, QStringList{QStringLiteral("missing-one")});
        args.insert(ActionKey::maxFailLog, 3);
        args.insert(ActionKey::maxInterval, qlonglong(60));
        args.insert(ActionKey::maxLevel, QVariant::fromValue<uchar>(1));
        args.insert(ActionKey::maxCategory, qulonglong(3));
        const KauthCall::Result result = KauthCall::execute(QStringLiteral("add"), args, m_admin);
        QVERIFY2(result.ran, qPrintable(result.failure));
        QVERIFY2(result.error == 0, qPrintable(result.errorText));
        QCOMPARE(result.data.value(ActionKey::user).toString(), QStringLiteral("kauthnew"));
        QCOMPARE(result.data.value(ActionKey::warnings).toStringList(), QStringList{QStringLiteral("Group \"missing-one\" does not exist!")});
        QCOMPARE(passwdField(QStringLiteral("kauthnew"), 4), QStringLiteral("From The Bus,,,"));
        // Shadow field 4 is the maximum password age, so maxInterval 60 lands there.
        QCOMPARE(shadowField(QStringLiteral("kauthnew"), 4), QStringLiteral("60"));
        QVERIFY(QFileInfo::exists(QStringLiteral("/home/kauthnew")));
    }

    void changeByPlainUserIsRefused()
    {
        const QMap<QString, QByteArray> before = accountFiles();
        QVariantMap args = unchangedArguments(m_target);
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        const KauthCall::Result result = KauthCall::execute(QStringLiteral("change"), args, m_plain);
        // ran is true because the call itself completed; the refusal shows up only in error.
        QVERIFY2(result.ran, qPrintable(result.failure));
        QCOMPARE(result.error, 4);
        // The plain user's shell change must not have reached any account file.
        QCOMPARE(accountFiles(), before);
    }

    // The caller's identity comes from the bus, not from the arguments.
    void removingOwnAccountIsRefused()
    {
        const QMap<QString, QByteArray> before = accountFiles();
        // Target and caller are the same account, so the refusal has to happen before any account
        // tool writes, as the unchanged snapshot confirms.
        const KauthCall::Result result =
            KauthCall::execute(QStringLiteral("remove"),
                               {{ActionKey::user, m_admin}, {ActionKey::removeHome, false}, {ActionKey::force, false}},
                               m_admin);
        QVERIFY2(result.ran, qPrintable(result.failure));
        QVERIFY(result.error != 0);
        QVERIFY2(result.errorText.contains(QStringLiteral("You cannot remove your own account \"%1\".").arg(m_admin)), qPrintable(result.errorText));
        QCOMPARE(accountFiles(), before);
    }
};

QTEST_GUILESS_MAIN(ChangeKAuthTest)

#include "changekauthtest.moc"
