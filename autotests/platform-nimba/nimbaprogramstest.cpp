// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    The installed nimba-passwd and nimba-su as the page starts them: their
    refusals, the exit codes they hand back, and polkit deciding through
    pkexec who may run what as root. Runs as root inside the sandbox; the
    test accounts act through the sandbox's run-as tool.
*/

#include "exitcodes.h"
#include "sandboxfixture.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using SandboxFixture::ToolResult;

namespace
{
// Drives the installed programs from outside through SandboxFixture::runTool and judges them only
// by their exit code, the start of their error output, the probe's record file and an unchanged
// /etc/shadow. initTestCase installs the probe script into the bin folder and takes a snapshot of
// /etc/shadow; init deletes the record before every test, so its presence means the probe ran
// during that test. allowAdminToSetPasswords writes or removes a polkit rule file, and the tests
// that depend on it poll, because the rule takes effect with a delay. Tests that change DISPLAY
// restore it before they assert anything.
const QString binFolder = QStringLiteral(NIMBA_BINDIR);
const QString nimbaSu = binFolder + QStringLiteral("/nimba-su");
const QString nimbaPasswd = binFolder + QStringLiteral("/nimba-passwd");
// The same action id must appear in pkaction's output and is the only action the rule file grants.
const QString passwordAction = QStringLiteral("org.nimba.passwd.set-password");
const QString ruleFile = QStringLiteral("/etc/polkit-1/rules.d/45-nimba-test.rules");

// A program of the bin folder that records who ran it and with what, and
// exits with 7.
const QString probeName = QStringLiteral("nimba-test-probe");
// suRunsProgramAsRoot expects this file with exact content; every other test that starts nimba-su
// requires it to be absent.
const QString probeRecord = QStringLiteral("/tmp/nimba-test-probe.ran");

// Runs program with arguments as user (empty: root).
ToolResult runAs(const QString &user, const QString &program, const QStringList &arguments)
{
    // The tests themselves run as root, so an empty user starts the program directly.
    if (user.isEmpty()) {
        return SandboxFixture::runTool(program, arguments);
    }
    // For example, runAs("sbplain", nimbaPasswd, {"x"}) runs $SANDBOX_RUN_AS sbplain -- <bin
    // folder>/nimba-passwd x.
    return SandboxFixture::runTool(qEnvironmentVariable("SANDBOX_RUN_AS"), QStringList{user, QStringLiteral("--"), program} + arguments);
}

void allowAdminToSetPasswords(bool allowed)
{
    // Without the rule, polkit falls back to its other rules; removing a file that is already gone
    // just returns false.
    if (!allowed) {
        QFile::remove(ruleFile);
        return;
    }
    // The rule answers YES only for passwordAction and only for the user named in
    // SANDBOX_ADMIN_USER; for every other action or user it returns nothing.
    SandboxFixture::writeFile(ruleFile,
                              QStringLiteral("polkit.addRule(function(action, subject) {\n"
                                             "    if (action.id == \"%1\" && subject.user == \"%2\") {\n"
                                             "        return polkit.Result.YES;\n"
                                             "    }\n"
                                             "});\n")
                                  .arg(passwordAction, qEnvironmentVariable("SANDBOX_ADMIN_USER"))
                                  .toUtf8());
}
}

class NimbaProgramsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void policyInstalled();
    void passwdRefusesBeforeAnything_data();
    void passwdRefusesBeforeAnything();
    void suRunsProgramAsRoot();
    void suRefusesProgram_data();
    void suRefusesProgram();
    void suAuthorisation_data();
    void suAuthorisation();
    void suKeepsDisplayForPasswordProgram();

private:
    // Contents of /etc/shadow at startup; each test compares the file against it to prove nothing
    // was written.
    QByteArray m_shadow;
};

void NimbaProgramsTest::initTestCase()
{
    // A failed check in initTestCase stops the whole run, so no test touches a real system.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1") && geteuid() == 0, "runs as root inside the sandbox only");
    QVERIFY2(QFile::exists(nimbaSu) && QFile::exists(nimbaPasswd), "the sandbox installs the build");
    // Mode 0755 makes the script executable. printf '%s\n' writes one line per argument, so an
    // empty argument still shows up as an empty line.
    SandboxFixture::writeFile(binFolder + QLatin1Char('/') + probeName,
                              "#!/bin/sh\nprintf '%s\\n' \"$(id -u)\" \"$@\" > " + QFile::encodeName(probeRecord) + "\nexit 7\n",
                              0755);
    m_shadow = SandboxFixture::readAll(QStringLiteral("/etc/shadow"));
    // An empty snapshot would make every later comparison against /etc/shadow meaningless.
    QVERIFY(!m_shadow.isEmpty());
}

