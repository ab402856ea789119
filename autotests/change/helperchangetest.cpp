// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The change action against the real account tools, inside the sandbox. Every
    case reads its result back with the system's own readers.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "usershelper.h"

#include <qorsecurity.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/mount.h>

using namespace AccountFixture;

// Calls UsersHelper::change directly against the real account tools. It reads each result back
// from passwd, shadow, group, the faillog tally and the qorsecurity label, integrity and
// capability databases. init creates a fresh account chgN for every case and data row, with a
// GECOS of three commas, and cleanup drops it, so no case sees another's changes. Each case starts
// from unchangedArguments and inserts only the keys under test. writeStandinModes sets the three
// switches that the label and capability cases vary. Cases that change them restore (true, true,
// 63) right after the call so later cases see the default.
class HelperChangeTest : public QObject
{
    Q_OBJECT

private:
    UsersHelper m_helper;
    QString m_name;
    QString m_pwckBefore;
    // Incremented before use, so the accounts are chg1, chg2 and so on.
    int m_counter = 0;

    KAuth::ActionReply change(const QVariantMap &args)
    {
        return m_helper.change(args);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        m_pwckBefore = pwckReport();
        // Default switches for every case: edition flag on, labels on, highest integrity level 63.
        writeStandinModes(true, true, 63);
    }

    void init()
    {
        m_name = QStringLiteral("chg%1").arg(++m_counter);
        // Three commas make the GECOS four empty fields from the start, the form the helper writes
        // for empty input.
        QVERIFY(createAccount(m_name, {QStringLiteral("--comment"), QStringLiteral(",,,")}));
    }

    void cleanup()
    {
        dropAccount(m_name);
    }

    void cleanupTestCase()
    {
        QCOMPARE(pwckReport(), m_pwckBefore);
        QCOMPARE(run(QStringLiteral("/usr/sbin/grpck"), {QStringLiteral("-r")}).exitCode, 0);
    }

    // usermod exits 2 when it gets no option: a save that changes no field
    // must not run it.
    void unchangedSave()
    {
        const QMap<QString, QByteArray> before = accountFiles();
        const KAuth::ActionReply reply = change(unchangedArguments(m_name));
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(reply.data().value(ActionKey::warnings).toStringList(), QStringList());
        const QMap<QString, QByteArray> after = accountFiles();
        // Only passwd and group are compared whole; shadow is checked by its first two fields, the
        // name and the bare "!" new accounts start with.
        QCOMPARE(after.value(QStringLiteral("/etc/passwd")), before.value(QStringLiteral("/etc/passwd")));
        QCOMPARE(after.value(QStringLiteral("/etc/group")), before.value(QStringLiteral("/etc/group")));
        QCOMPARE(entry(QStringLiteral("shadow"), m_name).mid(0, 2), QStringList({m_name, QStringLiteral("!")}));
    }

    void fieldChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");

