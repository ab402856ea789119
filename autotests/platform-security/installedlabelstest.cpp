// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The installed label tool and the library on their real state locations,
    inside the sandbox: root changes labels, an ordinary account cannot.
*/

#include "qorsecurity.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// Runs inside the sandbox against the installed /usr/sbin/qorl-user and the library's real files
// under /var/lib/qor-standin and /etc/qor-standin.conf. The tool writes labels either directly
// from this process or, through SANDBOX_RUN_AS, as the plain account, and the library reads them
// back.
class InstalledLabelsTest : public QObject
{
    Q_OBJECT

private:
    // Returns -1 after a 10 second timeout or an abnormal end, so callers that compare with 0 or
    // test for a positive code count both as failure.
    static int run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("ACCOUNTS_SANDBOX"));
        // QOR_STANDIN_ROOT must be unset so that the library uses its real locations.
        QVERIFY(!qEnvironmentVariableIsSet("QOR_STANDIN_ROOT"));
        QVERIFY(QFile::exists(QStringLiteral("/usr/sbin/qorl-user")));
    }

    void toolWritesWhatTheLibraryReads()
    {
        const QString admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
        // -i sets integrity 3, -l the level range 1:2 and -c the category range 0x1:0x3 for the
        // admin account.
        QCOMPARE(run(QStringLiteral("/usr/sbin/qorl-user"),
                     {QStringLiteral("-i"),
                      QStringLiteral("3"),
                      QStringLiteral("-l"),
                      QStringLiteral("1:2"),
                      QStringLiteral("-c"),
                      QStringLiteral("0x1:0x3"),
                      admin}),
                 0);
        MACDB *mac = openmacdb_r();
        QVERIFY(mac);
        macent *label = getmacnam_r(mac, admin.toLocal8Bit().constData());
        QVERIFY(label);
        QCOMPARE(int(label->mac_min_level), 1);
        QCOMPARE(int(label->mac_max_level), 2);
        QCOMPARE(label->mac_max_categories, 0x3ULL);
        closemacdb_r(mac);
        MICDB *mic = openmicdb_r();
        QVERIFY(mic);
        QVERIFY(getmicnam_r(mic, admin.toLocal8Bit().constData()));
        QCOMPARE(getmicnam_r(mic, admin.toLocal8Bit().constData())->mic_level, 3U);
        closemicdb_r(mic);
        QVERIFY(QFile::exists(QStringLiteral("/var/lib/qor-standin/macdb")));
    }

    void ordinaryAccountCannotWrite()
    {
        const QString plain = qEnvironmentVariable("SANDBOX_PLAIN_USER");
        // This run gives the plain account an entry first, so micdb exists and its bytes can serve
        // as the baseline.
        QCOMPARE(run(QStringLiteral("/usr/sbin/qorl-user"), {QStringLiteral("-i"), QStringLiteral("1"), plain}), 0);
        QFile db(QStringLiteral("/var/lib/qor-standin/micdb"));
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray before = db.readAll();
        db.close();

        const int exitCode =
            run(qEnvironmentVariable("SANDBOX_RUN_AS"), {plain, QStringLiteral("/usr/sbin/qorl-user"), QStringLiteral("-i"), QStringLiteral("9"), plain});
        // A positive exit code and identical bytes show that the refused write left the database
        // as it was.
        QVERIFY(exitCode > 0);
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.readAll(), before);
    }

    void modesFromTheSystemConfiguration()
    {
        QFile config(QStringLiteral("/etc/qor-standin.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate drops earlier content; SpecialEdition is not set, so it keeps its default of 1.
        config.write("[Modes]\nMacEnabled=0\nMaxIntegrityLevel=0\n");
        config.close();
        QCOMPARE(tovral_mac_enabled(), 0);
        QCOMPARE(qor_get_max_ilev(), 0U);
        QCOMPARE(morvel_info_is_special_edition(), 1);
    }
};

QTEST_GUILESS_MAIN(InstalledLabelsTest)
#include "installedlabelstest.moc"
