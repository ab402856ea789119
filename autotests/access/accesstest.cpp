// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The access action in process, as root in the sandbox, against accounts set
    up with the real account tools, the real fail-log and fail-lock tools and
    the label stand-in.
*/

#include "usershelper.h"
#include "actionkeys.h"

#include "argumentcheck.h"
#include "sandboxfixture.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <crypt.h>
#include <shadow.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SandboxFixture;

namespace
{
// Removed by init before every row, so only rows that write it can get it back as the icon.
const QString defaultFace = QStringLiteral("/usr/share/nimba-dm/faces/.default.face.icon");
// Saved once in initTestCase and restored by init, because pamFailLock rewrites it.
const QString pamAuth = QStringLiteral("/etc/pam.d/common-auth");
// Set through chpasswd -e; passwordState checks that its salt text never leaves the helper, and
// passwordStillWorksAfterTheMove uses it as the other shadow hash.
const QByteArray someHash("$6$Mq3saltsalt$0yHcOaZ1FAkeHashForTestsOnlyxDmE5w2q8Gk0m5v8mQ7jZyq3d1oRtN1A9f8Xj2sWQ5eY3vUqZ8rTzP4");

// The tests that later look up the account's shadow entry expect useradd to have made one.
void addAccount(const QString &name)
{
    run(QStringLiteral("/usr/sbin/useradd"), {name});
}

// /etc/passwd with the account's password field "*" instead of "x", and at
// the offset of the account's entry (0 when there is none).
QByteArray withPasswordFieldOutsideShadow(const QString &name, int &at)
{
    QByteArray content = readAll(QStringLiteral("/etc/passwd"));
    const QByteArray ownLine = name.toLatin1() + ":x:";
    // The leading newline keeps a longer name ending the same way from matching; indexOf gives -1
    // when nothing matches, so at becomes 0. For example, "\nacc3:x:" found at 120 gives at = 121,
    // the first byte of the name.
    at = content.indexOf("\n" + ownLine) + 1;
    if (at > 0) {
        // One byte is swapped for one, so the file keeps its length and every other offset.
        content.replace(at, ownLine.size(), name.toLatin1() + ":*:");
    }
    return content;
}

// Every in-process call also passes a language list and message locale; the icon path is empty
// unless given.
QVariantMap args(const QString &name, const QString &iconPath = QString())
{
    return {{ActionKey::user, name},
            {ActionKey::userIconPath, iconPath},
            {ActionKey::languages, QStringList{QStringLiteral("en_US")}},
            {ActionKey::lcmessages, QStringLiteral("C")}};
}
}

// Calls the helper's access method directly as root; each test function makes a fresh account, so
// no state carries over from earlier rows.
class AccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void passwordState_data();
    void passwordState();
    void expiry_data();
    void expiry();
    void failureState_data();
    void failureState();
    void pamFailLock_data();
    void pamFailLock();
    void kiosk_data();
    void kiosk();
    void picture_data();
    void picture();
    void labelsAndCapabilities_data();
    void labelsAndCapabilities();
    void invalidName_data();
    void invalidName();
    void unknownAccount();
    void nameOutsideAscii();
    void passwordFieldMovedToShadow();
    void passwordStillWorksAfterTheMove_data();
    void passwordStillWorksAfterTheMove();
    void symbolicLinkNotReplaced();
    void readOnlyFilesSayWhy();
    void longNameReadable();
    void passwordFileLockedByAnotherProgram();

private:
    // The helper under test, called in process rather than through KAuth.
    UsersHelper m_helper;
    // Content of the pam file before any test ran; init writes it back.
    QByteArray m_pamOriginal;
    // Never reset, so each account name stays unique for the whole run.
    int m_next = 0;
    QString freshAccount();
};

void AccessTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    m_pamOriginal = readAll(pamAuth);
    QVERIFY(QDir().mkpath(QStringLiteral("/run/faillock")));
}

// Runs before every row of every test function, so a rewritten pam file, changed modes or a
// default face written by one row never reach the next.
void AccessTest::init()
{
    writeFile(pamAuth, m_pamOriginal);
    writeStandinModes(true, true, 63);
    QFile::remove(defaultFace);
}

