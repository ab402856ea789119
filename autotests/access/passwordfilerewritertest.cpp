// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The password-file rewrite on copies of hand-made password files: only the
    one field changes, everything else survives byte for byte, and a failure
    at any call leaves the file as it was with no temporary file behind.
*/

#include "passwordfilerewriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using Step = PasswordFileRewriter::Step;
// Lets Step serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(PasswordFileRewriter::Step)

namespace
{
QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as "<unreadable>", so a missing file never compares equal
    // to any real content, empty included; failure relies on this for a backup that is gone.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct Fixture {
    // Holds the copy and everything the rewriter makes; QTemporaryDir deletes all of it when the
    // Fixture goes out of scope.
    QTemporaryDir dir;
    PasswordFileRewriter::Paths paths;
    QByteArray original;

    explicit Fixture(const QString &fixturePath)
    {
        paths.file = dir.filePath(QStringLiteral("passwd"));
        paths.backup = dir.filePath(QStringLiteral("passwd.old"));
        // The trailing XXXXXX is what mkstemp replaces with unique characters, so every temporary
        // starts with "passwd.tmp", which the error-text checks look for.
        paths.temporaryTemplate = dir.filePath(QStringLiteral("passwd.tmpXXXXXX"));
        paths.systemLock = false;
        // Kept to compare byte for byte after the rewrite, and as the expected backup.
        original = readAll(fixturePath);
        QFile file(paths.file);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(original);
        }
        file.close();
        // An explicit 0640 rather than what the umask gives, so rewrite can check that the new
        // file keeps the old mode.
        chmod(QFile::encodeName(paths.file).constData(), 0640);
    }

    QStringList entries() const
    {
        // Hidden files included and sorted by name, so comparing the whole list catches any
        // leftover temporary or an unexpected backup.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};
}

class PasswordFileRewriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewrite_data();
    void rewrite();
    void failure_data();
    void failure();
    void backupNameTakenByDirectory();
    void shadowMove_data();
    void shadowMove();
};

void PasswordFileRewriterTest::rewrite_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("oldLine");
    QTest::addColumn<QByteArray>("newLine");

    const QString mixed = QFINDTESTDATA("passwd-mixed");
    // The NIS line "+carol" before it and the second carol after it stay.
    QTest::newRow("hash, first of two entries") << mixed << QByteArray("carol") << QByteArray("carol:$6$salt$hash:1001:") << QByteArray("carol:x:1001:");
    QTest::newRow("star") << mixed << QByteArray("daemon") << QByteArray("daemon:*:1:") << QByteArray("daemon:x:1:");
    QTest::newRow("empty field") << mixed << QByteArray("dave") << QByteArray("dave::1003") << QByteArray("dave:x:1003");
    // An empty oldLine means nothing may change: setShadowMarker must still succeed, the file stay
    // byte-equal and no backup appear.
    QTest::newRow("already shadowed") << mixed << QByteArray("root") << QByteArray() << QByteArray();
    QTest::newRow("malformed line only") << mixed << QByteArray("half") << QByteArray() << QByteArray();
    QTest::newRow("no such entry") << mixed << QByteArray("nobody") << QByteArray() << QByteArray();
    QTest::newRow("NIS name") << mixed << QByteArray("+carol") << QByteArray() << QByteArray();
    // The missing final line break of this file must stay missing after the rewrite.
    QTest::newRow("last line without line break") << QFINDTESTDATA("passwd-no-final-newline") << QByteArray("frank") << QByteArray("frank:!:1006:")
                                                  << QByteArray("frank:x:1006:");
}

void PasswordFileRewriterTest::rewrite()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, oldLine);
    QFETCH(QByteArray, newLine);

    Fixture f(fixture);
    QVERIFY(f.original.size() > 0);
    const bool root = geteuid() == 0;
    // As root the file gets an owner other than root, so a match afterwards shows ownership was
    // carried to the new file; without root chown would fail, so those checks are skipped.
    if (root) {
        QCOMPARE(chown(QFile::encodeName(f.paths.file).constData(), 4321, 4322), 0);
    }

    QString errorText;
    QVERIFY2(PasswordFileRewriter(f.paths).setShadowMarker(name, errorText), qPrintable(errorText));

    if (oldLine.isEmpty()) {
        QCOMPARE(readAll(f.paths.file), f.original);
        QCOMPARE(f.entries(), QStringList{QStringLiteral("passwd")});
        return;
    }
    QByteArray expected = f.original;
    // Finds where the old line starts. For a line after a line break, indexOf gives the break's
    // position and +1 moves onto the line; for the file's first line indexOf gives -1, so at is 0,
    // which the next check accepts only if the file begins with oldLine.
    const int at = expected.indexOf("\n" + oldLine) + 1;
    QVERIFY(at > 0 || expected.startsWith(oldLine));
    // Only the old part is replaced, so every byte before and after it must match the original.
    expected.replace(at, oldLine.size(), newLine);
    QCOMPARE(readAll(f.paths.file), expected);
    QCOMPARE(readAll(f.paths.backup), f.original);
    // Exactly these two names: the backup was made and no temporary remains.
    QCOMPARE(f.entries(), (QStringList{QStringLiteral("passwd"), QStringLiteral("passwd.old")}));

    struct stat st;
    QCOMPARE(stat(QFile::encodeName(f.paths.file).constData(), &st), 0);
    // Masking with 07777 compares the set-id and sticky bits too, not only the read and write
    // rights.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(4322));
    }
}

