// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The security-label services stand-in: configuration queries, label texts,
    the three databases and the label tool, all on a private state root.
*/

#include "qorstandin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>

// Tests the label library from qorstandin.h and the tool at QORL_USER_PATH on a private root.
// initTestCase points QOR_STANDIN_ROOT at a temporary folder, and init removes the config file and
// the state folder before every test, so each test starts from default modes and empty databases.
// Configuration tests write etc/qor-standin.conf and call the queries directly. Database tests
// open, read, write and close CAPDB, MACDB and MICDB handles and compare the raw files through
// dbFile. Tool tests start the tool as a child process, which inherits QOR_STANDIN_ROOT from this
// process's environment.
class QorStandinTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_stateDir;

    void writeConfig(const QByteArray &content)
    {
        // etc may not exist yet, since only the file inside it is removed between tests.
        QDir(m_root.path()).mkpath(QStringLiteral("etc"));
        QFile file(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray dbFile(const char *name) const
    {
        QFile file(m_stateDir + QLatin1Char('/') + QLatin1String(name));
        // A missing file reads as empty, so before-and-after comparisons also work when no
        // database exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int runTool(const QStringList &arguments, QByteArray *errors = nullptr)
    {
        QProcess tool;
        tool.start(QStringLiteral(QORL_USER_PATH), arguments);
        // Returns -1 for a 10 second timeout or an abnormal end; standard error is collected only
        // after a normal end.
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        if (errors) {
            *errors = tool.readAllStandardError();
        }
        return tool.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set before any library call and before any tool starts, so every query and child process
        // uses this root.
        qputenv("QOR_STANDIN_ROOT", m_root.path().toLocal8Bit());
        m_stateDir = m_root.filePath(QStringLiteral("var/lib/qor-standin"));
    }

    void init()
    {
        QFile::remove(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
        QDir(m_stateDir).removeRecursively();
        // Also removes a plain file left at the state path by unusableStateFolder, which the
        // folder removal above leaves in place.
        QFile::remove(m_stateDir);
    }

    void modes_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QVector<int>>("expected"); // special, mac, tovral, strict, max ilev

        // With no file, every mode takes its default: special edition, MAC and tovral on, strict
        // mode 0 and highest integrity level 63.
        QTest::newRow("no file") << QByteArray() << QVector<int>{1, 1, 1, 0, 63};
        QTest::newRow("other group only") << QByteArray("[Levels]\n0=Low\n") << QVector<int>{1, 1, 1, 0, 63};
        QTest::newRow("all off") << QByteArray("[Modes]\nSpecialEdition=0\nMacEnabled=0\nTovralEnabled=0\nStrictMode=2\nMaxIntegrityLevel=0\n")
                                 << QVector<int>{0, 0, 0, 2, 0};
        QTest::newRow("one key, others default") << QByteArray("[Modes]\nMacEnabled=0\n") << QVector<int>{1, 0, 1, 0, 63};
        // Blanks around keys and values are trimmed, lines starting with # or ; are comments and a
        // trailing carriage return is tolerated, so the commented StrictMode stays 0.
        QTest::newRow("blanks and comments") << QByteArray("# modes\n[Modes]\n  TovralEnabled = 0 \n; StrictMode=1\nMaxIntegrityLevel=7\r\n")
                                             << QVector<int>{1, 1, 0, 0, 7};
        // MacEnabled under another group is ignored, while a negative StrictMode is taken as
        // given.
        QTest::newRow("keys of another group ignored") << QByteArray("[Other]\nMacEnabled=0\n[Modes]\nStrictMode=-1\n") << QVector<int>{1, 1, 1, -1, 63};
        // Each unparsable key falls back to its own default: yes and 2 for on/off keys, x for a
        // number and -1 for the unsigned level.
        QTest::newRow("unparsable values give defaults")
            << QByteArray("[Modes]\nSpecialEdition=yes\nMacEnabled=2\nStrictMode=x\nMaxIntegrityLevel=-1\n") << QVector<int>{1, 1, 1, 0, 63};
        // 4294967296 is one more than the largest 32-bit unsigned value; it is not accepted, so 63
        // stays.
        QTest::newRow("integrity level overflow") << QByteArray("[Modes]\nMaxIntegrityLevel=4294967296\n") << QVector<int>{1, 1, 1, 0, 63};
    }

    void modes()
    {
        QFETCH(QByteArray, config);
        QFETCH(QVector<int>, expected);
        if (!config.isNull()) {
            writeConfig(config);
        }
        const QVector<int> actual{morvel_info_is_special_edition(), tovral_mac_enabled(), tovral_enabled(), tovral_strict_mode(), int(qor_get_max_ilev())};
        QCOMPARE(actual, expected);
    }

    // Two writes in one test show that the file is read again on every query rather than once.
    void modesFollowTheFile()
    {
        writeConfig("[Modes]\nMacEnabled=0\n");
        QCOMPARE(tovral_mac_enabled(), 0);
        writeConfig("[Modes]\nMacEnabled=1\n");
        QCOMPARE(tovral_mac_enabled(), 1);
    }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<char>("kind"); // l(evel), c(ategories), i(ntegrity)
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("expected"); // null: no text

        const QByteArray none;
        // custom raises the highest integrity level to 5 and names levels 0 and 2, category bits 0
        // and 5, and integrity level 5.
        const QByteArray custom("[Modes]\nMaxIntegrityLevel=5\n[Levels]\n0=Open\n2=Closed\n[Categories]\n0=Alpha\n5=Beta\n[IntegrityLevels]\n5=Top\n");
        QTest::newRow("default level 0") << none << 'l' << 0ULL << 0 << QByteArray("Unclassified");
        QTest::newRow("default level 3") << none << 'l' << 3ULL << 0 << QByteArray("Secret");
        // The default levels stop at 3, so 4 gives no text.
        QTest::newRow("default level 4 does not exist") << none << 'l' << 4ULL << 0 << QByteArray();
        QTest::newRow("named level") << custom << 'l' << 2ULL << 0 << QByteArray("Closed");
        // Unnamed levels below the highest named one get a generated Level n text; level 3, above
        // the highest named level 2, gives none.
        QTest::newRow("level between named ones") << custom << 'l' << 1ULL << 0 << QByteArray("Level 1");
        QTest::newRow("level above the named ones") << custom << 'l' << 3ULL << 0 << QByteArray();
        QTest::newRow("non-zero flags") << none << 'l' << 0ULL << 1 << QByteArray();
        QTest::newRow("no categories") << none << 'c' << 0ULL << 0 << QByteArray();
        // 0x5 sets bits 0 and 2, which give the first and third default category names joined by a
        // comma and a space.
        QTest::newRow("default categories") << none << 'c' << 0x5ULL << 0 << QByteArray("Personnel, Research");
        QTest::newRow("all default categories") << none << 'c' << 0xffULL << 0
                                                << QByteArray("Personnel, Finance, Research, Legal, Operations, Logistics, Audit, Archive");
        // 0x21 sets bits 0 and 5, named Alpha and Beta in custom.
        QTest::newRow("named categories") << custom << 'c' << 0x21ULL << 0 << QByteArray("Alpha, Beta");
        // Bit 63 has no name in custom, but it still appears as Category 63 instead of being
        // dropped.
        QTest::newRow("unconfigured bits still shown") << custom << 'c' << (0x1ULL | 1ULL << 63) << 0 << QByteArray("Alpha, Category 63");
        QTest::newRow("default integrity 63") << none << 'i' << 63ULL << 0 << QByteArray("63");
        // 64 is above the default highest integrity level of 63, so there is no text.
        QTest::newRow("default integrity 64 does not exist") << none << 'i' << 64ULL << 0 << QByteArray();
        QTest::newRow("named integrity level") << custom << 'i' << 5ULL << 0 << QByteArray("Top");
        // Level 4 is within custom's highest level of 5 but unnamed, so its number is shown.
        QTest::newRow("unnamed integrity level") << custom << 'i' << 4ULL << 0 << QByteArray("4");
    }

    void texts()
    {
        QFETCH(QByteArray, config);
        QFETCH(char, kind);
        QFETCH(qulonglong, value);
        QFETCH(int, flags);
        QFETCH(QByteArray, expected);
        if (!config.isNull()) {
            writeConfig(config);
        }
        // The value is narrowed to each function's parameter type: unsigned char for levels and
        // unsigned int for integrity.
        char *text = kind == 'l' ? qor_lev_get_text(static_cast<unsigned char>(value), flags)
            : kind == 'c'        ? qor_cat_get_text(value, flags)
                                 : qor_ilev_get_text(static_cast<unsigned int>(value), flags);
        const QByteArray actual = text ? QByteArray(text) : QByteArray();
        // The text is released with std::free, which does nothing for a null result.
        std::free(text);
        // QCOMPARE treats a null and an empty QByteArray as equal, so nullness is compared on its
        // own first.
        QCOMPARE(actual.isNull(), expected.isNull());
        QCOMPARE(actual, expected);
    }

    void privilegeNames()
    {
        QSet<QByteArray> names;
        for (int n = 0; n < 21; ++n) {
            // Each of the first 21 entries must be a non-empty string; the set then shows that
            // they are all distinct.
            QVERIFY2(_mcap_names[n] && *_mcap_names[n], QByteArray::number(n).constData());
            names.insert(_mcap_names[n]);
        }
        QCOMPARE(names.size(), 21);
        QCOMPARE(_mcap_names[21], nullptr);
    }

    void capabilityRoundTrip()
    {
        // No state folder yet: an empty database, created on the first write.
        CAPDB *db = opencapdb_r();
        QVERIFY(db);
        QCOMPARE(getcapnam_r(db, "alice"), nullptr);

        QByteArray alice("alice"), bob("bob");
        // The fields are, in order, name, cap_tovral and cap_linux. The name points into alice's
        // buffer, which lives until the end of the test.
        capent entry{alice.data(), 0xffffffffULL, 0x3000ULL};
        QCOMPARE(putcapent_r(db, &entry), 0);
        entry = capent{bob.data(), 0x1ULL, ~0ULL};
        QCOMPARE(putcapent_r(db, &entry), 0);
        capent *first = getcapnam_r(db, "alice");
        QVERIFY(first);
        QCOMPARE(first->cap_tovral, 0xffffffffULL);
        // Replacing one account keeps the other, and an entry handed out
        // earlier stays readable.
        entry = capent{alice.data(), 0x2ULL, 0x0ULL};
        QCOMPARE(putcapent_r(db, &entry), 0);
        QCOMPARE(QByteArray(first->cap_name), alice);
        closecapdb_r(db);

        // Reopening reads only what reached the file, which shows that both accounts were stored.
        db = opencapdb_r();
        QVERIFY(db);
        capent *a = getcapnam_r(db, "alice");
        capent *b = getcapnam_r(db, "bob");
        QVERIFY(a && b);
        QCOMPARE(QByteArray(a->cap_name), alice);
        QCOMPARE(a->cap_tovral, 0x2ULL);
        QCOMPARE(a->cap_linux, 0x0ULL);
        QCOMPARE(b->cap_tovral, 0x1ULL);
        QCOMPARE(b->cap_linux, ~0ULL);
        // Two lines for two accounts: replacing alice rewrote her line rather than adding one.
        QCOMPARE(dbFile("capdb").count('\n'), 2);
        closecapdb_r(db);
    }

    void badNamesRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("colon") << QByteArray("a:b");
        QTest::newRow("line break") << QByteArray("a\nb");
        QTest::newRow("null") << QByteArray();
    }

    void badNamesRefused()
    {
        QFETCH(QByteArray, name);
        CAPDB *db = opencapdb_r();
        QVERIFY(db);
        QByteArray keep("keep");
        capent entry{keep.data(), 1, 1};
        // A valid entry is written first, so the file exists and gives a baseline that the refused
        // write must not change.
        QCOMPARE(putcapent_r(db, &entry), 0);
        const QByteArray before = dbFile("capdb");

        entry.cap_name = name.isNull() ? nullptr : name.data();
        // errno is cleared so that EINVAL can only come from this call.
        errno = 0;
        QCOMPARE(putcapent_r(db, &entry), -1);
        QCOMPARE(errno, EINVAL);
        QCOMPARE(getcapnam_r(db, entry.cap_name), nullptr);
        QCOMPARE(dbFile("capdb"), before);
        closecapdb_r(db);
    }

    void unusableStateFolder()
    {
        // A file where the folder should be: opening cannot read, and a
        // handle opened before cannot write.
        CAPDB *early = opencapdb_r();
        QVERIFY(early);
        // Creates var/lib under the root, then a plain file where the qor-standin folder belongs.
        QVERIFY(QDir().mkpath(QFileInfo(m_stateDir).path()));
        QFile blocker(m_stateDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        errno = 0;
        QCOMPARE(opencapdb_r(), nullptr);
        QCOMPARE(errno, ENOTDIR);
        QCOMPARE(openmacdb_r(), nullptr);
        QCOMPARE(openmicdb_r(), nullptr);

        QByteArray name("alice");
        capent entry{name.data(), 1, 1};
        errno = 0;
        // The handle opened earlier still fails with ENOTDIR, so the state folder is checked again
        // when writing.
        QCOMPARE(putcapent_r(early, &entry), -1);
        QCOMPARE(errno, ENOTDIR);
        closecapdb_r(early);
    }

    // Only what the writer writes is read: a foreign line makes the whole
    // database damaged, for readers and writers, and it stays as it was.
    void foreignLinesRefused()
    {
        QVERIFY(QDir().mkpath(m_stateDir));
        QFile file(m_stateDir + QStringLiteral("/capdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second line has the layout name, colon, 16 hex digits, colon, 16 hex digits, yet the
        // first line alone makes the file refused.
        const QByteArray content("garbage line\nalice:0000000000000001:0000000000000002\n");
        file.write(content);
        file.close();

        errno = 0;
        QCOMPARE(opencapdb_r(), nullptr);
        QCOMPARE(errno, EBADMSG);
        QCOMPARE(dbFile("capdb"), content);
    }

    void labelsThroughTool()
    {
        // Root gets integrity 7, levels 1 to 3 and categories 0x1 to 0x1f; daemon then gets only a
        // level range.
        QCOMPARE(runTool({QStringLiteral("-i"),
                          QStringLiteral("7"),
                          QStringLiteral("-l"),
                          QStringLiteral("1:3"),
                          QStringLiteral("-c"),
                          QStringLiteral("0x1:0x1f"),
                          QStringLiteral("root")}),
                 0);
        QCOMPARE(runTool({QStringLiteral("-l"), QStringLiteral("0:2"), QStringLiteral("daemon")}), 0);
        // A partial change keeps the rest of the stored label.
        QCOMPARE(runTool({QStringLiteral("-c"), QStringLiteral("0x0:0x3"), QStringLiteral("root")}), 0);

        MACDB *mac = openmacdb_r();
        QVERIFY(mac);
        macent *root = getmacnam_r(mac, "root");
        macent *daemon = getmacnam_r(mac, "daemon");
        QVERIFY(root && daemon);
        QCOMPARE(QByteArray(root->mac_name), QByteArray("root"));
        QCOMPARE(int(root->mac_min_level), 1);
        QCOMPARE(int(root->mac_max_level), 3);
        // After -c 0x0:0x3 the categories change, while the levels 1:3 from the first run remain.
        QCOMPARE(root->mac_min_categories, 0x0ULL);
        QCOMPARE(root->mac_max_categories, 0x3ULL);
        QCOMPARE(int(daemon->mac_min_level), 0);
        QCOMPARE(int(daemon->mac_max_level), 2);
        QCOMPARE(daemon->mac_max_categories, 0x0ULL);
        closemacdb_r(mac);

        MICDB *mic = openmicdb_r();
        QVERIFY(mic);
        QVERIFY(getmicnam_r(mic, "root"));
        QCOMPARE(getmicnam_r(mic, "root")->mic_level, 7U);
        // No -i was given for daemon, so it has no integrity entry at all.
        QCOMPARE(getmicnam_r(mic, "daemon"), nullptr);
        closemicdb_r(mic);
    }

    void concurrentWritersLoseNothing()
    {
        QStringList accounts;
        // Real account names are needed because the tool refuses unknown accounts; up to 12 are
        // taken, and at least 4 are required.
        setpwent();
        while (passwd *pw = getpwent()) {
            if (accounts.size() < 12) {
                accounts << QString::fromLocal8Bit(pw->pw_name);
            }
        }
        endpwent();
        QVERIFY(accounts.size() >= 4);
        std::vector<std::unique_ptr<QProcess>> tools;
        for (int i = 0; i < accounts.size(); ++i) {
            tools.emplace_back(new QProcess);
            // All the tools start before any is awaited, so they write micdb at the same time.
            // Account i gets integrity i, at most 11, which is within the default highest level of
            // 63.
            tools.back()->start(QStringLiteral(QORL_USER_PATH), {QStringLiteral("-i"), QString::number(i), accounts[i]});
        }
        for (auto &tool : tools) {
            QVERIFY(tool->waitForFinished(10000));
            QCOMPARE(tool->exitCode(), 0);
        }
        MICDB *mic = openmicdb_r();
        QVERIFY(mic);
        for (int i = 0; i < accounts.size(); ++i) {
            micent *entry = getmicnam_r(mic, accounts[i].toLocal8Bit().constData());
            QVERIFY2(entry, qPrintable(accounts[i]));
            // Every account holding its own level shows that no writer replaced another's change.
            QCOMPARE(entry->mic_level, uint(i));
        }
        closemicdb_r(mic);
    }

    void toolRejects_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("arguments");

        const QString root = QStringLiteral("root");
        QTest::newRow("unknown option") << QByteArray() << QStringList{QStringLiteral("-x"), root};
        QTest::newRow("option without value") << QByteArray() << QStringList{root, QStringLiteral("-i")};
        QTest::newRow("integrity not a number") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("abc"), root};
        QTest::newRow("negative integrity") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("-5"), root};
        QTest::newRow("integrity above highest") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("64"), root};
        // With MaxIntegrityLevel 0, even level 1 is refused.
        QTest::newRow("integrity not in use") << QByteArray("[Modes]\nMaxIntegrityLevel=0\n") << QStringList{QStringLiteral("-i"), QStringLiteral("1"), root};
        QTest::newRow("level without range") << QByteArray() << QStringList{QStringLiteral("-l"), QStringLiteral("1"), root};
        QTest::newRow("level range of three") << QByteArray() << QStringList{QStringLiteral("-l"), QStringLiteral("1:2:3"), root};
        QTest::newRow("minimum above maximum") << QByteArray() << QStringList{QStringLiteral("-l"), QStringLiteral("3:1"), root};
        QTest::newRow("level above highest") << QByteArray() << QStringList{QStringLiteral("-l"), QStringLiteral("0:4"), root};
        QTest::newRow("level above 255") << QByteArray() << QStringList{QStringLiteral("-l"), QStringLiteral("0:256"), root};
        QTest::newRow("category not hex") << QByteArray() << QStringList{QStringLiteral("-c"), QStringLiteral("0xg:0x1"), root};
        // 0x100 is bit 8, past the eight default categories at bits 0 to 7.
        QTest::newRow("category unconfigured") << QByteArray() << QStringList{QStringLiteral("-c"), QStringLiteral("0x1:0x100"), root};
        // The minimum must lie within the maximum: 0x3 has bit 1, which 0x1 lacks.
        QTest::newRow("minimum categories outside maximum") << QByteArray() << QStringList{QStringLiteral("-c"), QStringLiteral("0x3:0x1"), root};
        QTest::newRow("option twice") << QByteArray()
                                      << QStringList{QStringLiteral("-i"), QStringLiteral("1"), QStringLiteral("-i"), QStringLiteral("2"), root};
        QTest::newRow("no name") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("1")};
        QTest::newRow("two names") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("1"), root, QStringLiteral("daemon")};
        QTest::newRow("name with colon") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("1"), QStringLiteral("ro:ot")};
        QTest::newRow("unknown account") << QByteArray() << QStringList{QStringLiteral("-i"), QStringLiteral("1"), QStringLiteral("no-such-account-here")};
        QTest::newRow("nothing to set") << QByteArray() << QStringList{root};
    }

    void toolRejects()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, arguments);
        if (!config.isNull()) {
            writeConfig(config);
        }
        // A valid write comes first, giving root integrity 0 and levels 0:1, so both files exist
        // as a baseline; integrity 0 is still allowed under the MaxIntegrityLevel=0 row.
        QCOMPARE(runTool({QStringLiteral("-i"), QStringLiteral("0"), QStringLiteral("-l"), QStringLiteral("0:1"), QStringLiteral("root")}), 0);
        const QByteArray mac = dbFile("macdb");
        const QByteArray mic = dbFile("micdb");

        QByteArray errors;
        const int exitCode = runTool(arguments, &errors);
        QVERIFY(exitCode > 0);
        // Every refusal reports on standard error, starting with the tool's name or a usage line.
        QVERIFY(errors.startsWith("qorl-user: ") || errors.startsWith("usage: "));
        QCOMPARE(dbFile("macdb"), mac);
        QCOMPARE(dbFile("micdb"), mic);
    }
};

QTEST_GUILESS_MAIN(QorStandinTest)
#include "qorstandintest.moc"