QString AccessTest::freshAccount()
{
    // The pre-increment makes the first name acc1.
    const QString name = QStringLiteral("acc%1").arg(++m_next);
    addAccount(name);
    return name;
}

// Each row sets the password with passwd and chpasswd, names the shadow field this must yield, and
// gives the two flags the helper must report.
void AccessTest::passwordState_data()
{
    QTest::addColumn<QStringList>("passwdOptions");
    QTest::addColumn<bool>("setHash");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("emptyPassword");
    QTest::addColumn<bool>("lockPassword");

    QTest::newRow("empty") << QStringList{QStringLiteral("--delete"), QStringLiteral("--unlock")} << false << QByteArray("") << true << false;
    // A lone "!" is reported as empty and locked at the same time.
    QTest::newRow("bang") << QStringList{QStringLiteral("--delete"), QStringLiteral("--lock")} << false << QByteArray("!") << true << true;
    // A hash behind "!" is locked but not empty.
    QTest::newRow("bang and hash") << QStringList{QStringLiteral("--lock")} << true << QByteArray("!" + someHash) << false << true;
    QTest::newRow("hash") << QStringList() << true << someHash << false << false;
}

void AccessTest::passwordState()
{
    QFETCH(QStringList, passwdOptions);
    QFETCH(bool, setHash);
    QFETCH(QByteArray, field);
    QFETCH(bool, emptyPassword);
    QFETCH(bool, lockPassword);

    const QString name = freshAccount();
    if (setHash) {
        run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, name.toLatin1() + ':' + someHash + '\n');
    }
    if (!passwdOptions.isEmpty()) {
        run(QStringLiteral("/usr/bin/passwd"), passwdOptions + QStringList{name});
    }
    // Confirms the tools produced the expected field before the helper is asked, so a failing row
    // points at the helper rather than at the setup.
    const struct spwd *entry = getspnam(name.toLatin1().constData());
    QVERIFY(entry);
    QCOMPARE(QByteArray(entry->sp_pwdp), field);

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    const QVariantMap data = reply.data();
    QCOMPARE(data.value(ActionKey::emptyPassword).toBool(), emptyPassword);
    QCOMPARE(data.value(ActionKey::lockPassword).toBool(), lockPassword);
    // No expiry date is set here, so the account itself is never reported as locked.
    QCOMPARE(data.value(ActionKey::lockAccount), QVariant(false));
    // The four intervals and the expiry date must be 64-bit integers, whatever their values.
    for (const char *key : {"maxInterval", "minInterval", "warningInterval", "inactiveInterval", "expireDate"}) {
        QCOMPARE(data.value(QLatin1String(key)).userType(), int(QMetaType::LongLong));
    }
    // Nothing of the hash leaves the helper.
    for (const QVariant &value : data) {
        QVERIFY(!value.toString().toLatin1().contains("Mq3saltsalt"));
    }
}

// usermod takes the date in ISO form; days is the count since 1970-01-01 the helper must report
// for it.
void AccessTest::expiry_data()
{
    QTest::addColumn<QString>("expireDate");
    QTest::addColumn<qlonglong>("days");
    QTest::addColumn<bool>("lockAccount");

    const QDate today = QDate::currentDate();
    const QDate epoch(1970, 1, 1);
    // Yesterday lies in the past and locks the account; today does not yet.
    QTest::newRow("yesterday") << today.addDays(-1).toString(Qt::ISODate) << epoch.daysTo(today) - 1 << true;
    QTest::newRow("today") << today.toString(Qt::ISODate) << epoch.daysTo(today) << false;
    // Day 0 is a real date, not "no date", so it locks the account.
    QTest::newRow("day 0") << QStringLiteral("1970-01-01") << qlonglong(0) << true;
    // With no date the helper reports -1 and no lock.
    QTest::newRow("never") << QString() << qlonglong(-1) << false;
}

void AccessTest::expiry()
{
    QFETCH(QString, expireDate);
    QFETCH(qlonglong, days);
    QFETCH(bool, lockAccount);

    const QString name = freshAccount();
    // An empty string leaves the account without an expiry date.
    if (!expireDate.isEmpty()) {
        run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--expiredate"), expireDate, name});
    }
    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    QCOMPARE(reply.data().value(ActionKey::expireDate).toLongLong(), days);
    QCOMPARE(reply.data().value(ActionKey::lockAccount).toBool(), lockAccount);
}

