// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The account-service client against the sandbox's real accounts-daemon,
    polkitd and system bus. Runs as root; one case runs a copy of itself as
    the unprivileged test account to see the service refuse.
*/

#include "accountserviceclient.h"

#include <KLocalizedString>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utmp.h>

namespace
{
// Sentinel put into each error-text variable before a client call, so a case that still finds it
// afterwards knows the call left the error text alone.
const QString untouched = QStringLiteral("untouched");
// Name that has no account in the sandbox, so the service answers with its own error instead of
// the client making one up.
const QString unknownAccount = QStringLiteral("sb-no-such-account");

// Both account names come from the sandbox's environment and fall back to fixed names when the
// variables are unset.
QString adminUser()
{
    return qEnvironmentVariable("SANDBOX_ADMIN_USER", QStringLiteral("sbadmin"));
}

QString plainUser()
{
    return qEnvironmentVariable("SANDBOX_PLAIN_USER", QStringLiteral("sbplain"));
}

// Where the service keeps a stored picture for an account; cases remove it first so that a
// leftover from an earlier case cannot satisfy a check.
QString storedIconPath(const QString &user)
{
    return QStringLiteral("/var/lib/AccountsService/icons/") + user;
}

// A single solid colour, so the centre pixel of the stored picture has this colour whatever
// scaling the client applied; setIcon checks exactly this.
QPixmap filledPixmap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    return QPixmap::fromImage(image);
}

// Entry of the copy of this program that runs as another account: stores a
// picture for the named account and prints the result and error text.
int childSetIcon(const QString &name)
{
    // Starts as an empty string; when the service accepts, the second printed line stays empty.
    QString errorText;
    const bool ok = setUserIcon(name, filledPixmap(64, 64), errorText);
    // Two lines on standard output, the verdict and then the error text; serviceRefusal reads them
    // in that order.
    QTextStream(stdout) << (ok ? "accepted" : "refused") << '\n' << errorText << '\n';
    // Exit code 0 whatever the verdict, so in the parent a non-zero code means the copy itself
    // failed to run, not that the service refused.
    return 0;
}
}

class AccountServiceClientTest : public QObject
{
    Q_OBJECT

private:
    // Each case gets an empty temporary folder, so that what the client
    // leaves behind can be seen.
    QScopedPointer<QTemporaryDir> m_tmp;

    // QDir::tempPath follows TMPDIR, which init points at this case's folder; hidden and system
    // entries are listed too, so a leftover dot-file also counts as something left behind.
    bool tmpIsEmpty() const
    {
        return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Outside the sandbox the whole test is skipped rather than failed.
        if (qEnvironmentVariable("ACCOUNTS_SANDBOX") != QLatin1String("1")) {
            QSKIP("needs the sandbox (scripts/sandbox.sh)");
        }
        // English texts, so that error strings can be compared word for word.
        KLocalizedString::setLanguages({QStringLiteral("en_US")});
    }

    void init()
    {
        // A fresh folder per case; the XXXXXX part is replaced with a unique suffix.
        m_tmp.reset(new QTemporaryDir(QStringLiteral("/tmp/client-test-XXXXXX")));
        QVERIFY(m_tmp->isValid());
        // World-writable with the sticky bit, so the copy that serviceRefusal runs as the
        // unprivileged account can also create its temporary file here.
        QVERIFY(::chmod(QFile::encodeName(m_tmp->path()).constData(), 01777) == 0);
        // Sends the client's temporary files into this case's folder, which is what tmpIsEmpty
        // inspects.
        qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    }

    void cleanup()
    {
        // setIconFailures may have pointed TMPDIR at a mount inside the folder, so it is cleared
        // after every case.
        qunsetenv("TMPDIR");
    }

    void unknownAccountGivesServiceError()
    {
        QString iconError = untouched;
        // All three calls use the same unknown account; each returns an empty or false result and
        // fills its own error text.
        QCOMPARE(getUserIconFile(unknownAccount, iconError), QString());
        QString timeError = untouched;
        QCOMPARE(getUserLoginTime(unknownAccount, timeError), QString());
        QString setError = untouched;
        QVERIFY(!setUserIcon(unknownAccount, filledPixmap(10, 10), setError));

        // The service's own text, passed on as it came.
        QVERIFY2(iconError.contains(unknownAccount), qPrintable(iconError));
        // The same text from every call shows the client passes the service's message on
        // unchanged, whatever the call.
        QCOMPARE(timeError, iconError);
        QCOMPARE(setError, iconError);
        // A failed store must not leave its temporary file behind.
        QVERIFY(tmpIsEmpty());
    }

