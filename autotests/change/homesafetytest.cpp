// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Homes and other things an administrator cannot get back: mounts inside a
    home, a home that userdel keeps, slow moves and removals, homes written
    differently, a missing fail-log database, and names of new accounts. All
    against the real tools in the sandbox, each case checking the files
    afterwards.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "toolrunner.h"
#include "usershelper.h"

#include <QDir>
#include <QTest>

#include <sys/mount.h>

using namespace AccountFixture;

namespace
{
QVariantMap removal(const QString &name)
{
    return {{ActionKey::user, name}, {ActionKey::removeHome, true}, {ActionKey::force, false}, {ActionKey::lcmessages, QStringLiteral("C")}};
}

void writeMarker(const QString &path)
{
    SandboxFixture::writeFile(path, "precious\n");
}

// Puts a wrapper in place of a tool for as long as it lives: the wrapper
// waits, then runs a copy of the real tool.
class SlowTool
{
public:
    SlowTool(const QString &tool, int seconds)
        : m_tool(tool)
    {
        const QString copy = QStringLiteral("/tmp/real-") + QFileInfo(tool).fileName();
        const QString wrapper = QStringLiteral("/tmp/slow-") + QFileInfo(tool).fileName();
        QFile::remove(copy);
        QVERIFY(QFile::copy(tool, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        SandboxFixture::writeFile(wrapper, QStringLiteral("#!/bin/sh\nsleep %1\nexec %2 \"$@\"\n").arg(seconds).arg(copy).toUtf8(), 0755);
        QCOMPARE(mount(QFile::encodeName(wrapper).constData(), QFile::encodeName(tool).constData(), nullptr, MS_BIND, nullptr), 0);
        m_mounted = true;
    }
    ~SlowTool()
    {
        if (m_mounted) {
            umount2(QFile::encodeName(m_tool).constData(), MNT_DETACH);
        }
    }

private:
    QString m_tool;
    bool m_mounted = false;
};
}

class HomeSafetyTest : public QObject
{
    Q_OBJECT

private:
    UsersHelper m_helper;
    QString m_pwckBefore;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
        m_pwckBefore = pwckReport();
        writeStandinModes(false, false, 0);
    }

    void cleanup()
    {
        ToolRunner::setUsualLimitMsForTests(30000);
        for (const char *name : {"victim", "other", "mover", "slowgone", "keeper", "samehome"}) {
            dropAccount(QLatin1String(name));
            QDir(QStringLiteral("/home/") + QLatin1String(name)).removeRecursively();
        }
        QDir(QStringLiteral("/home/moved-mover")).removeRecursively();
    }

    void cleanupTestCase()
    {
        QCOMPARE(pwckReport(), m_pwckBefore);
    }

    // userdel --remove deletes through mounts: with anything mounted at or
    // inside the home, nothing is removed and the text names the mount.
    void removalRefusedOverMounts_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("source");
        QTest::newRow("another account's home bound inside") << QStringLiteral("/home/victim/share") << QStringLiteral("/home/other");
        QTest::newRow("the home itself a mount point") << QStringLiteral("/home/victim") << QStringLiteral("/home/other");
        QTest::newRow("a folder deep inside") << QStringLiteral("/home/victim/a/b") << QStringLiteral("/home/other");
    }