void AccessTest::failureState_data()
{
    // A maximum of -1 means faillog is never run for the account.
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("records");

    QTest::newRow("defaults, no tally") << -1 << 0;
    QTest::newRow("maximum set") << 7 << 0;
    QTest::newRow("three failed logins") << 3 << 3;
}

void AccessTest::failureState()
{
    QFETCH(int, maximum);
    QFETCH(int, records);

    // A second account with a longer name that starts the same way must not
    // be taken for this one.
    const QString name = freshAccount();
    // The twin account gets its own maximum of 11 and five records, so mixing the two up shows in
    // maxFailLog or failLog.
    addAccount(name + QStringLiteral("x"));
    run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--maximum"), QStringLiteral("11"), QStringLiteral("--user"), name + QStringLiteral("x")});
    if (maximum >= 0) {
        run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--maximum"), QString::number(maximum), QStringLiteral("--user"), name});
    }
    if (records > 0) {
        writeFailLockRecords(name, records, terminal("tty1"), 0, 60);
    }
    writeFailLockRecords(name + QStringLiteral("x"), 5, terminal("tty1"), 0, 60);

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    const QVariantMap data = reply.data();
    // qMax turns the -1 row into 0, the maximum reported when faillog never set one.
    QCOMPARE(data.value(ActionKey::maxFailLog), QVariant(qMax(maximum, 0)));
    QCOMPARE(data.value(ActionKey::personal), QVariant(true));
    QCOMPARE(data.value(ActionKey::failLog), QVariant(records));
    // With the pam file as init restores it, no fail-lock maximum is reported.
    QVERIFY(!data.contains(ActionKey::maxFailLockLog));
}

// Only the first active pam_faillock line counts; whole-line comments and text after # are
// ignored, and deny= gives the maximum.
void AccessTest::pamFailLock_data()
{
    QTest::addColumn<QByteArray>("pamLines");
    QTest::addColumn<QVariant>("maxFailLockLog");
    QTest::addColumn<bool>("personal");

    // per_user after # is a comment, so the limits are not personal.
    QTest::newRow("per_user only in a comment") << QByteArray("auth required pam_faillock.so preauth deny=5 # per_user\n") << QVariant(5) << false;
    // The commented first line is skipped; on the active line, tab-separated, deny=4 counts.
    QTest::newRow("commented line, then the active one")
        << QByteArray("#auth required pam_faillock.so per_user deny=9\nauth\trequired\tpam_faillock.so authfail deny=4\n") << QVariant(4) << false;
    QTest::newRow("per_user") << QByteArray("auth [default=die] pam_faillock.so authfail per_user deny=3 unlock_time=600\n") << QVariant(3) << true;
    // Without deny= no maximum is reported at all.
    QTest::newRow("without deny") << QByteArray("auth required pam_faillock.so preauth\n") << QVariant() << false;
    // faillog still lists the account, so its limits count as per user.
    QTest::newRow("no pam_faillock line") << QByteArray("auth required pam_unix.so nullok\n") << QVariant() << true;
    // The second line has per_user and deny=8, but only the first line's deny=2 and lack of
    // per_user count.
    QTest::newRow("only the first line counts") << QByteArray("auth required pam_faillock.so preauth deny=2\nauth required pam_faillock.so per_user deny=8\n")
                                                << QVariant(2) << false;
}

void AccessTest::pamFailLock()
{
    QFETCH(QByteArray, pamLines);
    QFETCH(QVariant, maxFailLockLog);
    QFETCH(bool, personal);

    // Each row gets a leading comment naming per_user and deny=1, a blank line, and a trailing
    // pam_permit line; none of them may change the result.
    writeFile(pamAuth, QByteArray("# a comment naming pam_faillock.so per_user deny=1\n\n") + pamLines + "auth required pam_permit.so\n");
    const QString name = freshAccount();
    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    QCOMPARE(reply.data().value(ActionKey::maxFailLockLog), maxFailLockLog);
    QCOMPARE(reply.data().value(ActionKey::personal), QVariant(personal));
}

