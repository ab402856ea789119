// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The label databases as the root helper meets them: a damaged file is
    reported instead of read as other values, and a folder or file that
    somebody else could have written is not used at all. Each case checks
    that nothing was written.
*/

#include "actionkeys.h"
#include "sandboxfixture.h"
#include "usershelper.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace SandboxFixture;

namespace
{
// Folder of the three databases capdb, macdb and micdb; init deletes and recreates it before every
// test function and every data row, so no file, mode or link from one row is seen by the next.
const QString stateDir = QStringLiteral("/var/lib/qor-standin");
// Created once by initTestCase with useradd and kept for the whole run; every database line
// written here is keyed by this name, and labelChange looks up its uid.
const QString account = QStringLiteral("labelled");

QVariantMap accessArguments()
{
    // The "C" message locale keeps the helper's error texts in English, which the checks for
    // "damaged" and "not used" rely on.
    return {{ActionKey::user, account}, {ActionKey::lcmessages, QStringLiteral("C")}};
}

QVariantMap labelChange()
{
    // Sets every kind of label value at once, so a change touches all three databases; getpwnam
    // needs the account from initTestCase. writtenDatabaseReadsBack expects maxCategory 3 and
    // linuxCapabilities 0x3000 back exactly as given here.
    return {{ActionKey::user, account},
            {ActionKey::uid, uint(getpwnam("labelled")->pw_uid)},
            {ActionKey::minLevel, QVariant::fromValue<uchar>(1)},
            {ActionKey::maxLevel, QVariant::fromValue<uchar>(2)},
            {ActionKey::minCategory, qulonglong(1)},
            {ActionKey::maxCategory, qulonglong(3)},
            {ActionKey::linuxCapabilities, qulonglong(0x3000)},
            {ActionKey::tovralCapabilities, 5u},
            {ActionKey::lcmessages, QStringLiteral("C")}};
}

QMap<QString, QByteArray> databases()
{
    // Bytes of all three files keyed by name, taken before and after the helper runs; equal maps
    // mean the helper wrote nothing.
    QMap<QString, QByteArray> files;
    for (const char *name : {"capdb", "macdb", "micdb"}) {
        files.insert(QLatin1String(name), readAll(stateDir + QLatin1Char('/') + QLatin1String(name)));
    }
    return files;
}
}

class LabelDatabaseTest : public QObject
{
    Q_OBJECT

private:
    // One helper object serves every test function; access and change are called on it directly,
    // in this process.
    UsersHelper m_helper;

private Q_SLOTS:
    void initTestCase()
    {
        // The test edits /var/lib and creates an account, so it stops at once outside the sandbox
        // or without root.
        QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1") && getuid() == 0, "runs only as root inside scripts/sandbox.sh");
        writeStandinModes(true, true, 63);
        run(QStringLiteral("/usr/sbin/useradd"), {account});
    }

    void init()
    {
        QDir(stateDir).removeRecursively();
        QVERIFY(QDir().mkpath(stateDir));
        // The explicit mode and owner undo the folder changes of untrustedDatabase and do not
        // depend on the umask: a folder owned by root and writable only by it is the state every
        // other row expects the helper to accept.
        QCOMPARE(chmod(QFile::encodeName(stateDir).constData(), 0755), 0);
        QCOMPARE(chown(QFile::encodeName(stateDir).constData(), 0, 0), 0);
    }

    // Only the lines the writer writes: anything else, however close, makes
    // the database damaged for the reader and the writer alike.
    void damagedDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");