    void removalRefusedOverMounts()
    {
        QFETCH(QString, mountPoint);
        QFETCH(QString, source);
        QVERIFY(createAccount(QStringLiteral("victim")));
        QVERIFY(createAccount(QStringLiteral("other")));
        writeMarker(QStringLiteral("/home/other/letters"));
        QVERIFY(QDir().mkpath(mountPoint));
        QCOMPARE(mount(QFile::encodeName(source).constData(), QFile::encodeName(mountPoint).constData(), nullptr, MS_BIND, nullptr), 0);
        const QMap<QString, QByteArray> before = accountFiles();

        const KAuth::ActionReply reply = m_helper.remove(removal(QStringLiteral("victim")));
        umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);

        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().contains(QLatin1Char('"') + mountPoint + QLatin1Char('"')), qPrintable(reply.errorDescription()));
        QCOMPARE(accountFiles(), before);
        QCOMPARE(SandboxFixture::readAll(QStringLiteral("/home/other/letters")), QByteArray("precious\n"));
    }

    // A home that lies on a mount of its own cannot be moved either: usermod
    // would copy it and delete the original through the mount.
    void moveRefusedOverMounts()
    {
        QVERIFY(createAccount(QStringLiteral("mover")));
        QVERIFY(createAccount(QStringLiteral("other")));
        writeMarker(QStringLiteral("/home/other/letters"));
        QVERIFY(QDir().mkpath(QStringLiteral("/home/mover/share")));
        QCOMPARE(mount("/home/other", "/home/mover/share", nullptr, MS_BIND, nullptr), 0);
        const QMap<QString, QByteArray> before = accountFiles();

        QVariantMap args = unchangedArguments(QStringLiteral("mover"));
        args.insert(ActionKey::home, QStringLiteral("/home/moved-mover"));
        args.insert(ActionKey::moveHome, true);
        const KAuth::ActionReply reply = m_helper.change(args);
        umount2("/home/mover/share", MNT_DETACH);

        QVERIFY(reply.failed());
        QVERIFY2(reply.errorDescription().contains(QLatin1String("/home/mover/share")), qPrintable(reply.errorDescription()));
        QCOMPARE(accountFiles(), before);
        QCOMPARE(SandboxFixture::readAll(QStringLiteral("/home/other/letters")), QByteArray("precious\n"));
    }

    // userdel exits 12 when the account is gone but its home could not be
    // removed: that is a success with a warning that says why.
    void homeKeptByUserdelIsAWarning()
    {
        QVERIFY(createAccount(QStringLiteral("keeper")));
        // userdel removes only a home its account owns.
        QCOMPARE(chown("/home/keeper", 0, 0), 0);

        const KAuth::ActionReply reply = m_helper.remove(removal(QStringLiteral("keeper")));
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        const QStringList warnings = reply.data().value(ActionKey::warnings).toStringList();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("not owned by keeper")), qPrintable(warnings.first()));
        QVERIFY(entry(QStringLiteral("passwd"), QStringLiteral("keeper")).isEmpty());
        QVERIFY(QFileInfo::exists(QStringLiteral("/home/keeper")));
    }

    // Moving and removing a home runs as long as it needs; every other tool
    // keeps its limit, and a run cut short says what it left.
    void slowHomeRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("finishes");
        QTest::newRow("moving a home") << QStringLiteral("move") << true;
        QTest::newRow("removing a home") << QStringLiteral("remove") << true;
        QTest::newRow("changing the shell keeps the limit") << QStringLiteral("shell") << false;
    }

    void slowHomeRuns()
    {
        QFETCH(QString, action);
        QFETCH(bool, finishes);
        const QString name = action == QLatin1String("remove") ? QStringLiteral("slowgone") : QStringLiteral("mover");
        QVERIFY(createAccount(name));
        writeMarker(QStringLiteral("/home/") + name + QStringLiteral("/notes"));
        ToolRunner::setUsualLimitMsForTests(1000);

        KAuth::ActionReply reply;
        if (action == QLatin1String("remove")) {
            SlowTool slow(QStringLiteral("/usr/sbin/userdel"), 3);
            reply = m_helper.remove(removal(name));
        } else {
            QVariantMap args = unchangedArguments(name);
            if (action == QLatin1String("move")) {
                args.insert(ActionKey::home, QStringLiteral("/home/moved-mover"));
                args.insert(ActionKey::moveHome, true);
            } else {
                args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
            }
            SlowTool slow(QStringLiteral("/usr/sbin/usermod"), 3);
            reply = m_helper.change(args);
        }
        QCOMPARE(reply.succeeded(), finishes);
        if (action == QLatin1String("move")) {
            QCOMPARE(passwdField(name, 5), QStringLiteral("/home/moved-mover"));
            QCOMPARE(SandboxFixture::readAll(QStringLiteral("/home/moved-mover/notes")), QByteArray("precious\n"));
            QVERIFY(!QFileInfo::exists(QStringLiteral("/home/mover")));
        } else if (action == QLatin1String("remove")) {
            QVERIFY(entry(QStringLiteral("passwd"), name).isEmpty());
            QVERIFY(!QFileInfo::exists(QStringLiteral("/home/slowgone")));
        } else {
            QVERIFY2(reply.errorDescription().contains(QLatin1String("Not finished")), qPrintable(reply.errorDescription()));
        }
    }

    // A failed move says where the account points and which folders exist.
    void failedMoveSaysWhatItLeft()
    {
        QVERIFY(createAccount(QStringLiteral("mover")));
        // A target folder usermod cannot create: its parent is a file.
        writeMarker(QStringLiteral("/home/blocker"));
        QVariantMap args = unchangedArguments(QStringLiteral("mover"));
        args.insert(ActionKey::home, QStringLiteral("/home/blocker/mover"));
        args.insert(ActionKey::moveHome, true);
        const KAuth::ActionReply reply = m_helper.change(args);
        QFile::remove(QStringLiteral("/home/blocker"));

        QVERIFY(reply.failed());
        const QString home = passwdField(QStringLiteral("mover"), 5);
        QVERIFY2(reply.errorDescription().contains(QStringLiteral("now has the home directory \"%1\"").arg(home)), qPrintable(reply.errorDescription()));
        QVERIFY2(reply.errorDescription().contains(QLatin1String("The folder \"/home/mover\" exists.")), qPrintable(reply.errorDescription()));
    }

    // The same folder written differently is no move at all.
    void homeWrittenDifferently_data()
    {
        QTest::addColumn<QString>("home");
        QTest::newRow("trailing slash") << QStringLiteral("/home/samehome/");
        QTest::newRow("double slash") << QStringLiteral("/home//samehome");
        QTest::newRow("dot") << QStringLiteral("/home/./samehome");
    }

    void homeWrittenDifferently()
    {
        QFETCH(QString, home);
        QVERIFY(createAccount(QStringLiteral("samehome"), {QStringLiteral("--comment"), QStringLiteral(",,,")}));
        const QMap<QString, QByteArray> before = accountFiles();
        QVariantMap args = unchangedArguments(QStringLiteral("samehome"));
        args.insert(ActionKey::home, home);
        args.insert(ActionKey::moveHome, true);
        const KAuth::ActionReply reply = m_helper.change(args);
        QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
        QCOMPARE(accountFiles(), before);
    }

    // Without /var/log/faillog there are no counters and no limit: access
    // still reads, a change that stores no limit goes through, and one that
    // would store a limit is refused before anything changes.
    void missingFailLogDatabase_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no limit to store") << 0 << true;
        QTest::newRow("a limit to store") << 5 << false;
    }

    void missingFailLogDatabase()
    {
        QFETCH(int, limit);
        QFETCH(bool, accepted);
        QVERIFY(createAccount(QStringLiteral("victim"), {QStringLiteral("--comment"), QStringLiteral(",,,")}));
        QVERIFY(QFile::rename(QStringLiteral("/var/log/faillog"), QStringLiteral("/var/log/faillog.away")));

        const KAuth::ActionReply read = m_helper.access({{ActionKey::user, QStringLiteral("victim")}, {ActionKey::lcmessages, QStringLiteral("C")}});
        const QMap<QString, QByteArray> before = accountFiles();
        QVariantMap args = unchangedArguments(QStringLiteral("victim"));
        args.insert(ActionKey::maxFailLog, limit);
        args.insert(ActionKey::shell, QStringLiteral("/bin/bash"));
        const KAuth::ActionReply changed = m_helper.change(args);
        QVariantMap addArgs = newAccountArguments(QStringLiteral("other"));
        addArgs.insert(ActionKey::maxFailLog, limit);
        const KAuth::ActionReply added = m_helper.add(addArgs);
        const bool addCreated = !entry(QStringLiteral("passwd"), QStringLiteral("other")).isEmpty();
        const bool databaseStillMissing = !QFileInfo::exists(QStringLiteral("/var/log/faillog"));
        QFile::remove(QStringLiteral("/var/log/faillog"));
        QVERIFY(QFile::rename(QStringLiteral("/var/log/faillog.away"), QStringLiteral("/var/log/faillog")));

        QVERIFY2(read.succeeded(), qPrintable(read.errorDescription()));
        QVERIFY(!read.data().contains(ActionKey::maxFailLog));
        QCOMPARE(changed.succeeded(), accepted);
        // An add refused for the limit creates no account either.
        QCOMPARE(added.succeeded(), accepted);
        QCOMPARE(addCreated, accepted);
        QVERIFY(databaseStillMissing);
        if (accepted) {
            QCOMPARE(passwdField(QStringLiteral("victim"), 6), QStringLiteral("/bin/bash"));
        } else {
            QVERIFY2(changed.errorDescription().contains(QLatin1String("/var/log/faillog")), qPrintable(changed.errorDescription()));
            QCOMPARE(accountFiles(), before);
        }
    }

    // A new account's name is judged by whole characters, and a name of
    // digits only (read as a UID by chown and find) is refused.
    void newAccountNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("digits only") << QStringLiteral("12345");
        QTest::newRow("root with an invisible tag") << QString(QStringLiteral("root") + QString::fromUcs4(U"\U000E0041"));
        QTest::newRow("private use outside the basic plane") << QString(QStringLiteral("ann") + QString::fromUcs4(U"\U000F0001"));
        QTest::newRow("unassigned") << QStringLiteral("ann\u0378");
        QTest::newRow("33 bytes") << QString(33, QLatin1Char('n'));
    }

    void newAccountNames()
    {
        QFETCH(QString, name);
        const QMap<QString, QByteArray> before = accountFiles();
        const KAuth::ActionReply reply = m_helper.add(newAccountArguments(name));
        QVERIFY(reply.failed());
        QCOMPARE(reply.errorDescription(), QStringLiteral("\"%1\" is not a valid account name.").arg(name));
        QCOMPARE(accountFiles(), before);
    }
};

QTEST_GUILESS_MAIN(HomeSafetyTest)
#include "homesafetytest.moc"
