// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The strongest single check of the helper: read an account with access,
    send every value straight back with change (what the page does when the
    administrator presses Apply without editing), and compare the account
    files, the label databases and the fail-log limit byte for byte. A change
    that leaves keys out must change nothing either.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "usershelper.h"

#include <QRegularExpression>
#include <QTest>

#include <ctime>

using namespace AccountFixture;

namespace
{
// Every state the helper keeps for one account.
QMap<QString, QByteArray> accountState(const QString &name)
{
    // Starts from the account files the fixture reads and adds one entry per label database, keyed
    // by its full path, so a difference in any database is reported under its own name.
    QMap<QString, QByteArray> state = accountFiles();
    for (const char *database : {"capdb", "macdb", "micdb"}) {
        const QString path = QStringLiteral("/var/lib/qor-standin/") + QLatin1String(database);
        state.insert(path, SandboxFixture::readAll(path));
    }
    // The faillog listing goes in under a pseudo-key rather than a path, because the personal
    // fail-log limit lives outside the account files and the label databases.
    state.insert(QStringLiteral("faillog --user"), run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), name}).output.toUtf8());
    return state;
}

// Only keys present in before are checked, so a key that exists only in after is never compared.
// The failure message prints the new content first and the old content after the separator.
void compareStates(const QMap<QString, QByteArray> &after, const QMap<QString, QByteArray> &before)
{
    // QVERIFY2 returns from this helper at the first differing key, so one run reports at most one
    // changed state.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(
            after.value(it.key()) == it.value(),
            qPrintable(
                QStringLiteral("%1 changed:\n%2\n---- was ----\n%3").arg(it.key(), QString::fromUtf8(after.value(it.key())), QString::fromUtf8(it.value()))));
    }
}

// The map the page builds from an access reply and the account's own
// entry, on a system where every label feature is in use.
QVariantMap pageArguments(const QString &name, const QVariantMap &reply)
{
    // Fields are taken from the account's passwd line by position: 2 is the UID, 3 the GID, 4 the
    // GECOS, 5 the home and 6 the shell. value() gives an empty string for a missing field.
    const QStringList pw = entry(QStringLiteral("passwd"), name);
    // moveHome and resetFailLogCount are false, so an unchanged save neither moves files nor
    // clears counters. Label, capability and limit values fall back to 0 when the reply lacks
    // them. The two levels are narrowed to uchar, so the variant carries that type and not the
    // reply's type.
    QVariantMap args{{ActionKey::user, name},
                     {ActionKey::uid, pw.value(2).toUInt()},
                     {ActionKey::gid, pw.value(3).toUInt()},
                     {ActionKey::gecos, pw.value(4)},
                     {ActionKey::home, pw.value(5)},
                     {ActionKey::shell, pw.value(6)},
                     {ActionKey::groups, supplementaryGroups(name)},
                     {ActionKey::moveHome, false},
                     {ActionKey::resetFailLogCount, false},
                     {ActionKey::maxFailLog, reply.value(ActionKey::maxFailLog, 0).toInt()},
                     {ActionKey::linuxCapabilities, reply.value(ActionKey::linuxCapabilities, 0).toULongLong()},
                     {ActionKey::tovralCapabilities, reply.value(ActionKey::tovralCapabilities, 0).toUInt()},
                     {ActionKey::iLevel, reply.value(ActionKey::iLevel, 0).toUInt()},
                     {ActionKey::minLevel, QVariant::fromValue<uchar>(reply.value(ActionKey::minLevel, 0).value<uchar>())},
                     {ActionKey::maxLevel, QVariant::fromValue<uchar>(reply.value(ActionKey::maxLevel, 0).value<uchar>())},
                     {ActionKey::minCategory, reply.value(ActionKey::minCategory, 0).toULongLong()},
                     {ActionKey::maxCategory, reply.value(ActionKey::maxCategory, 0).toULongLong()},
                     {ActionKey::lcmessages, QStringLiteral("C")}};
    // These keys are copied without a default: a key the reply leaves out is inserted as an
    // invalid QVariant, not as 0 or false, so the helper has to treat it as absent.
    for (const QString &key : {ActionKey::emptyPassword,
                               ActionKey::lockPassword,
                               ActionKey::lockAccount,
                               ActionKey::maxInterval,
                               ActionKey::minInterval,
                               ActionKey::warningInterval,
                               ActionKey::inactiveInterval,
                               ActionKey::expireDate}) {
        args.insert(key, reply.value(key));
    }
    return args;
}
}

