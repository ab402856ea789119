// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The picture is opened with the caller's file-system identity: as root in
    the sandbox, read on behalf of the sandbox's accounts.
*/

#include "userpicturereader.h"

#include "sandboxfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QVector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using Outcome = UserPictureReader::Outcome;
// Lets Outcome serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(UserPictureReader::Outcome)

using namespace SandboxFixture;

namespace
{
// Set up once in initTestCase and shared by every row.
const QString work = QStringLiteral("/tmp/picture-reader");

uid_t uidOf(const QString &name)
{
    const struct passwd *entry = getpwnam(name.toLatin1().constData());
    // uid_t(-1) marks an unknown name; initTestCase checks both sandbox accounts against it.
    return entry ? entry->pw_uid : uid_t(-1);
}
}

class UserPictureReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void identityRestored();

private:
    // Names of two sandbox accounts from the environment: the admin joins the pictures group and
    // owns private.png, the plain account has neither.
    QString m_admin;
    QString m_plain;
};

void UserPictureReaderTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    m_admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
    m_plain = qEnvironmentVariable("SANDBOX_PLAIN_USER");
    QVERIFY(uidOf(m_admin) != uid_t(-1) && uidOf(m_plain) != uid_t(-1));

    QDir(work).removeRecursively();
    QVERIFY(QDir().mkpath(work));
    // 0755 lets every account enter work, so refusals come from the file itself or the closed
    // subfolder.
    QCOMPARE(chmod(QFile::encodeName(work).constData(), 0755), 0);
    writeFile(work + QStringLiteral("/face.png"), "face", 0644);
    // 1 MiB must read and 5 MiB be refused, so the size limit lies between the two.
    writeFile(work + QStringLiteral("/1mib.png"), QByteArray(1024 * 1024, 'p'), 0644);
    writeFile(work + QStringLiteral("/5mib.png"), QByteArray(5 * 1024 * 1024, 'p'), 0644);
    // A named pipe, not a regular file; the row expects it refused, not read.
    QCOMPARE(mkfifo(QFile::encodeName(work + QStringLiteral("/fifo")).constData(), 0666), 0);

    // Readable through a supplementary group only.
    run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("pictures")});
    // --append adds the group and keeps the admin's other supplementary groups.
    run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--append"), QStringLiteral("--groups"), QStringLiteral("pictures"), m_admin});
    writeFile(work + QStringLiteral("/group.png"), "group", 0640);
    // Group pictures with mode 0640: the admin can read it only if the reader applies the caller's
    // supplementary groups, not just the primary group.
    QCOMPARE(chown(QFile::encodeName(work + QStringLiteral("/group.png")).constData(), 0, getgrnam("pictures")->gr_gid), 0);

    // The admin's own file, private to them.
    writeFile(work + QStringLiteral("/private.png"), "private", 0600);
    // Owned by the admin with mode 0600, so among the callers only the admin and root may read it.
    QCOMPARE(chown(QFile::encodeName(work + QStringLiteral("/private.png")).constData(), uidOf(m_admin), 0), 0);

    // A file behind a folder only root may enter.
    QVERIFY(QDir().mkpath(work + QStringLiteral("/closed")));
    writeFile(work + QStringLiteral("/closed/hidden.png"), "hidden", 0644);
    // The file itself is 0644; only the folder's 0700 keeps other accounts out.
    QCOMPARE(chmod(QFile::encodeName(work + QStringLiteral("/closed")).constData(), 0700), 0);
}