    void iconFileDefaultsToFace()
    {
        // Home folder taken from the password database; test functions run in order, so this case
        // runs before setIcon stores a picture for the same account.
        const struct passwd *pw = getpwnam(plainUser().toLocal8Bit().constData());
        QVERIFY(pw);
        QString errorText = untouched;
        // With no stored picture, the service names the .face file in the account's home folder,
        // and that is not treated as an error.
        QCOMPARE(getUserIconFile(plainUser(), errorText), QFile::decodeName(pw->pw_dir) + QStringLiteral("/.face"));
        QCOMPARE(errorText, untouched);
    }

    void loginTime()
    {
        QString errorText = untouched;
        // No login record yet: the client returns an empty text and does not touch the error text,
        // because having no record is not a failure.
        QCOMPARE(getUserLoginTime(adminUser(), errorText), QString());
        QCOMPARE(errorText, untouched);

        // A login record as a login program writes it.
        const qint64 when = 1700000000;
        // Zero-initialised, so every field not set below is empty.
        struct utmp record = {};
        record.ut_type = USER_PROCESS;
        record.ut_pid = getpid();
        // The record's text fields have fixed widths, and each copy is bounded by the field's
        // size.
        strncpy(record.ut_line, "pts/7", sizeof(record.ut_line));
        strncpy(record.ut_id, "ts/7", sizeof(record.ut_id));
        strncpy(record.ut_user, adminUser().toLocal8Bit().constData(), sizeof(record.ut_user));
        strncpy(record.ut_host, "sandbox", sizeof(record.ut_host));
        record.ut_tv.tv_sec = when;
        // Appends to the login log that the daemon reads.
        updwtmp("/var/log/wtmp", &record);

        // The daemon watches the file and rereads it shortly after a change.
        QElapsedTimer timer;
        timer.start();
        QString shown;
        // Polls every 100 ms for up to 15 s; qWait keeps the event loop running between polls.
        while (shown.isEmpty() && timer.elapsed() < 15000) {
            QTest::qWait(100);
            shown = getUserLoginTime(adminUser(), errorText);
        }
        qInfo("login time seen after %lld ms", timer.elapsed());
        // The client formats the time in the system locale's short format and in local time, so
        // the expected text is built the same way from the same seconds.
        QCOMPARE(shown, QLocale::system().toString(QDateTime::fromSecsSinceEpoch(when, Qt::LocalTime), QLocale::ShortFormat));
        QCOMPARE(errorText, untouched);

        // An account without a record still has none.
        QCOMPARE(getUserLoginTime(plainUser(), errorText), QString());
        // The failed lookup for the other account still leaves the error text untouched.
        QCOMPARE(errorText, untouched);
    }

    void setIcon_data()
    {
        // Size of the picture handed to the client, and the size the stored file must have.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("stored");

        // The longer side becomes 256 and the aspect ratio is kept: 512×256 gives 256×128, and
        // 100×100 is scaled up to 256×256. For 30×600 the width is 30×256/600 = 12.8, and the
        // expected 12 shows the fraction is dropped.
        QTest::newRow("wide, scaled down") << QSize(512, 256) << QSize(256, 128);
        QTest::newRow("small, scaled up") << QSize(100, 100) << QSize(256, 256);
        QTest::newRow("tall") << QSize(30, 600) << QSize(12, 256);
    }