void PasswordFileRewriterTest::failure_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("textStart");
    // True from CreateTemporary on, when a temporary exists to be named in the error; false for
    // the steps on the source file, closing it included.
    QTest::addColumn<bool>("namesTemporary");

    QTest::newRow("open") << Step::Open << QStringLiteral("fopen(\"") << false;
    QTest::newRow("stat") << Step::Stat << QStringLiteral("fstat(\"") << false;
    QTest::newRow("read") << Step::Read << QStringLiteral("fread(\"") << false;
    QTest::newRow("temporary file") << Step::CreateTemporary << QStringLiteral("mkstemp(\"") << true;
    QTest::newRow("chmod") << Step::Chmod << QStringLiteral("fchmod(\"") << true;
    QTest::newRow("chown") << Step::Chown << QStringLiteral("fchown(\"") << true;
    QTest::newRow("stream") << Step::OpenStream << QStringLiteral("fdopen(\"") << true;
    QTest::newRow("write") << Step::Write << QStringLiteral("fwrite(\"") << true;
    QTest::newRow("flush") << Step::Flush << QStringLiteral("fflush(\"") << true;
    QTest::newRow("sync") << Step::Sync << QStringLiteral("fsync(\"") << true;
    QTest::newRow("close source") << Step::CloseSource << QStringLiteral("fclose(\"") << false;
    QTest::newRow("close temporary") << Step::CloseTemporary << QStringLiteral("fclose(\"") << true;
    QTest::newRow("link") << Step::Link << QStringLiteral("link(\"") << true;
    QTest::newRow("rename") << Step::Rename << QStringLiteral("rename(\"") << true;
}

void PasswordFileRewriterTest::failure()
{
    QFETCH(Step, step);
    QFETCH(QString, textStart);
    QFETCH(bool, namesTemporary);

    Fixture f(QFINDTESTDATA("passwd-mixed"));
    // Distinct content, so the checks below can tell an old backup from the original file under
    // the backup name.
    const QByteArray backupBefore("an older backup\n");
    {
        QFile backup(f.paths.backup);
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write(backupBefore);
    }
    QList<Step> seen;
    // The hook is called at each step, records it and returns EIO only for the chosen one; 0 lets
    // the step go on.
    PasswordFileRewriter rewriter(f.paths, [&](Step current) {
        seen.append(current);
        return current == step ? EIO : 0;
    });

    QString errorText;
    QVERIFY(!rewriter.setShadowMarker("carol", errorText));
    // Proves the chosen step was reached, so the failure came from it and not from an earlier
    // step.
    QVERIFY(seen.contains(step));
    QVERIFY2(errorText.startsWith(textStart), qPrintable(errorText));
    // The text starts with the failing call and its quoted path and ends with a line break and
    // strerror(EIO).
    QVERIFY2(errorText.endsWith(QLatin1Char('\n') + QString::fromLocal8Bit(strerror(EIO))), qPrintable(errorText));
    QCOMPARE(errorText.contains(QLatin1String("passwd.tmp")), namesTemporary);

    QCOMPARE(readAll(f.paths.file), f.original);
    // Up to the link the old backup stays; from the link on it is the
    // unchanged file under its second name.
    const bool linked = step == Step::Rename;
    // With Link failing the old backup is already gone and no new one made, so readAll gives
    // "<unreadable>"; with Rename failing the link has been made and the backup holds the
    // original.
    QCOMPARE(readAll(f.paths.backup), linked ? f.original : (step == Step::Link ? QByteArray("<unreadable>") : backupBefore));
    const QStringList expectedEntries =
        step == Step::Link ? QStringList{QStringLiteral("passwd")} : QStringList{QStringLiteral("passwd"), QStringLiteral("passwd.old")};
    QCOMPARE(f.entries(), expectedEntries);
}