// A per-account folder alone turns kiosk mode on; only IsGroup=true in its config turns it off
// again.
void AccessTest::kiosk_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("kioskMode");

    QTest::newRow("no folder") << false << QByteArray() << false;
    QTest::newRow("folder without file") << true << QByteArray() << true;
    QTest::newRow("IsGroup false") << true << QByteArray("[General]\nIsGroup=false\n") << true;
    QTest::newRow("IsGroup missing") << true << QByteArray("[General]\nProgram=/usr/bin/browser\n") << true;
    QTest::newRow("IsGroup true") << true << QByteArray("[General]\nIsGroup=true\n") << false;
}

void AccessTest::kiosk()
{
    QFETCH(bool, directory);
    QFETCH(QByteArray, file);
    QFETCH(bool, kioskMode);

    const QString name = freshAccount();
    // Folder the helper looks in, named after the account.
    const QString folder = QStringLiteral("/etc/nimba-kiosk/") + name;
    if (directory) {
        QVERIFY(QDir().mkpath(folder));
    }
    // An empty array means no config file is written.
    if (!file.isEmpty()) {
        writeFile(folder + QStringLiteral("/nimba-kiosk.conf"), file);
    }
    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    QCOMPARE(reply.data().value(ActionKey::kioskMode), QVariant(kioskMode));
}

void AccessTest::picture_data()
{
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<bool>("withDefaultFace");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray face("PNG bytes of the default face");
    // The explicit length keeps the bytes past the embedded zero; without it the array would end
    // at the zero.
    const QByteArray own("\x89PNG own picture\0with a zero", 27);
    // The own picture must come back byte for byte, zero included.
    QTest::newRow("own picture") << QStringLiteral("/var/lib/AccountsService/icons/pic") << true << own;
    QTest::newRow("no path, default face") << QString() << true << face;
    QTest::newRow("missing file, default face") << QStringLiteral("/nonexistent/face.png") << true << face;
    QTest::newRow("no path, no default face") << QString() << false << QByteArray();
    // A folder gives no icon, and no fallback to the default face either, although one exists.
    QTest::newRow("a folder") << QStringLiteral("/var/lib/AccountsService/icons") << true << QByteArray();
}

void AccessTest::picture()
{
    QFETCH(QString, iconPath);
    QFETCH(bool, withDefaultFace);
    QFETCH(QByteArray, expected);

    // Written in every row, so the "own picture" and "a folder" paths always exist.
    writeFile(QStringLiteral("/var/lib/AccountsService/icons/pic"), QByteArray("\x89PNG own picture\0with a zero", 27));
    if (withDefaultFace) {
        writeFile(defaultFace, "PNG bytes of the default face");
    }
    const QString name = freshAccount();
    const KAuth::ActionReply reply = m_helper.access(args(name, iconPath));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    // With no picture the key must be absent, not empty.
    QCOMPARE(reply.data().contains(ActionKey::userIcon), !expected.isEmpty());
    if (!expected.isEmpty()) {
        QCOMPARE(reply.data().value(ActionKey::userIcon).userType(), int(QMetaType::QByteArray));
        QCOMPARE(reply.data().value(ActionKey::userIcon).toByteArray(), expected);
    }
}

// Rows switch the three modes on and off separately; each reply key is expected only when its mode
// is on and entries were written.
void AccessTest::labelsAndCapabilities_data()
{
    QTest::addColumn<bool>("specialEdition");
    QTest::addColumn<bool>("macEnabled");
    QTest::addColumn<int>("maxIntegrityLevel");
    QTest::addColumn<bool>("entries");

    QTest::newRow("all on, entries") << true << true << 63 << true;
    QTest::newRow("all on, no entries") << true << true << 63 << false;
    QTest::newRow("edition without access control") << false << true << 63 << true;
    QTest::newRow("labels off") << true << false << 63 << true;
    QTest::newRow("integrity levels off") << true << true << 0 << true;
    QTest::newRow("all off") << false << false << 0 << true;
}