void NimbaProgramsTest::init()
{
    QFile::remove(probeRecord);
}

void NimbaProgramsTest::policyInstalled()
{
    // polkitd knows the action that pkexec picks for the installed password
    // program, and it keeps the display for it.
    const ToolResult result =
        runAs(QString(), QStringLiteral("/usr/bin/pkaction"), {QStringLiteral("--action-id"), passwordAction, QStringLiteral("--verbose")});
    // pkaction must know the action at all; the two checks below read the annotations its verbose
    // output lists.
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QVERIFY2(result.output.contains(QStringLiteral("org.freedesktop.policykit.exec.path -> ") + nimbaPasswd), qPrintable(result.output));
    QVERIFY2(result.output.contains(QLatin1String("org.freedesktop.policykit.exec.allow_gui -> true")), qPrintable(result.output));
}

void NimbaProgramsTest::passwdRefusesBeforeAnything_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("complaint");

    const QString root;
    // An empty user runs the program directly as root, so these rows fail for the argument alone
    // and not for the caller.
    QTest::newRow("no account") << root << QStringList() << int(NimbaPasswdExit::Usage) << QStringLiteral("usage");
    QTest::newRow("two accounts") << root << QStringList{QStringLiteral("sbplain"), QStringLiteral("sbadmin")} << int(NimbaPasswdExit::Usage)
                                  << QStringLiteral("usage");
    // Malformed names get the same Usage exit as a wrong argument count, but with their own
    // complaint.
    QTest::newRow("colon") << root << QStringList{QStringLiteral("sbplain:x")} << int(NimbaPasswdExit::Usage) << QStringLiteral("not a valid account name");
    QTest::newRow("line break") << root << QStringList{QStringLiteral("sbplain\nroot")} << int(NimbaPasswdExit::Usage)
                                << QStringLiteral("not a valid account name");
    QTest::newRow("option") << root << QStringList{QStringLiteral("-R")} << int(NimbaPasswdExit::Usage) << QStringLiteral("not a valid account name");
    // A well-formed name that is not on the system gets its own exit code.
    QTest::newRow("unknown account") << root << QStringList{QStringLiteral("nimbaghost")} << int(NimbaPasswdExit::NoSuchAccount)
                                     << QStringLiteral("no account \"nimbaghost\"");
    // A valid account still fails when the caller is not root.
    QTest::newRow("not root") << qEnvironmentVariable("SANDBOX_PLAIN_USER") << QStringList{QStringLiteral("sbplain")} << int(NimbaPasswdExit::NotRoot)
                              << QStringLiteral("only root");
}

void NimbaProgramsTest::passwdRefusesBeforeAnything()
{
    QFETCH(QString, user);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, complaint);

    // No display: a refusal must come before the program needs one.
    const ToolResult result = runAs(user, nimbaPasswd, arguments);
    QCOMPARE(result.exitCode, exitCode);
    // The complaint must come from nimba-passwd itself, and /etc/shadow must be unchanged byte for
    // byte.
    QVERIFY2(result.errors.startsWith(QLatin1String("nimba-passwd: ")) && result.errors.contains(complaint), qPrintable(result.errors));
    QCOMPARE(SandboxFixture::readAll(QStringLiteral("/etc/shadow")), m_shadow);
}

void NimbaProgramsTest::suRunsProgramAsRoot()
{
    // The arguments include a space, something that looks like an option and an empty string; each
    // must reach the probe unchanged.
    const ToolResult result = runAs(QString(), nimbaSu, {probeName, QStringLiteral("two words"), QStringLiteral("--option"), QString()});
    QVERIFY2(result.exitCode == 7, qPrintable(result.errors));
    // The first line "0" is the probe's uid, so it ran as root; the last, empty line is the empty
    // argument.
    QCOMPARE(SandboxFixture::readAll(probeRecord), QByteArray("0\ntwo words\n--option\n\n"));
}

void NimbaProgramsTest::suRefusesProgram_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Every row must end with NotRun and no probe record: nothing, a path instead of a bare name,
    // an option placed before the name, a name missing from the bin folder, or an empty first
    // argument.
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("absolute path") << QStringList{binFolder + QLatin1Char('/') + probeName};
    QTest::newRow("relative path") << QStringList{QStringLiteral("../bin/") + probeName};
    QTest::newRow("option for pkexec") << QStringList{QStringLiteral("--user"), QStringLiteral("nobody"), probeName};
    QTest::newRow("not in the bin folder") << QStringList{QStringLiteral("nimba-no-such-program")};
    QTest::newRow("empty name") << QStringList{QString(), probeName};
}