void UserPictureReaderTest::read_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("bytes");

    const QString admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
    const QString plain = qEnvironmentVariable("SANDBOX_PLAIN_USER");
    QTest::newRow("readable picture") << admin << work + QStringLiteral("/face.png") << Outcome::Read << QByteArray("face");
    QTest::newRow("exactly 1 MiB") << admin << work + QStringLiteral("/1mib.png") << Outcome::Read << QByteArray(1024 * 1024, 'p');
    QTest::newRow("5 MiB") << admin << work + QStringLiteral("/5mib.png") << Outcome::Refused << QByteArray();
    QTest::newRow("shadow file") << admin << QStringLiteral("/etc/shadow") << Outcome::Refused << QByteArray();
    QTest::newRow("fifo") << admin << work + QStringLiteral("/fifo") << Outcome::Refused << QByteArray();
    QTest::newRow("device") << admin << QStringLiteral("/dev/zero") << Outcome::Refused << QByteArray();
    QTest::newRow("folder") << admin << work << Outcome::Refused << QByteArray();
    QTest::newRow("missing") << admin << work + QStringLiteral("/none.png") << Outcome::Missing << QByteArray();
    // An empty path counts as missing, not refused.
    QTest::newRow("empty path") << admin << QString() << Outcome::Missing << QByteArray();
    // Behind a closed folder, an existing and a missing file look the same.
    QTest::newRow("closed folder, existing") << admin << work + QStringLiteral("/closed/hidden.png") << Outcome::Refused << QByteArray();
    QTest::newRow("closed folder, missing") << admin << work + QStringLiteral("/closed/none.png") << Outcome::Refused << QByteArray();
    QTest::newRow("supplementary group") << admin << work + QStringLiteral("/group.png") << Outcome::Read << QByteArray("group");
    QTest::newRow("not in the group") << plain << work + QStringLiteral("/group.png") << Outcome::Refused << QByteArray();
    QTest::newRow("own private file") << admin << work + QStringLiteral("/private.png") << Outcome::Read << QByteArray("private");
    QTest::newRow("someone else's private file") << plain << work + QStringLiteral("/private.png") << Outcome::Refused << QByteArray();
    // Only file-system rights count: no capability of the helper (ptrace,
    // system administration) may open what the caller could not.
    QTest::newRow("memory map of a root process") << plain << QStringLiteral("/proc/1/maps") << Outcome::Refused << QByteArray();
    QTest::newRow("environment of a root process") << plain << QStringLiteral("/proc/1/environ") << Outcome::Refused << QByteArray();
    QTest::newRow("the helper's own memory map") << admin << QStringLiteral("/proc/self/maps") << Outcome::Refused << QByteArray();
    QTest::newRow("a file through a root process's root") << plain << QStringLiteral("/proc/1/root/etc/hostname") << Outcome::Refused << QByteArray();
    // Root keeps full rights; bytes is empty here, so read checks only the outcome and not the
    // file's content.
    QTest::newRow("root reads the shadow file") << QStringLiteral("root") << QStringLiteral("/etc/shadow") << Outcome::Read << QByteArray();
}

void UserPictureReaderTest::read()
{
    QFETCH(QString, caller);
    QFETCH(QString, path);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, bytes);

    // Non-empty beforehand, so the check that it is empty after a non-Read outcome shows the
    // reader clears it.
    QByteArray result("left over");
    // A new reader for each row, bound to the caller's uid.
    QCOMPARE(UserPictureReader(uidOf(caller)).read(path, result), outcome);
    if (outcome != Outcome::Read) {
        QVERIFY(result.isEmpty());
    } else if (!bytes.isEmpty()) {
        QCOMPARE(result, bytes);
    }
}

void UserPictureReaderTest::identityRestored()
{
    // getgroups with size 0 returns only the count, which sizes the vector before the second call
    // fills it; that call must return the same count.
    QVector<gid_t> groupsBefore(getgroups(0, nullptr));
    QCOMPARE(getgroups(groupsBefore.size(), groupsBefore.data()), groupsBefore.size());
    QByteArray result;
    // The read runs as the plain account; the checks after it show the process is root again.
    QCOMPARE(UserPictureReader(uidOf(m_plain)).read(QStringLiteral("/etc/shadow"), result), Outcome::Refused);

    // Root again: files only root may read open, and the groups are as before.
    const int fd = open("/etc/shadow", O_RDONLY | O_CLOEXEC);
    // Opening /etc/shadow needs root's file rights again.
    QVERIFY(fd >= 0);
    close(fd);
    QVector<gid_t> groupsAfter(getgroups(0, nullptr));
    QCOMPARE(getgroups(groupsAfter.size(), groupsAfter.data()), groupsAfter.size());
    QCOMPARE(groupsAfter, groupsBefore);
    // The file lies behind the 0700 folder, so seeing it needs root's right to search that folder.
    QVERIFY(QFile::exists(work + QStringLiteral("/closed/hidden.png")));
    // And every capability is back: a root process's memory map opens.
    const int mapsFd = open("/proc/1/maps", O_RDONLY | O_CLOEXEC);
    QVERIFY(mapsFd >= 0);
    close(mapsFd);
}

QTEST_GUILESS_MAIN(UserPictureReaderTest)

#include "userpicturereadertest.moc"