void AccessTest::labelsAndCapabilities()
{
    QFETCH(bool, specialEdition);
    QFETCH(bool, macEnabled);
    QFETCH(int, maxIntegrityLevel);
    QFETCH(bool, entries);

    const QString name = freshAccount();
    // Both masks set a bit above bit 31, so they only come back whole if kept as 64-bit values.
    const quint64 linuxMask = (quint64(1) << 40) | 0x5;
    const quint64 vendorMask = (quint64(1) << 35) | 0x3;
    if (entries) {
        // All modes are switched on while the entries are written, and set to the row's values
        // only afterwards.
        writeStandinModes(true, true, 63);
        run(QStringLiteral("/usr/sbin/qorl-user"),
            {QStringLiteral("-i"), QStringLiteral("7"), QStringLiteral("-l"), QStringLiteral("1:3"), QStringLiteral("-c"), QStringLiteral("0x1:0x3"), name});
        putCapabilities(name, vendorMask, linuxMask);
    }
    writeStandinModes(specialEdition, macEnabled, maxIntegrityLevel);

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    const QVariantMap data = reply.data();

    // hideCapabilities is present, and true, only when specialEdition is off.
    QCOMPARE(data.value(ActionKey::hideCapabilities), specialEdition ? QVariant() : QVariant(true));
    // Capabilities need both the edition and written entries.
    const bool capabilities = specialEdition && entries;
    QCOMPARE(data.value(ActionKey::linuxCapabilities), capabilities ? QVariant::fromValue<ulong>(linuxMask) : QVariant());
    QCOMPARE(data.value(ActionKey::tovralCapabilities), capabilities ? QVariant::fromValue<ulong>(vendorMask) : QVariant());

    // Levels and categories depend on macEnabled only; the integrity level depends on
    // maxIntegrityLevel being non-zero.
    const bool labels = macEnabled && entries;
    QCOMPARE(data.value(ActionKey::minLevel), labels ? QVariant::fromValue<uchar>(1) : QVariant());
    QCOMPARE(data.value(ActionKey::maxLevel), labels ? QVariant::fromValue<uchar>(3) : QVariant());
    QCOMPARE(data.value(ActionKey::minCategory), labels ? QVariant::fromValue<ulong>(0x1) : QVariant());
    QCOMPARE(data.value(ActionKey::maxCategory), labels ? QVariant::fromValue<ulong>(0x3) : QVariant());
    QCOMPARE(data.value(ActionKey::iLevel), maxIntegrityLevel != 0 && entries ? QVariant::fromValue<uint>(7) : QVariant());
}

// Names the helper must refuse before it reads or writes any file.
void AccessTest::invalidName_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << QString();
    QTest::newRow("longer than the system allows") << QString(256, QLatin1Char('a'));
    // One code point outside the basic plane, held in QString as two UTF-16 units.
    QTest::newRow("tag character outside the basic plane") << QString(QStringLiteral("root") + QString::fromUcs4(U"\U000E0041"));
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("option") << QStringLiteral("-R/tmp");
    QTest::newRow("colon") << QStringLiteral("root:x");
    QTest::newRow("comma") << QStringLiteral("a,b");
    QTest::newRow("slash") << QStringLiteral("../../shadow");
    QTest::newRow("blank") << QStringLiteral("sb admin");
    QTest::newRow("line break") << QStringLiteral("root\nsbadmin");
    QTest::newRow("control") << QStringLiteral("a\x01");
}

void AccessTest::invalidName()
{
    QFETCH(QString, name);

    const QByteArray passwdBefore = readAll(QStringLiteral("/etc/passwd"));
    // /etc/shadow as the icon path confirms that a refused name also returns no file content.
    const KAuth::ActionReply reply = m_helper.access(args(name, QStringLiteral("/etc/shadow")));
    QVERIFY(!reply.succeeded());
    QCOMPARE(reply.type(), KAuth::ActionReply::HelperErrorType);
    QCOMPARE(reply.errorDescription(), ArgumentCheck::invalidAccountNameText(name));
    QVERIFY(reply.data().isEmpty());
    // A refused name must leave /etc/passwd unchanged and make no backup of it.
    QCOMPARE(readAll(QStringLiteral("/etc/passwd")), passwdBefore);
    QVERIFY(!QFile::exists(QStringLiteral("/etc/passwd.old")));
}