void NimbaProgramsTest::suRefusesProgram()
{
    QFETCH(QStringList, arguments);
    const ToolResult result = runAs(QString(), nimbaSu, arguments);
    QCOMPARE(result.exitCode, NimbaSuExit::NotRun);
    QVERIFY2(result.errors.startsWith(QLatin1String("nimba-su: ")), qPrintable(result.errors));
    QVERIFY(!QFile::exists(probeRecord));
}

void NimbaProgramsTest::suAuthorisation_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("adminRule"); // sbadmin may set passwords
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("exitCode");

    // In this order: polkitd notices a new rule within about a second, and
    // the rows with the rule wait for it.
    const QString plain = qEnvironmentVariable("SANDBOX_PLAIN_USER");
    const QString admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
    const QString passwd = QStringLiteral("nimba-passwd");
    // Only the admin with the rule, asking for nimba-passwd, gets through; the rule covers neither
    // other programs nor other users.
    QTest::newRow("plain user, password program") << plain << false << passwd << NimbaSuExit::NotRun;
    QTest::newRow("plain user, other program") << plain << false << probeName << NimbaSuExit::NotRun;
    QTest::newRow("admin without a rule") << admin << false << passwd << NimbaSuExit::NotRun;
    QTest::newRow("admin with the rule, password program") << admin << true << passwd << int(NimbaPasswdExit::NoSuchAccount);
    QTest::newRow("admin with the rule, other program") << admin << true << probeName << NimbaSuExit::NotRun;
    QTest::newRow("plain user beside the admin's rule") << plain << true << passwd << NimbaSuExit::NotRun;
}

void NimbaProgramsTest::suAuthorisation()
{
    QFETCH(QString, user);
    QFETCH(bool, adminRule);
    QFETCH(QString, program);
    QFETCH(int, exitCode);

    // The rule is set before the first attempt, but polkitd may still be acting on the previous
    // state.
    allowAdminToSetPasswords(adminRule);
    // nimba-passwd refuses the unknown account once it runs as root: its
    // complaint shows that it ran, and it touches nothing.
    const QStringList arguments{program, QStringLiteral("nimbaghost")};
    ToolResult result = runAs(user, nimbaSu, arguments);
    // Polls every 250 ms, up to 40 times (10000 / 250), and only while a run is expected, because
    // a new rule may not be in force yet; an expected refusal is taken from the first attempt.
    for (int waited = 0; result.exitCode != exitCode && exitCode != NimbaSuExit::NotRun && waited < 10000; waited += 250) {
        QTest::qWait(250);
        result = runAs(user, nimbaSu, arguments);
    }
    QVERIFY2(result.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.errors)));
    const bool ran = exitCode != NimbaSuExit::NotRun;
    // This complaint from nimba-passwd appears exactly when nimba-su got as far as running it.
    QCOMPARE(result.errors.contains(QLatin1String("nimba-passwd: there is no account")), ran);
    // The probe must not run in any row, including the admin's request for it while the rule is in
    // place.
    QVERIFY(!QFile::exists(probeRecord));
    QCOMPARE(SandboxFixture::readAll(QStringLiteral("/etc/shadow")), m_shadow);
}

void NimbaProgramsTest::suKeepsDisplayForPasswordProgram()
{
    // No X server listens on this display: the password program, started
    // for a real account, fails to reach it, and its complaint names the
    // display that arrived through pkexec.
    allowAdminToSetPasswords(true);
    // qgetenv returns a null array for an unset variable, which lets the restore below tell unset
    // apart from set but empty.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":97");
    // A real account gets nimba-passwd past its account check, so the next thing it needs is the
    // display.
    const QStringList arguments{QStringLiteral("nimba-passwd"), qEnvironmentVariable("SANDBOX_PLAIN_USER")};
    const QString admin = qEnvironmentVariable("SANDBOX_ADMIN_USER");
    const QString complaint = QStringLiteral("could not connect to display :97");
    ToolResult result = runAs(admin, nimbaSu, arguments);
    // Same polling as in suAuthorisation, until the complaint about the display appears.
    for (int waited = 0; !result.errors.contains(complaint) && waited < 10000; waited += 250) {
        QTest::qWait(250);
        result = runAs(admin, nimbaSu, arguments);
    }
    // DISPLAY is restored before the checks, because a failing QVERIFY returns at once and would
    // otherwise leave :97 in place for later tests.
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
    QVERIFY2(result.errors.contains(complaint), qPrintable(result.errors));
    QVERIFY(result.exitCode != 0);
    QCOMPARE(SandboxFixture::readAll(QStringLiteral("/etc/shadow")), m_shadow);
}

QTEST_GUILESS_MAIN(NimbaProgramsTest)
#include "nimbaprogramstest.moc"
