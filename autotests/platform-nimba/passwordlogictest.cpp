// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    The parts of the password program and the privilege tool that need no
    root: account-name checks, hashing, and which program nimba-su accepts.
*/

#include "accountname.h"
#include "passwordchange.h"
#include "privilegedprogram.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <crypt.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the account-password code that runs without root. AccountName::isSane is run over a table
// of names, and PasswordChange::hash is verified through libcrypt's crypt. PasswordChange::set is
// run against a shell script written into a temporary folder under the name chpasswd, and
// PrivilegedProgram::resolve against files of chosen modes. Each table slot reads the rows of its
// _data slot by column name, so the names and types must match on both sides. Only the accepted
// row of programResolution needs root; without root it is skipped.
class PasswordLogicTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accountName_data();
    void accountName();
    void hashVerifiesWithDefaultMethod_data();
    void hashVerifiesWithDefaultMethod();
    void hashRefusesNullByte();
    void setRefusesUnsafeNameBeforeAnyTool();
    void chpasswdOutcome_data();
    void chpasswdOutcome();
    void programResolution_data();
    void programResolution();
};

void PasswordLogicTest::accountName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("sane");

    QTest::newRow("plain") << QByteArray("alice") << true;
    QTest::newRow("dot, dash, digits, dollar") << QByteArray("j.doe-2$") << true;
    QTest::newRow("non-ASCII UTF-8") << QByteArray("jürgen") << true;
    // The limit counts bytes: 32 copies of 'a' pass, and the next row, with 33, fails.
    QTest::newRow("32 bytes") << QByteArray(32, 'a') << true;
    QTest::newRow("33 bytes") << QByteArray(33, 'a') << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("dot") << QByteArray(".") << false;
    QTest::newRow("dot dot") << QByteArray("..") << false;
    QTest::newRow("option") << QByteArray("-R") << false;
    // Colon and line break are the separators of the name:hash line that set feeds to chpasswd, as
    // chpasswdOutcome shows.
    QTest::newRow("colon splits the chpasswd line") << QByteArray("a:b") << false;
    QTest::newRow("line break reaches a second account") << QByteArray("a\nroot") << false;
    QTest::newRow("comma") << QByteArray("a,b") << false;
    QTest::newRow("slash") << QByteArray("a/b") << false;
    QTest::newRow("backslash") << QByteArray("a\\b") << false;
    QTest::newRow("space") << QByteArray("a b") << false;
    QTest::newRow("tab") << QByteArray("a\tb") << false;
    QTest::newRow("delete character") << QByteArray("a\x7f") << false;
    QTest::newRow("not UTF-8") << QByteArray("j\xfcrgen") << false;
    QTest::newRow("zero-width format character") << QByteArray("a\xe2\x80\x8b") << false;
}

void PasswordLogicTest::accountName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, sane);
    QCOMPARE(AccountName::isSane(name), sane);
}

void PasswordLogicTest::hashVerifiesWithDefaultMethod_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("ASCII") << QByteArray("correct horse battery staple");
    QTest::newRow("UTF-8") << QStringLiteral("Pässwörd-Ωμέγα").toUtf8();
    // These are the separators of chpasswd lines and crypt settings, used as password input; they
    // must not disturb the hash.
    QTest::newRow("colon and dollar") << QByteArray("a:b$c:d");
}

void PasswordLogicTest::hashVerifiesWithDefaultMethod()
{
    QFETCH(QByteArray, password);
    QString errorText;
    const QByteArray first = PasswordChange::hash(password, errorText);
    QVERIFY2(!first.isEmpty(), qPrintable(errorText));
    const QByteArray second = PasswordChange::hash(password, errorText);

    // The system's default method, as a new salt of libcrypt shows it.
    char *setting = crypt_gensalt_ra(nullptr, 0, nullptr, 0);
    // With a null prefix, crypt_gensalt_ra picks libcrypt's default method and returns a newly
    // allocated setting, or null on failure.
    QVERIFY(setting);
    // The method prefix runs from the leading '$' through the second one. indexOf('$', 1) skips
    // the first character and the +1 keeps the '$' it finds, so a setting of the form $id$salt
    // gives $id$.
    const QByteArray defaultPrefix = QByteArray(setting).left(QByteArray(setting).indexOf('$', 1) + 1);
    free(setting);
    QVERIFY2(first.startsWith(defaultPrefix), first.constData());

    // The hash is written after the account name and a colon and ends with a newline, so either
    // character inside it would break that line.
    QVERIFY(!first.contains(':') && !first.contains('\n'));
    // crypt reads the method and salt back out of the stored hash, so the right password
    // reproduces it exactly and a wrong one does not.
    QCOMPARE(QByteArray(crypt(password.constData(), first.constData())), first);
    QVERIFY(QByteArray(crypt("wrong", first.constData())) != first);
    // A fresh salt every time.
    QVERIFY(first != second);
    QCOMPARE(QByteArray(crypt(password.constData(), second.constData())), second);
}

void PasswordLogicTest::hashRefusesNullByte()
{
    // crypt would stop at the NUL and store a shorter password than typed.
    QString errorText;
    // The explicit length of 7 keeps the NUL and the bytes after it in the array; a plain literal
    // would end after the third byte.
    QVERIFY(PasswordChange::hash(QByteArray("abc\0def", 7), errorText).isEmpty());
    QVERIFY(!errorText.isEmpty());
}

void PasswordLogicTest::setRefusesUnsafeNameBeforeAnyTool()
{
    // "root\nx" would reach chpasswd as a line for root; it must be refused
    // before chpasswd runs (which, as a non-root test, would fail anyway).
    QString errorText;
    // No tool argument is given, so the call goes to whatever program set runs by default; the
    // refusal must come from the name check for this message to appear.
    QVERIFY(!PasswordChange::set(QByteArray("x\nroot"), QByteArray("Secret-2026"), errorText));
    QVERIFY2(errorText.contains(QLatin1String("not a valid account name")), qPrintable(errorText));
}