    void setIcon()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, stored);
        const QString user = plainUser();
        // Removed first, so the file read below can only come from this call.
        QFile::remove(storedIconPath(user));

        QString errorText = untouched;
        QVERIFY(setUserIcon(user, filledPixmap(picture.width(), picture.height()), errorText));
        QCOMPARE(errorText, untouched);
        // After success the temporary file is gone as well.
        QVERIFY(tmpIsEmpty());

        // The stored file has no suffix, so the reader's format comes from the file's contents.
        QImageReader reader(storedIconPath(user));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), stored);
        // A solid fill survives scaling, so the centre pixel must keep the colour.
        QCOMPARE(image.pixelColor(stored.width() / 2, stored.height() / 2), QColor(200, 40, 10));

        // Once a picture is stored, the service reports its own copy instead of the .face file.
        QCOMPARE(getUserIconFile(user, errorText), storedIconPath(user));
        QCOMPARE(errorText, untouched);
    }

    // The temporary folder is a tmpfs of the sandbox's own mount namespace:
    // read-only, or too small for the picture.
    void setIconFailures_data()
    {
        // The null-picture row leaves the mount options empty, so it keeps the case's ordinary
        // folder.
        QTest::addColumn<bool>("nullPixmap");
        QTest::addColumn<QString>("mountOptions");
        QTest::addColumn<QString>("expectedError");

        // A null picture fails at the save step, a read-only mount fails when the file is opened,
        // and a 16 KiB tmpfs fails during the save because the noise picture does not fit.
        QTest::newRow("null picture") << true << QString() << QStringLiteral("Unable to save image to temporary file.");
        QTest::newRow("read-only folder") << false << QStringLiteral("ro") << QStringLiteral("Unable to open temporary file.");
        QTest::newRow("full folder") << false << QStringLiteral("size=16k") << QStringLiteral("Unable to save image to temporary file.");
    }

    void setIconFailures()
    {
        QFETCH(bool, nullPixmap);
        QFETCH(QString, mountOptions);
        QFETCH(QString, expectedError);
        const QString user = plainUser();
        QFile::remove(storedIconPath(user));

        // Mount point inside the case's temporary folder, so it is removed together with that
        // folder.
        const QByteArray folder = QFile::encodeName(m_tmp->filePath(QStringLiteral("mounted")));
        if (!mountOptions.isEmpty()) {
            QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
            // Mounting needs root; on failure the errno text appears in the log.
            QVERIFY2(::mount("tmpfs", folder.constData(), "tmpfs", 0, mountOptions.toLatin1().constData()) == 0, strerror(errno));
            // Only the mounted rows redirect temporary files into the mount.
            qputenv("TMPDIR", folder);
        }
        // The guard unmounts on every exit, including an early return from a failed QVERIFY, so
        // the case's folder can still be removed.
        auto unmount = qScopeGuard([&] {
            if (!mountOptions.isEmpty()) {
                ::umount(folder.constData());
            }
        });

        // Noise does not compress, so the picture fills more than the small folder.
        QImage picture(256, 256, QImage::Format_RGB32);
        // Fixed seed, so the picture is the same on every run; quint32 arithmetic wraps modulo
        // 2^32.
        quint32 seed = 12345;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                seed = seed * 1103515245 + 12345;
                // Shifting right by 8 leaves a 24-bit value, used as the pixel's RGB.
                picture.setPixel(x, y, seed >> 8);
            }
        }

        QString errorText = untouched;
        // Every row must fail, and the error text must be the client's own message for that stage.
        QVERIFY(!setUserIcon(user, nullPixmap ? QPixmap() : QPixmap::fromImage(picture), errorText));
        QCOMPARE(errorText, expectedError);
        QVERIFY(tmpIsEmpty());
        // A failed store never reaches the service, so no picture appears.
        QVERIFY(!QFile::exists(storedIconPath(user)));
    }

    // An account without the right to change another account's picture is
    // refused by the service, and the refusal is reported.
    void serviceRefusal()
    {
        const QString buildDir = qEnvironmentVariable("SANDBOX_BUILD_DIR");
        const QString runAs = qEnvironmentVariable("SANDBOX_RUN_AS");
        if (buildDir.isEmpty() || runAs.isEmpty()) {
            QSKIP("needs the sandbox's build folder and run-as tool");
        }
        // This binary's path relative to the build folder known at compile time, joined onto the
        // build folder as the sandbox exposes it. For example, a binary at bin/x below the build
        // folder becomes the sandbox build folder followed by /bin/x.
        const QString program =
            buildDir + QDir(QStringLiteral(ACCOUNTS_BUILD_DIR)).relativeFilePath(QCoreApplication::applicationFilePath()).prepend(QLatin1Char('/'));
        // Removed first, so its absence afterwards proves that nothing was stored.
        QFile::remove(storedIconPath(adminUser()));

        QProcess child;
        // The run-as tool starts env as the plain account, which sets the platform and temporary
        // folder and then runs this program with --set-icon-for; main sends that call to
        // childSetIcon.
        child.start(runAs,
                    {plainUser(),
                     QStringLiteral("env"),
                     QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                     QStringLiteral("TMPDIR=") + m_tmp->path(),
                     program,
                     QStringLiteral("--set-icon-for"),
                     adminUser()});
        QVERIFY(child.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        // If the exit code or the output shape is wrong, the child's error output is shown.
        QVERIFY2(child.exitCode() == 0 && lines.size() >= 2, child.readAllStandardError().constData());
        QCOMPARE(lines.at(0), QStringLiteral("refused"));
        QVERIFY2(!lines.at(1).isEmpty(), "a refusal without a text");
        // The refused call also removes the temporary file it made in the shared folder.
        QVERIFY(tmpIsEmpty());
        QVERIFY(!QFile::exists(storedIconPath(adminUser())));
    }
};

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the test runs without a display; QPixmap needs the
    // QGuiApplication made below.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Exactly three arguments (program, flag, account name) mark the copy started by
    // serviceRefusal; any other command line runs the test cases.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--set-icon-for")) {
        return childSetIcon(arguments.at(2));
    }
    AccountServiceClientTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "accountserviceclienttest.moc"