void AccessTest::unknownAccount()
{
    // The message begins with the failing call's text followed by a newline.
    const KAuth::ActionReply reply = m_helper.access(args(QStringLiteral("nosuchaccount")));
    QVERIFY(!reply.succeeded());
    QVERIFY2(reply.errorDescription().startsWith(QLatin1String("getpwnum() == 0\n")), qPrintable(reply.errorDescription()));
}

// The system's tools accept names outside ASCII; the helper must find such an
// account by the same bytes the tools were given.
void AccessTest::nameOutsideAscii()
{
    // Latin and Greek letters, both outside ASCII.
    const QString name = QStringLiteral("j\u00f6rg\u0394");
    addAccount(name);
    run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), name, QStringLiteral("--maximum"), QStringLiteral("4")});

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    QCOMPARE(reply.data().value(ActionKey::maxFailLog), QVariant(4));
    // No expiry date was set, so the helper reports -1.
    QCOMPARE(reply.data().value(ActionKey::expireDate), QVariant(qlonglong(-1)));
}

void AccessTest::passwordFieldMovedToShadow()
{
    // Viewing an account whose passwd field is "*" rewrites passwd with "x" there, keeps the old
    // file as passwd.old, and keeps the mode, owner and every other line.
    const QString name = freshAccount();
    const QString passwdPath = QStringLiteral("/etc/passwd");
    const QByteArray ownLine = name.toLatin1() + ":x:";
    int at = 0;
    QByteArray before = withPasswordFieldOutsideShadow(name, at);
    QVERIFY(at > 0);
    // An administrator's comment and an NIS line must survive the rewrite.
    before.append("# kept by the rewrite\n+@nisusers::::::\n");
    writeFile(passwdPath, before);
    // Sets the mode explicitly, so the mode check after the rewrite has a known starting point.
    QCOMPARE(chmod("/etc/passwd", 0644), 0);

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    QVERIFY(reply.data().contains(ActionKey::maxInterval));

    QByteArray expected = before;
    // Only the account's field goes back to "x"; every other byte stays in place.
    expected.replace(at, ownLine.size(), ownLine);
    QCOMPARE(readAll(passwdPath), expected);
    // The backup holds exactly the content from before the rewrite.
    QCOMPARE(readAll(QStringLiteral("/etc/passwd.old")), before);
    struct stat st;
    QCOMPARE(stat("/etc/passwd", &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, gid_t(0));
    // No temporary file of the rewrite may be left behind.
    const QStringList leftovers = QDir(QStringLiteral("/etc")).entryList({QStringLiteral("passwd.tmp*")}, QDir::AllEntries | QDir::Hidden);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    // Removed so the later tests that check for its absence start clean.
    QFile::remove(QStringLiteral("/etc/passwd.old"));
}

void AccessTest::passwordFileLockedByAnotherProgram()
{
    // A child process takes the shadow lock with lckpwdf and holds it while the helper runs; the
    // helper must fail, say the file is locked and leave passwd as it was.
    const QString name = freshAccount();
    const QString passwdPath = QStringLiteral("/etc/passwd");
    int at = 0;
    const QByteArray before = withPasswordFieldOutsideShadow(name, at);
    QVERIFY(at > 0);
    writeFile(passwdPath, before);

    // The pipe lets the parent wait until the child really holds the lock, so the helper never
    // runs before it.
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // The child reports '1' only if it got the lock, then sleeps so that the lock stays held
        // until it is killed.
        const char result = lckpwdf() == 0 ? '1' : '0';
        (void)!write(ready[1], &result, 1);
        sleep(60);
        // _exit skips the exit handlers the child inherited from the test process.
        _exit(0);
    }
    char result = 0;
    QCOMPARE(read(ready[0], &result, 1), ssize_t(1));
    QCOMPARE(result, '1');

    const KAuth::ActionReply reply = m_helper.access(args(name));
    // The lock ends with the child process, so the child is killed and reaped before the checks
    // run.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    QVERIFY(!reply.succeeded());
    QVERIFY2(reply.errorDescription().contains(QLatin1String("locked")), qPrintable(reply.errorDescription()));
    QCOMPARE(readAll(passwdPath), before);
    QVERIFY(!QFile::exists(QStringLiteral("/etc/passwd.old")));
}