// Every test function works on a fresh account that init creates and cleanup removes, except
// addWithOnlyAName, which makes and drops its own account.
class UnchangedSaveTest : public QObject
{
    Q_OBJECT

private:
    // The helper is called directly through its access, change and add methods, and each returns a
    // KAuth::ActionReply.
    UsersHelper m_helper;
    QString m_name;
    // It is incremented before use, so the first account is same1, the next same2, and no two rows
    // share a name.
    int m_counter = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        // Set once for the whole run, before any account is created.
        writeStandinModes(true, true, 63);
    }

    void init()
    {
        m_name = QStringLiteral("same%1").arg(++m_counter);
        // The comment ",,," gives a GECOS with four empty parts instead of no GECOS at all.
        QVERIFY(createAccount(m_name, {QStringLiteral("--comment"), QStringLiteral(",,,")}));
    }

    void cleanup()
    {
        // The zone is reset before the account is dropped, so removal and the next row run in UTC
        // even after a row that changed the zone or failed midway.
        setTimeZone("UTC0");
        dropAccount(m_name);
    }

    void readThenSaveUnchanged_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("zone");

        // Far enough east and west that at any hour one of them has another
        // date than UTC.
        const QList<QByteArray> zones{"UTC0", "<+14>-14", "<-12>+12"};
        const QStringList states{QStringLiteral("new account"),
                                 QStringLiteral("hash"),
                                 QStringLiteral("locked hash"),
                                 QStringLiteral("empty"),
                                 QStringLiteral("star"),
                                 QStringLiteral("must change"),
                                 QStringLiteral("aging set"),
                                 QStringLiteral("expired yesterday"),
                                 QStringLiteral("expires today"),
                                 QStringLiteral("expires tomorrow"),
                                 QStringLiteral("expired on day 0"),
                                 QStringLiteral("labels and capabilities"),
                                 QStringLiteral("personal fail-log limit"),
                                 QStringLiteral("supplementary groups"),
                                 QStringLiteral("empty GECOS"),
                                 QStringLiteral("one-field GECOS"),
                                 QStringLiteral("five-field GECOS")};
        // Rows are grouped by zone: 17 states times 3 zones gives 51 rows, tagged like "hash,
        // TZ=UTC0".
        for (const QByteArray &zone : zones) {
            for (const QString &state : states) {
                QTest::addRow("%s, TZ=%s", qPrintable(state), zone.constData()) << state << zone;
            }
        }
    }

    void readThenSaveUnchanged()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, zone);
        QVERIFY(putAccountInState(m_name, state));
        // putAccountInState can record a failure through its own checks and still return true;
        // this stops the row before it works on a half-prepared account.
        if (QTest::currentTestFailed()) {
            return;
        }
        // The state is prepared under the previous zone and only the snapshot, the read and the
        // save see the new one, so a date shifted by the zone on the way through shows as a
        // difference.
        setTimeZone(zone);

        // The snapshot is taken before access, so a write made by the read itself also counts as a
        // change.
        const QMap<QString, QByteArray> before = accountState(m_name);
        const KAuth::ActionReply read = m_helper.access({{ActionKey::user, m_name}, {ActionKey::lcmessages, QStringLiteral("C")}});
        QVERIFY2(read.succeeded(), qPrintable(read.errorDescription()));
        // The reply goes through pageArguments unedited. Any date, lock, label or GECOS that does
        // not survive the round trip fails the comparison below.
        const KAuth::ActionReply saved = m_helper.change(pageArguments(m_name, read.data()));
        QVERIFY2(saved.succeeded(), qPrintable(saved.errorDescription()));
        compareStates(accountState(m_name), before);
    }

    // A change sends only some keys: everything it leaves out stays as it
    // is (group, shell, home, GECOS, password lock, account lock, aging,
    // labels, capabilities, fail-log limit).
    void leftOutKeysChangeNothing_data()
    {
        QTest::addColumn<QStringList>("sentKeys");
        // With an empty list only the user and the uid are sent.
        QTest::newRow("name and UID only") << QStringList();
        QTest::newRow("fields without group, shell and locks") << QStringList{ActionKey::home, ActionKey::gecos, ActionKey::groups};
        QTest::newRow("labels without categories") << QStringList{ActionKey::minLevel, ActionKey::maxLevel, ActionKey::iLevel};
        QTest::newRow("one capability mask") << QStringList{ActionKey::linuxCapabilities};
        QTest::newRow("aging without expiry") << QStringList{ActionKey::maxInterval, ActionKey::minInterval};
        QTest::newRow("one password flag") << QStringList{ActionKey::lockPassword};
    }

    void leftOutKeysChangeNothing()
    {
        // The account is first set far from the defaults in every respect the keys cover: locked
        // hash, group users, a five-part GECOS, expiry, maximum age, labels, capabilities and
        // fail-log limit.
        QFETCH(QStringList, sentKeys);
        // Far from the defaults: a missing key read as 0, false or empty
        // would show.
        QVERIFY(setShadowPassword(m_name, QLatin1Char('!') + sampleHash));
        run(QStringLiteral("/usr/sbin/usermod"),
            {QStringLiteral("--gid"), QStringLiteral("users"), QStringLiteral("--comment"), QStringLiteral("A,B,C,D,E"), m_name});
        // The expiry is three days before today and the maximum age is 60 days, so a left-out
        // aging key that was read as 0 or as no expiry would change the shadow line.
        run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("-E"), QString::number(today() - 3), QStringLiteral("-M"), QStringLiteral("60"), m_name});
        run(QStringLiteral("/usr/sbin/qorl-user"),
            {QStringLiteral("-i"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("1:2"), QStringLiteral("-c"), QStringLiteral("0x1:0x3"), m_name});
        SandboxFixture::putCapabilities(m_name, 0x5, 0x3000);
        run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), m_name, QStringLiteral("--maximum"), QStringLiteral("4")});

        const KAuth::ActionReply read = m_helper.access({{ActionKey::user, m_name}, {ActionKey::lcmessages, QStringLiteral("C")}});
        QVERIFY2(read.succeeded(), qPrintable(read.errorDescription()));
        const QVariantMap full = pageArguments(m_name, read.data());
        // Only user and uid are always present. Each row adds its keys with the values just read
        // back, so the keys it sends also change nothing, and any difference comes from a key that
        // was left out.
        QVariantMap args{{ActionKey::user, m_name}, {ActionKey::uid, full.value(ActionKey::uid)}};
        for (const QString &key : qAsConst(sentKeys)) {
            args.insert(key, full.value(key));
        }

        // Unlike readThenSaveUnchanged, this snapshot is taken after the access call and just
        // before the change.
        const QMap<QString, QByteArray> before = accountState(m_name);
        const KAuth::ActionReply saved = m_helper.change(args);
        QVERIFY2(saved.succeeded(), qPrintable(saved.errorDescription()));
        compareStates(accountState(m_name), before);
    }

    // An add that sends only the name leaves every choice to useradd, and
    // its change phase changes nothing useradd made.
    void addWithOnlyAName()
    {
        const QString name = QStringLiteral("bare");
        // useradd -D prints its defaults as KEY=value lines; the text after "SHELL=" up to the end
        // of that line is the default shell.
        const QString defaultShell =
            run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-D")}).output.section(QStringLiteral("SHELL="), 1).section(QLatin1Char('\n'), 0, 0);
        const KAuth::ActionReply reply = m_helper.add({{ActionKey::user, name}, {ActionKey::lcmessages, QStringLiteral("C")}});
        // The entries are read and the account is dropped before any check, so a failed check
        // cannot leave the account behind for later tests.
        const QStringList pw = entry(QStringLiteral("passwd"), name);
        const QStringList sp = entry(QStringLiteral("shadow"), name);
        const QString ownGroup = entry(QStringLiteral("group"), name).value(2);
        dropAccount(name);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        // Expected: useradd's default shell, an empty GECOS, a primary GID equal to the GID of the
        // group named after the account, a shadow password of "!", and an empty expiry field
        // (shadow field 7).
        QCOMPARE(pw.value(6), defaultShell);
        QCOMPARE(pw.value(4), QString());
        QCOMPARE(pw.value(3), ownGroup);
        QCOMPARE(sp.value(1), QStringLiteral("!"));
        QCOMPARE(sp.value(7), QString());
    }

    // The fail-log limit arrives as whatever numeric type the caller has;
    // only something that is not a number is refused, before anything runs.
    void failLogLimitTypes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // The first six rows hold 6 as int, uint, 64-bit, a double without a fraction, and decimal
        // text, and all must be accepted. The fraction, the word and the list must be refused.
        QTest::newRow("int") << QVariant(6) << true;
        QTest::newRow("uint") << QVariant(6u) << true;
        QTest::newRow("qlonglong") << QVariant(qlonglong(6)) << true;
        QTest::newRow("qulonglong") << QVariant(qulonglong(6)) << true;
        QTest::newRow("whole double") << QVariant(6.0) << true;
        QTest::newRow("decimal text") << QVariant(QStringLiteral("6")) << true;
        QTest::newRow("fraction") << QVariant(6.5) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("six")) << false;
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("6")}) << false;
    }

    void failLogLimitTypes()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        const QMap<QString, QByteArray> before = accountState(m_name);
        // The UID comes from field 2 of the passwd entry. maxFailLog is sent as the raw variant
        // from the row.
        QVariantMap args{{ActionKey::user, m_name}, {ActionKey::uid, passwdField(m_name, 2).toUInt()}, {ActionKey::maxFailLog, value}};
        // A refused value must stop the change before the fields step.
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        const KAuth::ActionReply reply = m_helper.change(args);
        QCOMPARE(reply.succeeded(), accepted);
        if (accepted) {
            // The pattern \s6\s finds 6 as a separate column of faillog's output, so a limit such
            // as 16 does not match.
            QVERIFY(run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), m_name}).output.contains(QRegularExpression(QStringLiteral("\\s6\\s"))));
            QCOMPARE(passwdField(m_name, 6), QStringLiteral("/bin/bash"));
        } else {
            // On refusal the error names the key, and the state comparison shows that neither the
            // shell nor the limit was written.
            QCOMPARE(reply.errorDescription(), QStringLiteral("The value of \"maxFailLog\" is not a whole number."));
            compareStates(accountState(m_name), before);
        }
    }
};

QTEST_GUILESS_MAIN(UnchangedSaveTest)
#include "unchangedsavetest.moc"