void PasswordLogicTest::chpasswdOutcome_data()
{
    QTest::addColumn<QByteArray>("script"); // stands in for chpasswd; empty: no such program
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("reportParts");

    // Each stand-in keeps what it was given beside itself.
    const QByteArray record = "cat > \"$(dirname \"$0\")/input\"; printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n";
    QTest::newRow("success") << record + "exit 0\n" << true << QStringList();
    // The script prints a reason to standard error and exits with 1; the report must carry the
    // exit code, that reason and the statement that nothing changed.
    QTest::newRow("refused") << record + "echo 'line 1: user nobody-here does not exist' >&2\nexit 1\n"
                             << false << QStringList{QStringLiteral("exit code 1"), QStringLiteral("does not exist"), QStringLiteral("was not changed")};
    // kill -KILL $$ ends the script's own shell by signal, so there is no exit code, and the
    // report must leave open whether the hash was stored.
    QTest::newRow("killed") << record + "kill -KILL $$\n" << false << QStringList{QStringLiteral("ended before it finished"), QStringLiteral("may or may not")};
    QTest::newRow("missing") << QByteArray() << false << QStringList{QStringLiteral("could not be started"), QStringLiteral("was not changed")};
}

void PasswordLogicTest::chpasswdOutcome()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, stored);
    QFETCH(QStringList, reportParts);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString tool = folder.filePath(QStringLiteral("chpasswd"));
    // An empty script writes no file, so the path names nothing; this covers a program that cannot
    // be started.
    if (!script.isEmpty()) {
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    const QByteArray password("Wk4!rTz9#qLm2$");
    QString errorText;
    // The fourth argument replaces the program that set runs, which lets the script in the
    // temporary folder take chpasswd's place.
    QCOMPARE(PasswordChange::set(QByteArrayLiteral("alice"), password, errorText, tool), stored);
    for (const QString &part : reportParts) {
        QVERIFY2(errorText.contains(part), qPrintable(errorText));
    }
    if (!stored) {
        return;
    }
    QVERIFY(errorText.isEmpty());
    // One line for the one account, the hash and never the password itself,
    // on standard input; the command line holds nothing but the option.
    QFile arguments(folder.filePath(QStringLiteral("arguments")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // There is exactly one argument, -e, which tells chpasswd that the text on standard input is
    // already hashed.
    QCOMPARE(arguments.readAll(), QByteArray("-e\n"));
    QFile input(folder.filePath(QStringLiteral("input")));
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray line = input.readAll();
    // One newline and one colon together mean the input is exactly alice, a colon, the hash and a
    // newline, with no second account line.
    QVERIFY2(line.startsWith("alice:") && line.endsWith('\n') && line.count('\n') == 1 && line.count(':') == 1, line.constData());
    QVERIFY(!line.contains(password));
    // mid(6) skips the five letters of alice and the colon, and chopped(1) drops the final
    // newline, leaving only the hash.
    const QByteArray hash = line.mid(6).chopped(1);
    QCOMPARE(QByteArray(crypt(password.constData(), hash.constData())), hash);
}

void PasswordLogicTest::programResolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("root's program") << QStringLiteral("tool") << true;
    QTest::newRow("group-writable program") << QStringLiteral("writable") << false;
    QTest::newRow("not executable") << QStringLiteral("data") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("link to a writable program") << QStringLiteral("link") << false;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
    QTest::newRow("absolute path") << QStringLiteral("/bin/sh") << false;
    QTest::newRow("relative path") << QStringLiteral("../tool") << false;
    QTest::newRow("path inside") << QStringLiteral("folder/tool") << false;
    QTest::newRow("option") << QStringLiteral("-tool") << false;
    QTest::newRow("hidden") << QStringLiteral(".tool") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("space") << QStringLiteral("to ol") << false;
}

void PasswordLogicTest::programResolution()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // The files below belong to the user running the test. The skip text ties acceptance to
    // running as root, while every rejection row holds for any user.
    if (accepted && geteuid() != 0) {
        QSKIP("Only root's own files are trusted; run as root.");
    }

    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // chmod after writing sets the exact mode, which the umask could otherwise narrow when QFile
    // creates the file.
    const auto makeFile = [&bin](const QString &fileName, mode_t mode) {
        QFile file(bin.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        QCOMPARE(chmod(QFile::encodeName(file.fileName()).constData(), mode), 0);
    };
    makeFile(QStringLiteral("tool"), 0755);
    makeFile(QStringLiteral("writable"), 0775);
    makeFile(QStringLiteral("data"), 0644);
    QVERIFY(QDir(bin.path()).mkdir(QStringLiteral("folder")));
    // This is a valid program one level down, so the folder/tool row is refused for being a path,
    // not for the file.
    makeFile(QStringLiteral("folder/tool"), 0755);
    // link is a symbolic link to the group-writable file; accepting it would let through what the
    // writable row refuses.
    QVERIFY(QFile::link(bin.filePath(QStringLiteral("writable")), bin.filePath(QStringLiteral("link"))));

    QString errorText;
    const QString path = PrivilegedProgram::resolve(name, bin.path(), errorText);
    if (accepted) {
        QCOMPARE(path, bin.filePath(name));
        QVERIFY(errorText.isEmpty());
    } else {
        QVERIFY2(path.isEmpty(), qPrintable(path));
        QVERIFY(!errorText.isEmpty());
    }
}

QTEST_GUILESS_MAIN(PasswordLogicTest)
#include "passwordlogictest.moc"