// The password in /etc/passwd moves into the account's shadow entry (made
// when there is none): the account logs in with the same password after
// being viewed.
void AccessTest::passwordStillWorksAfterTheMove_data()
{
    // shadowField is the shadow entry's password field before the move; shadowEntry false removes
    // the entry entirely.
    QTest::addColumn<QByteArray>("shadowField");
    QTest::addColumn<bool>("shadowEntry");

    QTest::newRow("shadow entry locked") << QByteArray("!") << true;
    QTest::newRow("shadow entry with another hash") << QByteArray(someHash) << true;
    QTest::newRow("no shadow entry") << QByteArray() << false;
}

void AccessTest::passwordStillWorksAfterTheMove()
{
    QFETCH(QByteArray, shadowField);
    QFETCH(bool, shadowEntry);

    const QString name = freshAccount();
    // A "$6$" salt asks crypt for a SHA-512 hash; the next check confirms the library gave one.
    const QByteArray hash(crypt("right password", "$6$saltforthemove$"));
    QVERIFY(hash.startsWith("$6$"));
    QByteArray passwd = readAll(QStringLiteral("/etc/passwd"));
    const QByteArray ownLine = name.toLatin1() + ":x:";
    // Puts the hash straight into the account's passwd field in place of "x".
    passwd.replace("\n" + ownLine, "\n" + name.toLatin1() + ':' + hash + ':');
    writeFile(QStringLiteral("/etc/passwd"), passwd);
    QByteArray shadow = readAll(QStringLiteral("/etc/shadow"));
    // Finds the shadow line by name and colon, with the same newline rule as
    // withPasswordFieldOutsideShadow.
    const int at = shadow.indexOf("\n" + name.toLatin1() + ':') + 1;
    QVERIFY(at > 0);
    const int end = shadow.indexOf('\n', at) + 1;
    const QByteArray line = shadow.mid(at, end - at);
    // Everything after the second colon, newline included; "acc5:!:19000:0:99999:7:::\n", for
    // example, gives "19000:0:99999:7:::\n".
    const QByteArray otherFields = line.mid(line.indexOf(':', line.indexOf(':') + 1) + 1);
    // The entry is removed and, in rows that keep one, appended again at the end with the row's
    // field.
    shadow.remove(at, end - at);
    if (shadowEntry) {
        shadow.append(name.toLatin1() + ':' + shadowField + ':' + otherFields);
    }
    writeFile(QStringLiteral("/etc/shadow"), shadow, 0640);

    const KAuth::ActionReply reply = m_helper.access(args(name));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    // The moved hash is not locked, even where the old shadow field was "!".
    QCOMPARE(reply.data().value(ActionKey::lockPassword).toBool(), false);

    errno = 0;
    const struct spwd *entry = getspnam(name.toLatin1().constData());
    QVERIFY(entry);
    QCOMPARE(QByteArray(entry->sp_pwdp), hash);
    // crypt with the stored hash as salt gives the same hash back for the right password, so the
    // account can still log in.
    QCOMPARE(QByteArray(crypt("right password", entry->sp_pwdp)), hash);
    const QByteArray passwdAfter = readAll(QStringLiteral("/etc/passwd"));
    // passwd keeps "x" for the account and no longer holds the hash.
    QVERIFY(passwdAfter.contains("\n" + ownLine));
    QVERIFY(!passwdAfter.contains(hash));
    // Every other entry of both files is as it was.
    QByteArray expectedShadow = shadow;
    if (shadowEntry) {
        // The entry keeps its place and its other fields; only its password field becomes the
        // hash.
        expectedShadow.replace(name.toLatin1() + ':' + shadowField + ':', name.toLatin1() + ':' + hash + ':');
    } else {
        // A new entry gets today's day number since the epoch (seconds divided by 86400) as its
        // last change, and every later field empty.
        expectedShadow.append(name.toLatin1() + ':' + hash + ':' + QByteArray::number(QDateTime::currentSecsSinceEpoch() / 86400) + "::::::\n");
    }
    QCOMPARE(readAll(QStringLiteral("/etc/shadow")), expectedShadow);
    // shadow- holds the file exactly as it was before the helper ran.
    QCOMPARE(readAll(QStringLiteral("/etc/shadow-")), shadow);
    struct stat st;
    QCOMPARE(stat("/etc/shadow", &st), 0);
    // The rewritten shadow file keeps its 0640 mode.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QFile::remove(QStringLiteral("/etc/passwd.old"));
}

