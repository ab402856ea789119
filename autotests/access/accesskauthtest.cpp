// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The access action through the real KAuth stack (system bus, polkitd, the
    installed helper) as the sandbox's authorised non-root administrator.
*/

#include "argumentcheck.h"
#include "actionkeys.h"
#include "kauthcall.h"
#include "sandboxfixture.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <sys/stat.h>

using namespace SandboxFixture;

namespace
{
// Account made once in initTestCase and read by every test function; refused uses it only in the
// "no rights" row.
const QString account = QStringLiteral("kauthread");
// Working folder for the picture files and the FIFO that picturePath asks for.
const QString work = QStringLiteral("/tmp/access-kauth");
// Written in initTestCase, so that rows whose path yields no readable picture can expect these
// bytes back.
const QString defaultFace = QStringLiteral("/usr/share/nimba-dm/faces/.default.face.icon");
// Stored unchanged through chpasswd -e; picturePath then checks that its salt text appears in no
// returned value.
const QByteArray hash("$6$Kq9saltsalt$AnotherFakeHashForTestsxRj3w7Zq2mN5v8LdP0yBcT4sUeH6gW1kXo9aJfI3");

// Only the account name and icon path are passed here; the in-process test also sends a language
// list and a message locale.
QVariantMap accessArgs(const QString &name, const QString &iconPath)
{
    return {{ActionKey::user, name}, {ActionKey::userIconPath, iconPath}};
}
}

class AccessKauthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fullAccount();
    void picturePath_data();
    void picturePath();
    void refused_data();
    void refused();
};

// Gives one account every kind of state the action reports, so that fullAccount can compare the
// whole reply map key by key.
void AccessKauthTest::initTestCase()
{
    // Every step below rewrites system files, so the test refuses to run anywhere but the sandbox.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");

    run(QStringLiteral("/usr/sbin/useradd"), {account});
    // With -e, chpasswd stores the hash as given, so the password is neither empty nor locked, as
    // fullAccount expects.
    run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, account.toLatin1() + ':' + hash + '\n');
    // These four ages come back unchanged as the interval keys: 90, 1, 7 and 5.
    run(QStringLiteral("/usr/bin/chage"),
        {QStringLiteral("--maxdays"),
         QStringLiteral("90"),
         QStringLiteral("--mindays"),
         QStringLiteral("1"),
         QStringLiteral("--warndays"),
         QStringLiteral("7"),
         QStringLiteral("--inactive"),
         QStringLiteral("5"),
         account});
    // An expiry date of yesterday makes lockAccount true and expireDate yesterday's day count
    // since 1970-01-01.
    run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--expiredate"), QDate::currentDate().addDays(-1).toString(Qt::ISODate), account});
    // Comes back as maxFailLog 4.
    run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--maximum"), QStringLiteral("4"), QStringLiteral("--user"), account});
    // deny=6 becomes maxFailLockLog 6, and per_user on this first pam_faillock line makes personal
    // true.
    writeFile(QStringLiteral("/etc/pam.d/common-auth"), "auth required pam_faillock.so preauth per_user deny=6\nauth required pam_unix.so\n");
    // A folder without a config file is enough for kioskMode to be true.
    QVERIFY(QDir().mkpath(QStringLiteral("/etc/nimba-kiosk/") + account));
    writeStandinModes(true, true, 63);
    // The -i, -l and -c values come back as iLevel 5, levels 0 and 2, and categories 0 and 6.
    run(QStringLiteral("/usr/sbin/qorl-user"),
        {QStringLiteral("-i"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("0:2"), QStringLiteral("-c"), QStringLiteral("0x0:0x6"), account});
    // Mind the order: the first mask is expected under tovralCapabilities and the second under
    // linuxCapabilities.
    putCapabilities(account, (quint64(1) << 33) | 1, quint64(1) << 21);
    // Two failures from a remote host, both just now.
    writeFailLockRecords(account, 2, remoteHost("192.0.2.7"), 0, 0, 0600);

    QVERIFY(QDir().mkpath(work));
    writeFile(work + QStringLiteral("/face.png"), "the account's picture");
    // Five MiB of filler; picturePath expects no icon for this size.
    writeFile(work + QStringLiteral("/big.png"), QByteArray(5 * 1024 * 1024, 'b'));
    // Opening a FIFO for reading blocks until a writer appears; the timer in picturePath holds
    // this row, like every other, to under ten seconds.
    QCOMPARE(mkfifo(QFile::encodeName(work + QStringLiteral("/fifo")).constData(), 0666), 0);
    writeFile(defaultFace, "default face");
}