        // Each row breaks one point of the well-formed line
        // "labelled:1:0000000000000001:2:0000000000000003\n"; here the second mask has 11 hex
        // digits instead of 16.
        QTest::newRow("category mask cut short") << QStringLiteral("macdb") << QByteArray("labelled:1:0000030000000000:2:00000300000\n");
        QTest::newRow("last line without its line break") << QStringLiteral("macdb") << QByteArray("labelled:1:0000000000000001:2:0000000000000003");
        QTest::newRow("upper-case mask") << QStringLiteral("macdb") << QByteArray("labelled:1:000000000000000A:2:000000000000000F\n");
        QTest::newRow("level with a leading zero") << QStringLiteral("macdb") << QByteArray("labelled:01:0000000000000001:2:0000000000000003\n");
        // The line for "labelled" itself is well-formed; only the other account's first mask is
        // short, so a damaged line anywhere in the file makes the read of this account fail too.
        QTest::newRow("another account's line damaged") << QStringLiteral("macdb")
                                                         << QByteArray("other:1:00000000:2:0000000000000003\nlabelled:1:0000000000000001:2:0000000000000003\n");
        // capdb holds two masks per account; the second here has 11 digits, against the 16 of the
        // well-formed capdb line in untrustedDatabase.
        QTest::newRow("capability mask cut short") << QStringLiteral("capdb") << QByteArray("labelled:0000000000000005:00000000003\n");
        QTest::newRow("integrity level not a number") << QStringLiteral("micdb") << QByteArray("labelled:5x\n");
    }

    void damagedDatabase()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        // Only the damaged file exists; the other two databases are absent in these rows.
        writeFile(stateDir + QLatin1Char('/') + file, content);
        // Taken after the damaged file is written, so the final comparison shows whether the
        // helper touched the databases at all.
        const QMap<QString, QByteArray> before = databases();

        const KAuth::ActionReply read = m_helper.access(accessArguments());
        // The read must fail rather than return values parsed from the damaged text, and its error
        // must name the damage.
        QVERIFY(read.failed());
        QVERIFY2(read.errorDescription().contains(QLatin1String("damaged")), qPrintable(read.errorDescription()));
        // The change must refuse too instead of replacing the damaged file with a fresh one, which
        // the final byte comparison confirms.
        const KAuth::ActionReply changed = m_helper.change(labelChange());
        QVERIFY(changed.failed());
        QCOMPARE(databases(), before);
    }

    // Files the helper wrote itself, and the same after a change, read back.
    void writtenDatabaseReadsBack()
    {
        // The folder is empty after init, so the change creates the databases itself before the
        // read parses them back.
        const KAuth::ActionReply changed = m_helper.change(labelChange());
        QVERIFY2(changed.succeeded(), qPrintable(changed.errorDescription()));
        const KAuth::ActionReply read = m_helper.access(accessArguments());
        QVERIFY2(read.succeeded(), qPrintable(read.errorDescription()));
        // The 3 and the 0x3000 are exactly what labelChange sent; a mismatch would mean writer and
        // reader disagree on the format.
        QCOMPARE(read.data().value(ActionKey::maxCategory).toULongLong(), 3ULL);
        QCOMPARE(read.data().value(ActionKey::linuxCapabilities).toULongLong(), 0x3000ULL);
    }

    // A folder or file somebody other than root could have written, or a
    // link, is not used: not for reading and not for writing.
    void untrustedDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder owned by a user") << QStringLiteral("folder owner");
        QTest::newRow("folder writable by all") << QStringLiteral("folder mode");
        QTest::newRow("database writable by all") << QStringLiteral("file mode");
        QTest::newRow("database owned by a user") << QStringLiteral("file owner");
        QTest::newRow("database a link") << QStringLiteral("file link");
        QTest::newRow("lock file a link to /etc/nologin") << QStringLiteral("lock link");
    }

    void untrustedDatabase()
    {
        QFETCH(QString, kind);
        const QByteArray capdb = QFile::encodeName(stateDir + QStringLiteral("/capdb"));
        // The content is well-formed, so a refusal in any row comes from ownership, mode or a link
        // and never from parsing.
        writeFile(stateDir + QStringLiteral("/capdb"), "labelled:0000000000000005:0000000000003000\n");
        const struct passwd *user = getpwnam("labelled");
        QVERIFY(user);
        if (kind == QLatin1String("folder owner")) {
            QCOMPARE(chown(QFile::encodeName(stateDir).constData(), user->pw_uid, user->pw_gid), 0);
        } else if (kind == QLatin1String("folder mode")) {
            QCOMPARE(chmod(QFile::encodeName(stateDir).constData(), 0777), 0);
        } else if (kind == QLatin1String("file mode")) {
            QCOMPARE(chmod(capdb.constData(), 0666), 0);
        } else if (kind == QLatin1String("file owner")) {
            QCOMPARE(chown(capdb.constData(), user->pw_uid, user->pw_gid), 0);
        } else if (kind == QLatin1String("file link")) {
            // The target holds values other than capdb's own; the read must still fail and return
            // no linuxCapabilities, so nothing is read through the link.
            writeFile(QStringLiteral("/tmp/capdb-elsewhere"), "labelled:00000000ffffffff:ffffffffffffffff\n");
            QFile::remove(QFile::decodeName(capdb));
            QVERIFY(QFile::link(QStringLiteral("/tmp/capdb-elsewhere"), QFile::decodeName(capdb)));
        } else if (kind == QLatin1String("lock link")) {
            // Removing /etc/nologin first makes its presence after the calls proof that a file was
            // created through the planted lock link.
            QFile::remove(QStringLiteral("/etc/nologin"));
            QVERIFY(QFile::link(QStringLiteral("/etc/nologin"), stateDir + QStringLiteral("/capdb.lock")));
        }
        // Taken after the setup, so only changes the helper makes count.
        const QMap<QString, QByteArray> before = databases();

        const KAuth::ActionReply read = m_helper.access(accessArguments());
        const KAuth::ActionReply changed = m_helper.change(labelChange());
        const QMap<QString, QByteArray> after = databases();
        // Checked after both calls, so neither may have created the link's target.
        const bool nologinMade = QFileInfo::exists(QStringLiteral("/etc/nologin"));

        QVERIFY(!nologinMade);
        QCOMPARE(after, before);
        QVERIFY(changed.failed());
        if (kind == QLatin1String("lock link")) {
            // Only writing takes the lock.
            QVERIFY2(read.succeeded(), qPrintable(read.errorDescription()));
        } else {
            QVERIFY(read.failed());
            QVERIFY2(read.errorDescription().contains(QLatin1String("not used")), qPrintable(read.errorDescription()));
            // A refused read returns no capability value at all.
            QVERIFY(!read.data().contains(ActionKey::linuxCapabilities));
        }
    }
};

QTEST_GUILESS_MAIN(LabelDatabaseTest)
#include "labeldatabasetest.moc"