void PasswordFileRewriterTest::backupNameTakenByDirectory()
{
    Fixture f(QFINDTESTDATA("passwd-mixed"));
    // A directory under the backup name makes the real link call fail without any hook.
    QVERIFY(QDir().mkdir(f.paths.backup));

    QString errorText;
    QVERIFY(!PasswordFileRewriter(f.paths).setShadowMarker("carol", errorText));
    // The error names link's first path, the temporary file, so the failure came at the link step.
    QVERIFY2(errorText.startsWith(QLatin1String("link(\"") + f.dir.path() + QLatin1String("/passwd.tmp")), qPrintable(errorText));
    QCOMPARE(readAll(f.paths.file), f.original);
    QCOMPARE(f.entries(), (QStringList{QStringLiteral("passwd"), QStringLiteral("passwd.old")}));
    QVERIFY(QFileInfo(f.paths.backup).isDir());
}

// The password moves into the shadow file together with the "x", or not at
// all: a fault while the shadow file or the password file is written
// leaves both as they were.
void PasswordFileRewriterTest::shadowMove_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("occurrence"); // 1: while writing the shadow file, 2: the password file; 0: no fault
    QTest::addColumn<QByteArray>("shadow");
    QTest::addColumn<QByteArray>("expectedShadow");

    const QByteArray withEntry("root:*:19000:0:99999:7:::\ncarol:!:19000:0:99999:7:::\n");
    QTest::newRow("into the existing entry") << Step::Open << 0 << withEntry << QByteArray("root:*:19000:0:99999:7:::\ncarol:$6$salt$hash:19000:0:99999:7:::\n");
    // A missing entry is appended with today's day number and empty other fields, and the root
    // line gets the line break it lacked.
    QTest::newRow("into a new entry") << Step::Open << 0 << QByteArray("root:*:19000:0:99999:7:::") << QByteArray("root:*:19000:0:99999:7:::\ncarol:$6$salt$hash:12345::::::\n");
    // The first Rename is the shadow file's; failing it must leave both files unchanged.
    QTest::newRow("shadow rename fails") << Step::Rename << 1 << withEntry << withEntry;
    QTest::newRow("password file rename fails") << Step::Rename << 2 << withEntry << withEntry;
    // The password file fails after the shadow file has been written, yet the shadow file must end
    // as it was.
    QTest::newRow("password file write fails") << Step::Write << 2 << withEntry << withEntry;
}

void PasswordFileRewriterTest::shadowMove()
{
    QFETCH(Step, step);
    QFETCH(int, occurrence);
    QFETCH(QByteArray, shadow);
    QFETCH(QByteArray, expectedShadow);

    Fixture f(QFINDTESTDATA("passwd-mixed"));
    f.paths.shadowFile = f.dir.filePath(QStringLiteral("shadow"));
    f.paths.shadowBackup = f.dir.filePath(QStringLiteral("shadow-"));
    f.paths.shadowTemporaryTemplate = f.dir.filePath(QStringLiteral("shadow.tmpXXXXXX"));
    {
        QFile file(f.paths.shadowFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(shadow);
    }
    int seen = 0;
    PasswordFileRewriter rewriter(f.paths, [&](Step current) {
        // seen counts only calls of the chosen step, so occurrence 1 fails its first call (the
        // shadow file) and 2 its second (the password file); with occurrence 0, ++seen never
        // equals 0 and nothing fails.
        return current == step && ++seen == occurrence ? EIO : 0;
    });

    QString errorText;
    const bool moved = rewriter.setShadowMarker("carol", errorText);
    QCOMPARE(moved, occurrence == 0);
    // The day of a new entry is today's; compare it as a placeholder.
    QByteArray shadowAfter = readAll(f.paths.shadowFile);
    // The day number is whole days since 1970: at 1728000000 seconds it is 20000, so
    // ":20000::::::" is replaced by ":12345::::::" to match the expected text.
    shadowAfter.replace(":" + QByteArray::number(QDateTime::currentSecsSinceEpoch() / 86400) + "::::::", ":12345::::::");
    QCOMPARE(shadowAfter, expectedShadow);
    const QByteArray passwdAfter = readAll(f.paths.file);
    // The "x" in carol's line appears exactly when the move succeeded.
    QCOMPARE(passwdAfter.contains("carol:x:1001:"), moved);
    // Any failure leaves the password file byte-equal to the original.
    QCOMPARE(passwdAfter == f.original, !moved);
    // Any name containing ".tmp" is a temporary of either file left behind.
    const QStringList leftovers = f.entries().filter(QStringLiteral(".tmp"));
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(PasswordFileRewriterTest)

#include "passwordfilerewritertest.moc"