// Calls the action through KAuth as the user named in SANDBOX_ADMIN_USER, then checks each key,
// its exact value type and its value.
void AccessKauthTest::fullAccount()
{
    const KauthCall::Result r =
        KauthCall::execute(QStringLiteral("access"), accessArgs(account, work + QStringLiteral("/face.png")), qEnvironmentVariable("SANDBOX_ADMIN_USER"));
    // Two separate checks: first that the call produced a reply (failure says why not), then that
    // the helper reported no error.
    QVERIFY2(r.ran, qPrintable(r.failure));
    QVERIFY2(r.error == 0, qPrintable(r.errorText));

    // Days since 1970-01-01 for yesterday; on 1970-01-03, for example, daysTo gives 2 and this
    // gives 1.
    const qlonglong yesterday = QDate(1970, 1, 1).daysTo(QDate::currentDate()) - 1;
    const QVariantMap expected{
        {ActionKey::emptyPassword, false},
        {ActionKey::lockPassword, false},
        {ActionKey::lockAccount, true},
        {ActionKey::maxFailLog, 4},
        {ActionKey::personal, true},
        {ActionKey::failLog, 2},
        {ActionKey::maxFailLockLog, 6},
        {ActionKey::linuxCapabilities, QVariant::fromValue<ulong>(quint64(1) << 21)},
        {ActionKey::tovralCapabilities, QVariant::fromValue<ulong>((quint64(1) << 33) | 1)},
        {ActionKey::kioskMode, true},
        {ActionKey::minLevel, QVariant::fromValue<uchar>(0)},
        {ActionKey::maxLevel, QVariant::fromValue<uchar>(2)},
        {ActionKey::minCategory, QVariant::fromValue<ulong>(0)},
        {ActionKey::maxCategory, QVariant::fromValue<ulong>(6)},
        {ActionKey::iLevel, QVariant::fromValue<uint>(5)},
        {ActionKey::userIcon, QByteArray("the account's picture")},
        {ActionKey::maxInterval, qlonglong(90)},
        {ActionKey::minInterval, qlonglong(1)},
        {ActionKey::warningInterval, qlonglong(7)},
        {ActionKey::inactiveInterval, qlonglong(5)},
        {ActionKey::expireDate, yesterday},
    };
    // Comparing the key lists first catches extra or missing keys, which the loop over expected
    // alone would not notice.
    QCOMPARE(r.data.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = r.data.value(it.key());
        // The type is checked on its own because QVariant equality can match numbers of different
        // types, so an int where qlonglong is expected could otherwise pass.
        QVERIFY2(actual.userType() == it.value().userType(), qPrintable(it.key() + QLatin1String(": ") + QLatin1String(actual.typeName())));
        QVERIFY2(actual == it.value(), qPrintable(it.key() + QLatin1String(" = ") + actual.toString()));
    }
}

// Four paths that must give no picture at all, and two that fall back to the default face.
void AccessKauthTest::picturePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("icon");

    QTest::newRow("shadow file") << QStringLiteral("/etc/shadow") << QByteArray();
    QTest::newRow("fifo") << work + QStringLiteral("/fifo") << QByteArray();
    QTest::newRow("5 MiB") << work + QStringLiteral("/big.png") << QByteArray();
    QTest::newRow("root's folder") << QStringLiteral("/root/.face") << QByteArray();
    // A missing file and an empty path both give the default face written in initTestCase.
    QTest::newRow("missing, default face") << work + QStringLiteral("/none.png") << QByteArray("default face");
    QTest::newRow("empty, default face") << QString() << QByteArray("default face");
}

void AccessKauthTest::picturePath()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, icon);

    QElapsedTimer timer;
    timer.start();
    const KauthCall::Result r = KauthCall::execute(QStringLiteral("access"), accessArgs(account, path), qEnvironmentVariable("SANDBOX_ADMIN_USER"));
    QVERIFY2(r.ran, qPrintable(r.failure));
    QVERIFY2(r.error == 0, qPrintable(r.errorText));
    // Applies to every row, the FIFO row included.
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(r.data.value(ActionKey::userIcon).toByteArray(), icon);
    // With no expected icon the key must be absent; value() alone returns an empty array whether
    // the key is missing or empty.
    QCOMPARE(r.data.contains(ActionKey::userIcon), !icon.isEmpty());
    // Whatever path was asked for, no value may carry the account's salt or text that starts a
    // root entry of an account file.
    for (const QVariant &value : qAsConst(r.data)) {
        QVERIFY(!value.toByteArray().contains("Kq9saltsalt"));
        QVERIFY(!value.toByteArray().contains("root:"));
    }
}

// Two names that fail the name check, called by the admin, and one call by a user without rights;
// only the latter row has an empty errorText.
void AccessKauthTest::refused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("errorText");

    const QString admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
    // The expected message comes from ArgumentCheck, so the comparison covers its exact wording.
    QTest::newRow("option as name") << admin << QStringLiteral("-R/tmp") << ArgumentCheck::invalidAccountNameText(QStringLiteral("-R/tmp"));
    QTest::newRow("path as name") << admin << QStringLiteral("../root") << ArgumentCheck::invalidAccountNameText(QStringLiteral("../root"));
    QTest::newRow("no rights") << qEnvironmentVariable("SANDBOX_PLAIN_USER") << account << QString();
}

void AccessKauthTest::refused()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    QFETCH(QString, errorText);

    // /etc/shadow is passed as the icon path, and a refused call must still return no data at all.
    const KauthCall::Result r = KauthCall::execute(QStringLiteral("access"), accessArgs(name, QStringLiteral("/etc/shadow")), user);
    QVERIFY2(r.ran, qPrintable(r.failure));
    QVERIFY(r.error != 0);
    QVERIFY(r.data.isEmpty());
    // An empty errorText selects the "no rights" row, which is checked by its code instead.
    if (!errorText.isEmpty()) {
        QCOMPARE(r.errorText, errorText);
    } else {
        QCOMPARE(r.error, 4); // authorisation denied
    }
}

QTEST_GUILESS_MAIN(AccessKauthTest)

#include "accesskauthtest.moc"