        // GECOS is padded to at least four comma-separated fields: two fields gain two commas,
        // five stay as sent, and an empty one becomes three commas.
        QTest::newRow("gecos of two fields is padded") << "gecos" << QVariant(QStringLiteral("Ann Lee,Room 4")) << 4 << "Ann Lee,Room 4,,";
        QTest::newRow("gecos of five fields is kept") << "gecos" << QVariant(QStringLiteral("a,b,c,d,e")) << 4 << "a,b,c,d,e";
        QTest::newRow("empty gecos keeps three commas") << "gecos" << QVariant(QString()) << 4 << ",,,";
        QTest::newRow("shell") << "shell" << QVariant(QStringLiteral("/bin/bash")) << 6 << "/bin/bash";
        // Field 3 is the primary GID; 100 is an existing group.
        QTest::newRow("primary group") << "gid" << QVariant(100u) << 3 << "100";
    }

    void fieldChanges()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, field);
        QFETCH(QString, expected);

        QVariantMap args = unchangedArguments(m_name);
        args.insert(key, value);
        const KAuth::ActionReply reply = change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        // passwd fields are indexed from 0: 3 is the GID, 4 the GECOS, 5 the home, 6 the shell.
        QCOMPARE(passwdField(m_name, field), expected);
    }

    void homeChange_data()
    {
        QTest::addColumn<bool>("moveHome");
        QTest::newRow("without moving") << false;
        QTest::newRow("moving") << true;
    }

    void homeChange()
    {
        QFETCH(bool, moveHome);
        const QString oldHome = QStringLiteral("/home/") + m_name;
        const QString newHome = QStringLiteral("/home/moved-") + m_name;
        QFile marker(oldHome + QStringLiteral("/marker"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::home, newHome);
        // moveHome decides whether the files follow, so the marker must sit in exactly one of the
        // two folders.
        args.insert(ActionKey::moveHome, moveHome);
        const KAuth::ActionReply reply = change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(passwdField(m_name, 5), newHome);
        QCOMPARE(QFile::exists(oldHome + QStringLiteral("/marker")), !moveHome);
        QCOMPARE(QFile::exists(newHome + QStringLiteral("/marker")), moveHome);
        // removeRecursively does nothing harmful when no folder exists at newHome.
        QDir(newHome).removeRecursively();
    }

    // usermod would repoint the account at the existing folder before it
    // refuses to move: nothing may change, at the target or in the files.
    void homeMoveOntoExistingPath()
    {
        const QString target = QStringLiteral("/home/taken-") + m_name;
        QVERIFY(QDir().mkpath(target));
        QFile keep(target + QStringLiteral("/keep"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("precious");
        keep.close();
        const QMap<QString, QByteArray> before = accountFiles();

        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::home, target);
        args.insert(ActionKey::moveHome, true);
        const KAuth::ActionReply reply = change(args);
        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().contains(target), qPrintable(reply.errorDescription()));
        // The target must still hold only keep, with its content, and the old home must still
        // exist.
        QCOMPARE(accountFiles(), before);
        QCOMPARE(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("keep")});
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("precious"));
        QVERIFY(QFileInfo::exists(QStringLiteral("/home/") + m_name));
        QDir(target).removeRecursively();
    }

    void groups_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("expectedGroups");
        QTest::addColumn<QStringList>("expectedWarnings");

        // Expected lists are sorted because the test sorts what supplementaryGroups returns before
        // comparing.
        QTest::newRow("existing groups replace the list")
            << QStringList{QStringLiteral("video"), QStringLiteral("users")} << QStringList{QStringLiteral("users"), QStringLiteral("video")} << QStringList();
        QTest::newRow("a missing group among existing ones")
            << QStringList{QStringLiteral("users"), QStringLiteral("nosuchgroup"), QStringLiteral("video")}
            << QStringList{QStringLiteral("users"), QStringLiteral("video")} << QStringList{QStringLiteral("Group \"nosuchgroup\" does not exist!")};
        // When no requested group exists, or the list is empty, the account keeps audio. Warnings
        // follow request order and are not sorted.
        QTest::newRow("only missing groups keep the old list")
            << QStringList{QStringLiteral("missing-b"), QStringLiteral("missing-a")} << QStringList{QStringLiteral("audio")}
            << QStringList{QStringLiteral("Group \"missing-b\" does not exist!"), QStringLiteral("Group \"missing-a\" does not exist!")};
        QTest::newRow("an empty list keeps the old list") << QStringList() << QStringList{QStringLiteral("audio")} << QStringList();
    }

    void groups()
    {
        QFETCH(QStringList, groups);
        QFETCH(QStringList, expectedGroups);
        QFETCH(QStringList, expectedWarnings);

        // Every row starts with audio as the only supplementary group, so a replaced list can be
        // told from a kept one.
        QCOMPARE(run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--groups"), QStringLiteral("audio"), m_name}).exitCode, 0);
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::groups, groups);
        const KAuth::ActionReply reply = change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(reply.data().value(ActionKey::warnings).toStringList(), expectedWarnings);
        QStringList actual = supplementaryGroups(m_name);
        actual.sort();
        QCOMPARE(actual, expectedGroups);
    }

    void accountChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");

        // The helper checks the uid key against the named account. A different UID, no UID at all,
        // or a name with no entry are refused with a fixed description.
        QTest::newRow("another UID") << "uid" << QVariant(4242u) << "Invalid user UID.";
        QTest::newRow("no UID for a non-root account") << "uid" << QVariant() << "Invalid user UID.";
        QTest::newRow("unknown account") << "user" << QVariant(QStringLiteral("nosuchaccount")) << "Unable to find user entry.";
    }

    void accountChecks()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, error);

        QVariantMap args = unchangedArguments(m_name);
        // A shell change rides along, so an accepted call would alter passwd and the snapshot
        // comparison would see it.
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        // An invalid QVariant in a row means removing the key, not sending an empty value.
        if (value.isValid()) {
            args.insert(key, value);
        } else {
            args.remove(key);
        }
        const QMap<QString, QByteArray> before = accountFiles();
        const KAuth::ActionReply reply = change(args);
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), error);
        QCOMPARE(accountFiles(), before);
    }

    void passwordSet()
    {
        // A complete SHA-512 crypt string; it must land in shadow verbatim, and passwd -S must
        // then report P.
        const QString hash = QStringLiteral("$6$saltsalt$0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ./0123456789abcdefghijkl");
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::password, hash);
        args.insert(ActionKey::emptyPassword, false);
        args.insert(ActionKey::lockPassword, false);
        const KAuth::ActionReply reply = change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(shadowField(m_name, 1), hash);
        // passwd -S prints the name first, then the status, so section 1 is the status word.
        QCOMPARE(run(QStringLiteral("/usr/bin/passwd"), {QStringLiteral("-S"), m_name}).output.section(QLatin1Char(' '), 1, 1), QStringLiteral("P"));
    }

    // chpasswd cannot replace /etc/shadow while it is a mount point: it
    // refuses the line, and the action must say so.
    void passwordRejectedByTool()
    {
        // Bind-mounting the file onto itself makes it a mount point for one change call. umount
        // comes before the checks, so a failing check cannot leave it mounted.
        QCOMPARE(mount("/etc/shadow", "/etc/shadow", nullptr, MS_BIND, nullptr), 0);
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::password, QStringLiteral("$6$salt$abc"));
        const KAuth::ActionReply reply = change(args);
        QCOMPARE(umount("/etc/shadow"), 0);
        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().startsWith(QStringLiteral("Process: \"/usr/sbin/chpasswd -e\". Exit code: 1.")),
                 qPrintable(reply.errorDescription()));
        // The password field keeps the bare "!" from init.
        QCOMPARE(shadowField(m_name, 1), QStringLiteral("!"));
    }

    void passwordRuns_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("emptyPassword");
        QTest::addColumn<bool>("lockPassword");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");

        // The rows cover all four emptyPassword/lockPassword combinations, starting from locked,
        // unlocked, empty and bare "!" fields.
        const QString hash = QStringLiteral("$6$salt$hashhashhash");
        const QString locked = QLatin1Char('!') + hash;
        QTest::newRow("unlock a locked password") << locked << false << false << hash << "P" << QString();
        QTest::newRow("unlock an unlocked password") << hash << false << false << hash << "P" << QString();
        QTest::newRow("lock") << hash << false << true << locked << "L" << QString();
        // Locking an already locked hash adds no second "!".
        QTest::newRow("lock a locked password once") << locked << false << true << locked << "L" << QString();
        // emptyPassword clears the field; with lockPassword set as well, only "!" is left.
        QTest::newRow("empty and unlocked") << locked << true << false << QString() << "NP" << QString();
        QTest::newRow("empty and locked") << hash << true << true << "!"
                                          << "L" << QString();
        QTest::newRow("lock an empty password") << QString() << false << true << "!"
                                                << "L" << QString();
        // %1 is filled with the account name in passwordRuns before the prefix match.
        QTest::newRow("unlocking a bare ! is refused by passwd") << "!" << false << false << "!"
                                                                 << "L"
                                                                 << "Process: \"/usr/bin/passwd --unlock %1\". Exit code: 3.";
    }

    void passwordRuns()
    {
        QFETCH(QString, initial);
        QFETCH(bool, emptyPassword);
        QFETCH(bool, lockPassword);
        QFETCH(QString, expected);
        QFETCH(QString, status);
        QFETCH(QString, error);

        QVERIFY(setShadowPassword(m_name, initial));
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::emptyPassword, emptyPassword);
        args.insert(ActionKey::lockPassword, lockPassword);
        const KAuth::ActionReply reply = change(args);
        if (error.isEmpty()) {
            QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        } else {
            QVERIFY(reply.failed());
            // startsWith allows further text after the exit code.
            QVERIFY2(reply.errorDescription().startsWith(error.arg(m_name)), qPrintable(reply.errorDescription()));
        }
        QCOMPARE(shadowField(m_name, 1), expected);
        QCOMPARE(run(QStringLiteral("/usr/bin/passwd"), {QStringLiteral("-S"), m_name}).output.section(QLatin1Char(' '), 1, 1), status);
    }

    void accountLock_data()
    {
        QTest::addColumn<qlonglong>("initial");
        QTest::addColumn<bool>("lockAccount");
        QTest::addColumn<qlonglong>("expireDate");
        QTest::addColumn<qlonglong>("expected");

        // Values are day numbers counted from the epoch, and -1 means no expiry. Locking writes
        // day 0 unless the account is already expired (expiry before today); then the sent expiry
        // is written. Unlocking clears a past expiry, and otherwise the sent date is kept.
        const qlonglong now = today();
        QTest::newRow("locking ignores the sent expiry") << qlonglong(-1) << true << now + 30 << qlonglong(0);
        QTest::newRow("expiry today is not locked: locking writes day 0") << now << true << now << qlonglong(0);
        QTest::newRow("expiry today, unlocked stays and the date is kept") << now << false << now + 5 << now + 5;
        QTest::newRow("unlocking removes a past expiry") << now - 1 << false << now - 1 << qlonglong(-1);
        QTest::newRow("already locked: the sent expiry applies") << now - 1 << true << qlonglong(500) << qlonglong(500);
        QTest::newRow("unlocked stays, new expiry applies") << qlonglong(-1) << false << now + 10 << now + 10;
    }

    void accountLock()
    {
        QFETCH(qlonglong, initial);
        QFETCH(bool, lockAccount);
        QFETCH(qlonglong, expireDate);
        QFETCH(qlonglong, expected);

        // chage sets the starting expiry first; -1 removes it.
        QCOMPARE(run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("--expiredate"), QString::number(initial), m_name}).exitCode, 0);
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::lockAccount, lockAccount);
        args.insert(ActionKey::expireDate, expireDate);
        const KAuth::ActionReply reply = change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        // dayField reads an empty expiry as -1, which the unlock row expects.
        QCOMPARE(dayField(m_name, 7), expected);
    }

    // A lock in one change must not keep the next change from writing its
    // expiry date.
    void lockSuppressesExpiryOnlyInItsOwnCall()
    {
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::lockAccount, true);
        args.insert(ActionKey::expireDate, qlonglong(777));
        QVERIFY(change(args).succeeded());
        QCOMPARE(dayField(m_name, 7), qlonglong(0));

        // lockAccount is still true, but the account now expires at day 0, before today. By
        // accountLock's rule the sent 1234 is written.
        args.insert(ActionKey::expireDate, qlonglong(1234));
        QVERIFY(change(args).succeeded());
        QCOMPARE(dayField(m_name, 7), qlonglong(1234));
        const QString chage = run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("-l"), m_name}).output;
        // chage -l prints the stored day as a calendar date, showing 1234 was kept as a day count.
        QVERIFY2(chage.contains(QStringLiteral("May 19, 1973")), qPrintable(chage));
    }

    void failLogLimitAndFailLockReset()
    {
        // Seeds two failure records; setting the limit must keep them, and only resetFailLogCount
        // clears them.
        QVERIFY(writeTally(m_name, 2));
        QCOMPARE(tallyRecords(m_name), 2);

        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::maxFailLog, 7);
        QVERIFY(change(args).succeeded());
        QCOMPARE(tallyRecords(m_name), 2);
        const QString failLog = run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), m_name}).output;
        // Takes the faillog line that names the account and splits it on single spaces after
        // simplified(); column 2 is the maximum.
        const QStringList line = failLog.split(QLatin1Char('\n')).filter(m_name).value(0).simplified().split(QLatin1Char(' '));
        QCOMPARE(line.value(2), QStringLiteral("7"));

        // args still holds maxFailLog 7, so this call only adds the reset.
        args.insert(ActionKey::resetFailLogCount, true);
        QVERIFY(change(args).succeeded());
        QCOMPARE(tallyRecords(m_name), 0);
    }

    void passwordAging()
    {
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::maxInterval, qlonglong(90));
        args.insert(ActionKey::minInterval, qlonglong(1));
        args.insert(ActionKey::warningInterval, qlonglong(7));
        args.insert(ActionKey::inactiveInterval, qlonglong(3));
        args.insert(ActionKey::expireDate, today() + 100);
        QVERIFY(change(args).succeeded());
        const QStringList shadow = entry(QStringLiteral("shadow"), m_name);
        // Shadow fields 3 to 7: minimum age, maximum age, warning, inactive days and expiry.
        QCOMPARE(shadow.mid(3, 5),
                 (QStringList{QStringLiteral("1"), QStringLiteral("90"), QStringLiteral("7"), QStringLiteral("3"), QString::number(today() + 100)}));

        // -1 empties the maximum, inactive and expiry fields; the minimum of 1 and the warning of
        // 7 are still in args and stay.
        args.insert(ActionKey::maxInterval, qlonglong(-1));
        args.insert(ActionKey::inactiveInterval, qlonglong(-1));
        args.insert(ActionKey::expireDate, qlonglong(-1));
        QVERIFY(change(args).succeeded());
        QCOMPARE(entry(QStringLiteral("shadow"), m_name).mid(3, 5), (QStringList{QStringLiteral("1"), QString(), QStringLiteral("7"), QString(), QString()}));
    }

    void labels_data()
    {
        QTest::addColumn<bool>("macEnabled");
        QTest::addColumn<uint>("maxIntegrityLevel");
        QTest::addColumn<bool>("expectLabel");
        QTest::addColumn<bool>("expectIntegrity");

        // A label entry is written only with labels on, and an integrity entry only with a
        // non-zero highest integrity level.
        QTest::newRow("labels and integrity") << true << 63u << true << true;
        QTest::newRow("labels only") << true << 0u << true << false;
        QTest::newRow("integrity only") << false << 63u << false << true;
    }

    void labels()
    {
        QFETCH(bool, macEnabled);
        QFETCH(uint, maxIntegrityLevel);
        QFETCH(bool, expectLabel);
        QFETCH(bool, expectIntegrity);

        writeStandinModes(true, macEnabled, maxIntegrityLevel);
        QVariantMap args = unchangedArguments(m_name);
        args.insert(ActionKey::iLevel, 5u);
        args.insert(ActionKey::minLevel, QVariant::fromValue<uchar>(0));
        args.insert(ActionKey::maxLevel, QVariant::fromValue<uchar>(3));
        args.insert(ActionKey::minCategory, qulonglong(0));
        args.insert(ActionKey::maxCategory, qulonglong(0x1f));
        const KAuth::ActionReply reply = change(args);
        // Restored before any check that could end the case early.
        writeStandinModes(true, true, 63);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));

        const QByteArray name = m_name.toLocal8Bit();
        MACDB *macDb = openmacdb_r();
        QVERIFY(macDb);
        const struct macent *label = getmacnam_r(macDb, name.constData());
        QCOMPARE(label != nullptr, expectLabel);
        if (label) {
            QCOMPARE(int(label->mac_min_level), 0);
            QCOMPARE(int(label->mac_max_level), 3);
            QCOMPARE(quint64(label->mac_min_categories), quint64(0));
            QCOMPARE(quint64(label->mac_max_categories), quint64(0x1f));
        }
        closemacdb_r(macDb);
        MICDB *micDb = openmicdb_r();
        QVERIFY(micDb);
        const struct micent *integrity = getmicnam_r(micDb, name.constData());
        QCOMPARE(integrity != nullptr, expectIntegrity);
        if (integrity) {
            QCOMPARE(uint(integrity->mic_level), 5u);
        }
        closemicdb_r(micDb);
    }

    // With labels off and integrity levels not in use the label tool must not
    // run at all: with the tool gone, the change still succeeds, and it fails
    // as soon as one of them is on and there is a label to store (zeros for
    // an account without labels store nothing).
    void noLabelRunWhenNothingApplies()
    {
        const QString tool = QStringLiteral("/usr/sbin/qorl-user");
        const QString aside = tool + QStringLiteral(".aside");
        // Renamed back before any check, so a failing check cannot leave the tool missing.
        QVERIFY(QFile::rename(tool, aside));
        writeStandinModes(true, false, 0);
        const KAuth::ActionReply quiet = change(unchangedArguments(m_name));
        writeStandinModes(true, true, 0);
        const KAuth::ActionReply zeros = change(unchangedArguments(m_name));
        QVariantMap labelled = unchangedArguments(m_name);
        labelled.insert(ActionKey::maxLevel, QVariant::fromValue<uchar>(1));
        // maxLevel 1 is a non-zero label, so the tool is needed. Its absence yields an Error
        // description; -l carries min:max level and -c the categories in hex.
        const KAuth::ActionReply needed = change(labelled);
        writeStandinModes(true, true, 63);
        QVERIFY(QFile::rename(aside, tool));

        QVERIFY2(quiet.succeeded(), qPrintable(quiet.errorDescription()));
        QVERIFY2(zeros.succeeded(), qPrintable(zeros.errorDescription()));
        QVERIFY(needed.failed());
        QVERIFY2(needed.errorDescription().startsWith(QStringLiteral("Process: \"/usr/sbin/qorl-user -l 0:1 -c 0x0:0x0 %1\". Error: ").arg(m_name)),
                 qPrintable(needed.errorDescription()));
    }

    void capabilities_data()
    {
        QTest::addColumn<bool>("specialEdition");
        QTest::addColumn<QVariant>("linuxMask");
        QTest::addColumn<QVariant>("vendorMask");
        QTest::addColumn<bool>("expectEntry");
        QTest::addColumn<quint64>("expectedLinux");
        QTest::addColumn<quint64>("expectedVendor");

        // The vendor mask is cut to its low 32 bits, so 0x100000005 stores 5; the linux mask keeps
        // 0x3000.
        QTest::newRow("vendor bits above 31 are cut") << true << QVariant(qulonglong(0x3000)) << QVariant(qulonglong(0x100000005ULL)) << true << quint64(0x3000)
                                                      << quint64(5);
        QTest::newRow("no linux mask writes 0") << true << QVariant() << QVariant(7u) << true << quint64(0) << quint64(7);
        // With the edition flag off no capability entry is written at all, whatever the masks.
        QTest::newRow("no edition with access control: nothing written")
            << false << QVariant(qulonglong(1)) << QVariant(1u) << false << quint64(0) << quint64(0);
    }

    void capabilities()
    {
        QFETCH(bool, specialEdition);
        QFETCH(QVariant, linuxMask);
        QFETCH(QVariant, vendorMask);
        QFETCH(bool, expectEntry);
        QFETCH(quint64, expectedLinux);
        QFETCH(quint64, expectedVendor);

        writeStandinModes(specialEdition, true, 63);
        QVariantMap args = unchangedArguments(m_name);
        // Removed first so a row without a linux mask sends none.
        args.remove(ActionKey::linuxCapabilities);
        if (linuxMask.isValid()) {
            args.insert(ActionKey::linuxCapabilities, linuxMask);
        }
        // The vendor mask keeps the row's type, qulonglong in one row and uint in the others, so
        // both types reach the helper.
        args.insert(ActionKey::tovralCapabilities, vendorMask);
        const KAuth::ActionReply reply = change(args);
        writeStandinModes(true, true, 63);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));

        CAPDB *db = opencapdb_r();
        QVERIFY(db);
        const QByteArray name = m_name.toLocal8Bit();
        const struct capent *capabilities = getcapnam_r(db, name.constData());
        QCOMPARE(capabilities != nullptr, expectEntry);
        if (capabilities) {
            QCOMPARE(quint64(capabilities->cap_linux), expectedLinux);
            QCOMPARE(quint64(capabilities->cap_tovral), expectedVendor);
        }
        closecapdb_r(db);
    }
};

QTEST_GUILESS_MAIN(HelperChangeTest)

#include "helperchangetest.moc"