// useradd refuses to replace a linked /etc/passwd by a file, and so does the
// helper: nothing changes.
void AccessTest::symbolicLinkNotReplaced()
{
    const QString name = freshAccount();
    int at = 0;
    const QByteArray content = withPasswordFieldOutsideShadow(name, at);
    QVERIFY(at > 0);
    writeFile(QStringLiteral("/etc/passwd.real"), content);
    QVERIFY(QFile::rename(QStringLiteral("/etc/passwd"), QStringLiteral("/etc/passwd.saved")));
    // The relative target is resolved inside /etc.
    QVERIFY(QFile::link(QStringLiteral("passwd.real"), QStringLiteral("/etc/passwd")));

    const KAuth::ActionReply reply = m_helper.access(args(name));
    // The results are taken before cleanup, so the real passwd is restored even when a check below
    // fails and returns early.
    const bool stillLink = QFileInfo(QStringLiteral("/etc/passwd")).isSymLink();
    const QByteArray realAfter = readAll(QStringLiteral("/etc/passwd.real"));
    QFile::remove(QStringLiteral("/etc/passwd"));
    QVERIFY(QFile::rename(QStringLiteral("/etc/passwd.saved"), QStringLiteral("/etc/passwd")));
    QFile::remove(QStringLiteral("/etc/passwd.real"));

    QVERIFY(!reply.succeeded());
    QVERIFY2(reply.errorDescription().contains(QLatin1String("symbolic link")), qPrintable(reply.errorDescription()));
    QVERIFY(stillLink);
    QCOMPARE(realAfter, content);
}

// A read-only /etc is told as such, not as a lock held by someone else.
void AccessTest::readOnlyFilesSayWhy()
{
    const QString name = freshAccount();
    int at = 0;
    const QByteArray before = withPasswordFieldOutsideShadow(name, at);
    QVERIFY(at > 0);
    writeFile(QStringLiteral("/etc/passwd"), before);
    // /etc is read-only only for the helper's call and writable again before any check, so a
    // failing check can't leave it read-only.
    QCOMPARE(mount(nullptr, "/etc", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const KAuth::ActionReply reply = m_helper.access(args(name));
    QCOMPARE(mount(nullptr, "/etc", nullptr, MS_BIND | MS_REMOUNT, nullptr), 0);

    QVERIFY(!reply.succeeded());
    // The message must contain the system's own text for EROFS.
    QVERIFY2(reply.errorDescription().contains(QString::fromLocal8Bit(strerror(EROFS))), qPrintable(reply.errorDescription()));
    QCOMPARE(readAll(QStringLiteral("/etc/passwd")), before);
}

// An account made by another tool with a name longer than useradd allows
// can still be shown.
void AccessTest::longNameReadable()
{
    // 43 bytes, written straight into the files without useradd.
    const QByteArray name = QByteArray(40, 'l') + "ong";
    QByteArray passwd = readAll(QStringLiteral("/etc/passwd"));
    passwd.append(name + ":x:4040:100::/nonexistent:/usr/sbin/nologin\n");
    writeFile(QStringLiteral("/etc/passwd"), passwd);
    QByteArray shadow = readAll(QStringLiteral("/etc/shadow"));
    shadow.append(name + ":!:19000:0:99999:7:::\n");
    writeFile(QStringLiteral("/etc/shadow"), shadow, 0640);

    const KAuth::ActionReply reply = m_helper.access(args(QString::fromLatin1(name)));
    QVERIFY2(reply.succeeded(), qPrintable(reply.errorDescription()));
    // 99999 is the maximum age from the appended shadow line.
    QCOMPARE(reply.data().value(ActionKey::maxInterval).toLongLong(), 99999);
}

QTEST_GUILESS_MAIN(AccessTest)

#include "accesstest.moc"
