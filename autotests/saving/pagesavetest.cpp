// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Saving, adding and removing through the page, end to end: the page is
    built through its plug-in, talks to the installed helper, and what it did
    is read back with the real tools. Runs as root in the sandbox; one case
    runs the page as the non-root administrator in a child process.
*/

#include "accountfixture.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/morvelkcmodule.h"
#include "kcmframework/statewidget.h"
#include "pagefixture.h"
#include "pagesavefixture.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace PageFixture;
using namespace AccountFixture;
using namespace PageSaveFixture;

namespace
{
// Every case but saveAsAdministrator builds the page from this build-time plug-in path. That case
// maps the path onto the sandbox's build folder.
const QString pluginPath = QStringLiteral(ACCOUNTS_KCM_PLUGIN);

// Turns the home folder into a word, so that a failed QCOMPARE in remove prints "present" or
// "absent" instead of a bare boolean.
QString homeFolderMode(const QString &path)
{
    return QFileInfo::exists(path) ? QStringLiteral("present") : QStringLiteral("absent");
}

// A password program that notes its arguments and sets nothing.
QString recordingPasswordProgram(const QTemporaryDir &dir)
{
    // The page runs a program by this name from PATH. The script appends its whole argument line
    // to the calls file and exits 1, so the page's call is recorded and no password is set.
    const QString script = dir.filePath(QStringLiteral("nimba-su"));
    // The path of the calls file is written into the script text here, so the script and the
    // returned path must both come from the same folder. Mode 0755 makes the script executable.
    SandboxFixture::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + dir.filePath(QStringLiteral("calls")).toUtf8() + "\"\nexit 1\n", 0755);
    // Returns the record file, not the script. The file exists only once the script has run, which
    // is why addWithDefaults removes it and then expects exactly one line.
    return dir.filePath(QStringLiteral("calls"));
}

// The page as the non-root administrator: shows the account, types the
// shell, saves; prints the error messages and exits 0 when there were none.
int childSaveShell(const QString &plugin, const QString &account, const QString &shell)
{
    // Exit code 2 means the page could not be shown, which keeps it apart from a save that
    // reported errors (1). The parent only accepts 0.
    const auto module = showAccount(plugin, account);
    if (!module) {
        return 2;
    }
    typeInto(module.get(), "shellLineEdit", shell);
    module->save();
    // The test macros return without a value, so this int-returning child polls the state itself
    // every 5 ms, for up to 60 seconds. After that it reports whatever messages exist.
    QElapsedTimer timer;
    timer.start();
    while (pageOf(module.get())->stateWidget()->state() != KCMMV::NormalState && timer.elapsed() < 60000) {
        QTest::qWait(5);
    }
    const QStringList errors = messagesOf(module.get(), KCMMV::MessagesManager::Error);
    // The parent puts the child's stdout and stderr into its failure text, so these error lines
    // show up in the test log.
    QTextStream(stdout) << errors.join(QLatin1Char('\n')) << Qt::endl;
    return errors.isEmpty() ? 0 : 1;
}

// The page in new-account mode with a typed name, saved as a picture (for
// the documentation).
int childScreenshot(const QString &plugin, const QString &path)
{
    auto module = createModule(plugin);
    if (!module) {
        return 2;
    }
    // A fixed size, so that each grab has the same dimensions.
    module->resize(1000, 780);
    module->show();
    module->load();
    // A fixed wait for the first load's answer. Nothing here checks the state widget.
    QTest::qWait(1500);
    QTest::mouseClick(child<QPushButton>(module.get(), "addUserButton"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(module.get(), "userNameLineEdit"), QStringLiteral("alice"));
    // Lets the typed name reach the fields derived from it before the grab. addWithDefaults shows
    // that typing a name fills in the home path and the GECOS.
    QTest::qWait(300);
    // Returns 1 when the picture cannot be written to the path.
    return module->grab().save(path) ? 0 : 1;
}
}

// QtTest runs these slots in the order they are declared. initTestCase makes the accounts once.
// Several add cases start from sv0's page, and they rely on sv1 and sv2 still existing.
class PageSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void editFieldsAndSave_data();
    void editFieldsAndSave();
    void unchangedSaveChangesNothing_data();
    void unchangedSaveChangesNothing();
    void refusedSaveKeepsEdits();
    void unreadValuesAreNotSent();
    void resetFailLockRecords();
    void addWithDefaults();
    void addWithTakenName();
    void deleteInNewAccountModeRemovesNothing();
    void remove_data();
    void remove();
    void saveAsAdministrator();

private:
    // Lives for the whole run and holds the recording password program. m_passwordCalls is that
    // program's record file.
    QTemporaryDir m_programs;
    QString m_passwordCalls;
};

void PageSaveTest::initTestCase()
{
    // The cases create and delete real accounts and rewrite files under /etc.
    QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
    // English, because several checks compare message and label text exactly: the taken-name
    // warning, "Unknown" and "0/".
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    writeStandinModes(true, true, 63);
    // Nine accounts, each named for the case that needs it in a known state. svunread loses its
    // shadow entry just below.
    for (const char *account : {"sv0", "sv1", "sv2", "svbad", "svunread", "svreset", "svrm0", "svrm1", "svadm"}) {
        // A GECOS of four parts, as the helper writes it.
        QVERIFY(createAccount(QLatin1String(account), {QStringLiteral("--create-home"), QStringLiteral("--comment"), QStringLiteral(",,,")}));
        // The same hash for every account, so each account reads as having a password.
        // editFieldsAndSave then checks that the shadow line survives a save unchanged.
        QVERIFY(setShadowPassword(QLatin1String(account), QStringLiteral("$6$svsalt$SavingTestsHashNotARealOne")));
    }
    // An account the helper cannot read: no shadow entry.
    QCOMPARE(run(QStringLiteral("/usr/bin/sed"), {QStringLiteral("-i"), QStringLiteral("/^svunread:/d"), QStringLiteral("/etc/shadow")}).exitCode, 0);

    // New accounts take these defaults.
    SandboxFixture::writeFile(QStringLiteral("/etc/adduser.conf"),
                              "DHOME=/home/people\nDSHELL=/bin/sh\nUSERGROUPS=yes\nADD_EXTRA_GROUPS=1\nEXTRA_GROUPS=\"audio video\"\n");
    // DHOME points here. addWithDefaults expects the helper to create /home/people/svnew inside
    // it.
    QDir().mkpath(QStringLiteral("/home/people"));
    // For new accounts, INACTIVE and EXPIRE end up in shadow fields 6 and 7. addWithDefaults
    // checks them, with the date counted as days since 1970-01-01.
    SandboxFixture::writeFile(QStringLiteral("/etc/default/useradd"), "INACTIVE=12\nEXPIRE=2031-03-04\n");
    QByteArray loginDefs = SandboxFixture::readAll(QStringLiteral("/etc/login.defs"));
    // Appended rather than overwritten, so that the rest of login.defs stays. For new accounts
    // these end up in shadow fields 3, 4 and 5 as 2, 60 and 9.
    loginDefs += "\nPASS_MIN_DAYS 2\nPASS_MAX_DAYS 60\nPASS_WARN_AGE 9\n";
    SandboxFixture::writeFile(QStringLiteral("/etc/login.defs"), loginDefs);

    QVERIFY(m_programs.isValid());
    m_passwordCalls = recordingPasswordProgram(m_programs);
    // Prepended, so programs started from this process find the recording script before any
    // installed program of the same name.
    qputenv("PATH", m_programs.path().toUtf8() + ':' + qgetenv("PATH"));
}

void PageSaveTest::editFieldsAndSave_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // A 0-based field of the colon-separated passwd line: 4 is GECOS, 5 is home, 6 is shell.
    QTest::addColumn<int>("passwdIndex");

    QTest::newRow("shell") << QStringLiteral("sv0") << QStringLiteral("shellLineEdit") << QStringLiteral("/bin/sh") << 6;
    // Four comma-separated parts, compared as typed. An edit must not be reshaped into another
    // number of parts.
    QTest::newRow("GECOS") << QStringLiteral("sv1") << QStringLiteral("gecosLineEdit") << QStringLiteral("Ann Lee,R2,,") << 4;
    QTest::newRow("home, not moved") << QStringLiteral("sv2") << QStringLiteral("homePathLineEdit") << QStringLiteral("/home/sv2new") << 5;
}

void PageSaveTest::editFieldsAndSave()
{
    QFETCH(QString, account);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, passwdIndex);

    const QString shadowBefore = entry(QStringLiteral("shadow"), account).join(QLatin1Char(':'));
    const auto module = showAccount(pluginPath, account);
    QVERIFY(module);
    if (field == QLatin1String("homePathLineEdit")) {
        // With moving turned off, the save is expected to change only the path in passwd.
        child<QCheckBox>(module.get(), "moveHomeCheckBox")->setChecked(false);
    }
    // typeInto selects all first, so the typed text replaces the field instead of being appended.
    typeInto(module.get(), field.toLatin1().constData(), typed);
    // An unsaved edit disables the account list. The list must come back once the save has
    // finished.
    QVERIFY(!child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    save(module.get());
    // On failure, the page's own error messages become the failure text.
    QVERIFY2(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty(),
             qPrintable(messagesOf(module.get(), KCMMV::MessagesManager::Error).join(QLatin1Char('\n'))));

    QCOMPARE(passwdField(account, passwdIndex), typed);
    // Everything the page read and sent back unchanged stays as it was.
    QCOMPARE(entry(QStringLiteral("shadow"), account).join(QLatin1Char(':')), shadowBefore);
    QVERIFY(child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    // The field still shows the saved value after the page has handled the helper's reply.
    QCOMPARE(child<QLineEdit>(module.get(), field.toLatin1().constData())->text(), typed);
}

void PageSaveTest::unchangedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("zone");
    // The page's own process in zones far enough east and west that at any
    // hour one of them has another date than UTC, where the shadow tools
    // count their days.
    const QList<QByteArray> zones{"UTC0", "<+14>-14", "<-12>+12"};
    // Each state is built by putAccountInState. The three expiry states sit on the day boundary
    // that the zones shift.
    const QStringList states{QStringLiteral("plain"),
                             QStringLiteral("empty GECOS"),
                             QStringLiteral("locked hash"),
                             QStringLiteral("aging set"),
                             QStringLiteral("expired yesterday"),
                             QStringLiteral("expires today"),
                             QStringLiteral("expires tomorrow"),
                             QStringLiteral("labels and capabilities")};
    // 3 zones × 8 states gives 24 rows, named like "plain, TZ=UTC0".
    for (const QByteArray &zone : zones) {
        for (const QString &state : states) {
            QTest::addRow("%s, TZ=%s", qPrintable(state), zone.constData()) << state << zone;
        }
    }
}

void PageSaveTest::unchangedSaveChangesNothing()
{
    QFETCH(QString, state);
    QFETCH(QByteArray, zone);
    // Rows run one after another and each one needs a fresh account in its own state. The counter
    // gives svsame1 to svsame24.
    static int counter = 0;
    const QString name = QStringLiteral("svsame%1").arg(++counter);
    QVERIFY(createAccount(name, {QStringLiteral("--comment"), QStringLiteral("Sam Same,,,")}));
    QVERIFY(setShadowPassword(name, QStringLiteral("$6$svsalt$SavingTestsHashNotARealOne")));
    QVERIFY(putAccountInState(name, state));

    const QByteArray zoneBefore = qgetenv("TZ");
    setTimeZone(zone);
    // Runs when the row returns, even through a failed QVERIFY. An unset TZ is put back as UTC0
    // rather than as an empty value.
    const auto restoreZone = qScopeGuard([&zoneBefore]() {
        setTimeZone(zoneBefore.isEmpty() ? QByteArray("UTC0") : zoneBefore);
    });

    // The page is built after the zone change, so its dates are computed in that zone.
    const auto module = showAccount(pluginPath, name);
    QVERIFY(module);
    // The snapshot is taken after the page has read the account, so only what the save writes is
    // compared.
    const auto before = systemState();
    save(module.get());
    QVERIFY2(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty(),
             qPrintable(messagesOf(module.get(), KCMMV::MessagesManager::Error).join(QLatin1Char('\n'))));
    compareStates(systemState(), before);
}

// The helper refuses a shell that reads as an option: the edit and the
// changed state stay, so the administrator can correct and save again.
void PageSaveTest::refusedSaveKeepsEdits()
{
    const auto module = showAccount(pluginPath, QStringLiteral("svbad"));
    QVERIFY(module);
    const auto before = systemState();
    // A shell that starts with a dash, which the helper refuses.
    typeInto(module.get(), "shellLineEdit", QStringLiteral("-R/tmp"));
    save(module.get());
    // Exactly one error. The comparison below also shows that the refusal wrote nothing.
    QCOMPARE(messagesOf(module.get(), KCMMV::MessagesManager::Error).size(), 1);
    QCOMPARE(child<QLineEdit>(module.get(), "shellLineEdit")->text(), QStringLiteral("-R/tmp"));
    QTRY_VERIFY(!child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    compareStates(systemState(), before);

    // A second save after the refusal must still go through.
    typeInto(module.get(), "shellLineEdit", QStringLiteral("/bin/sh"));
    save(module.get());
    QCOMPARE(passwdField(QStringLiteral("svbad"), 6), QStringLiteral("/bin/sh"));
}

// The helper could not read the account: a save would send default labels,
// capabilities, locks and aging. Nothing is sent; the edit stays.
void PageSaveTest::unreadValuesAreNotSent()
{
    const auto module = showAccount(pluginPath, QStringLiteral("svunread"));
    QVERIFY(module);
    // Waits until the read has finished and the password shows as "Unknown", because the account
    // has no shadow entry.
    QTRY_COMPARE(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), QStringLiteral("Unknown"));
    const auto before = systemState();
    typeInto(module.get(), "shellLineEdit", QStringLiteral("/bin/sh"));
    // Clears the messages left by loading, so that the count below covers only what the save
    // added.
    pageOf(module.get())->messagesManager()->clearMessages();
    save(module.get());
    // A warning rather than an error, and it names the account.
    QCOMPARE(messagesOf(module.get(), KCMMV::MessagesManager::Warning).size(), 1);
    QVERIFY(messagesOf(module.get(), KCMMV::MessagesManager::Warning).first().contains(QLatin1String("svunread")));
    QCOMPARE(child<QLineEdit>(module.get(), "shellLineEdit")->text(), QStringLiteral("/bin/sh"));
    QTRY_VERIFY(!child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    compareStates(systemState(), before);
}

void PageSaveTest::resetFailLockRecords()
{
    // Three fail-lock records, which the page shows and which the save is meant to clear.
    QVERIFY(writeTally(QStringLiteral("svreset"), 3));
    QCOMPARE(tallyRecords(QStringLiteral("svreset")), 3);
    const auto module = showAccount(pluginPath, QStringLiteral("svreset"));
    QVERIFY(module);
    auto *reset = child<QToolButton>(module.get(), "resetLogButton");
    QVERIFY(reset->isEnabled());
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(!reset->isEnabled());
    // Once the button is clicked the count already reads 0, and the button is disabled.
    QVERIFY(textOf(module.get(), QStringLiteral("failLogDescriptionLabel")).startsWith(QLatin1String("0/")));
    // Only the save clears them.
    QCOMPARE(tallyRecords(QStringLiteral("svreset")), 3);
    save(module.get());
    QVERIFY(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty());
    QCOMPARE(tallyRecords(QStringLiteral("svreset")), 0);
}

void PageSaveTest::addWithDefaults()
{
    // Only calls made in this case end up in the record.
    QFile::remove(m_passwordCalls);
    const auto module = showAccount(pluginPath, QStringLiteral("sv0"));
    QVERIFY(module);
    QTest::mouseClick(child<QPushButton>(module.get(), "addUserButton"), Qt::LeftButton);
    // DSHELL from adduser.conf.
    QCOMPARE(child<QLineEdit>(module.get(), "shellLineEdit")->text(), QStringLiteral("/bin/sh"));
    // EXTRA_GROUPS, joined with commas.
    QCOMPARE(textOf(module.get(), QStringLiteral("groupsLabel")), QStringLiteral("audio,video"));
    QVERIFY(child<QCheckBox>(module.get(), "createPrimaryGroupCheckBox")->isChecked());
    // -1 leaves the UID to the system.
    QCOMPARE(child<QSpinBox>(module.get(), "uidSpinBox")->value(), -1);

    auto *name = child<QLineEdit>(module.get(), "userNameLineEdit");
    QVERIFY(name->isEnabled());
    QTest::keyClicks(name, QStringLiteral("svnew"));
    // DHOME followed by the typed name.
    QCOMPARE(child<QLineEdit>(module.get(), "homePathLineEdit")->text(), QStringLiteral("/home/people/svnew"));
    QCOMPARE(child<QLineEdit>(module.get(), "gecosLineEdit")->text(), QStringLiteral("svnew"));
    save(module.get());
    QVERIFY2(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty(),
             qPrintable(messagesOf(module.get(), KCMMV::MessagesManager::Error).join(QLatin1Char('\n'))));

    const QStringList account = entry(QStringLiteral("passwd"), QStringLiteral("svnew"));
    QCOMPARE(account.value(5), QStringLiteral("/home/people/svnew"));
    QCOMPARE(account.value(6), QStringLiteral("/bin/sh"));
    // The GECOS taken from the name is saved in four parts.
    QCOMPARE(account.value(4), QStringLiteral("svnew,,,"));
    QVERIFY(QFileInfo(QStringLiteral("/home/people/svnew")).isDir());
    // The primary group created for the account has the account's GID.
    QCOMPARE(entry(QStringLiteral("group"), QStringLiteral("svnew")).value(2), account.value(3));
    QCOMPARE(supplementaryGroups(QStringLiteral("svnew")), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
    const QStringList shadow = entry(QStringLiteral("shadow"), QStringLiteral("svnew"));
    // A leading '!' means a locked password hash. The account is created locked.
    QVERIFY2(shadow.value(1).startsWith(QLatin1Char('!')), qPrintable(shadow.value(1)));
    QCOMPARE(shadow.value(3), QStringLiteral("2"));
    QCOMPARE(shadow.value(4), QStringLiteral("60"));
    QCOMPARE(shadow.value(5), QStringLiteral("9"));
    QCOMPARE(shadow.value(6), QStringLiteral("12"));
    // Days from 1970-01-01 to 2031-03-04, the unit of the shadow expiry field.
    QCOMPARE(shadow.value(7), QString::number(QDate(1970, 1, 1).daysTo(QDate(2031, 3, 4))));

    // The page shows the new account and ran the password program for it.
    QTRY_COMPARE(child<QLineEdit>(module.get(), "userNameLineEdit")->text(), QStringLiteral("svnew"));
    QVERIFY(!name->isEnabled());
    // One call, with the argument line the recording script received.
    QCOMPARE(QString::fromUtf8(SandboxFixture::readAll(m_passwordCalls)), QStringLiteral("nimba-passwd svnew\n"));
}

void PageSaveTest::addWithTakenName()
{
    const auto module = showAccount(pluginPath, QStringLiteral("sv0"));
    QVERIFY(module);
    const auto before = systemState();
    QTest::mouseClick(child<QPushButton>(module.get(), "addUserButton"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(module.get(), "userNameLineEdit"), QStringLiteral("sv1"));
    save(module.get());
    // A warning with this exact text, and no account added.
    QCOMPARE(messagesOf(module.get(), KCMMV::MessagesManager::Warning), QStringList{QStringLiteral("User with name \"sv1\" is already exists.")});
    // Still the new account, still to be saved.
    QVERIFY(child<QLineEdit>(module.get(), "userNameLineEdit")->isEnabled());
    QTRY_VERIFY(!child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    compareStates(systemState(), before);
}

// The typed name belongs to another account; Delete must not remove it.
void PageSaveTest::deleteInNewAccountModeRemovesNothing()
{
    const auto module = showAccount(pluginPath, QStringLiteral("sv0"));
    QVERIFY(module);
    QTest::mouseClick(child<QPushButton>(module.get(), "addUserButton"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(module.get(), "userNameLineEdit"), QStringLiteral("sv2"));
    const auto before = systemState();
    // No dialog handler is given. An empty dialogName shows that no dialog opened.
    const DialogRun run = runSlot(module.get(), "on_removeUserButton_clicked", nullptr, true);
    QVERIFY(run.dialogName.isEmpty());
    compareStates(systemState(), before);
    // sv2 still exists after Delete was pressed with its name typed.
    QVERIFY(!entry(QStringLiteral("passwd"), QStringLiteral("sv2")).isEmpty());
}

void PageSaveTest::remove_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("removeHome");

    QTest::newRow("keep the home") << QStringLiteral("svrm0") << false;
    QTest::newRow("with the home") << QStringLiteral("svrm1") << true;
}

void PageSaveTest::remove()
{
    QFETCH(QString, account);
    QFETCH(bool, removeHome);

    // The home path is read from passwd before the account is removed.
    const QString home = passwdField(account, 5);
    QVERIFY(QFileInfo(home).isDir());
    const auto module = showAccount(pluginPath, account);
    QVERIFY(module);
    auto *list = child<QListView>(module.get(), "usersListView");
    const int rowsBefore = list->model()->rowCount();

    const DialogRun run = runSlot(
        module.get(),
        "on_removeUserButton_clicked",
        [removeHome](QDialog *dialog) {
            // Both rows' accounts start with "svrm", so this checks that the dialog names one of
            // them.
            QVERIFY(qobject_cast<QLabel *>(dialog->findChild<QLabel *>(QStringLiteral("descriptionLabel")))->text().contains(QLatin1String("svrm")));
            // Sets the dialog's home option to the row's value before it is accepted.
            dialog->findChild<QCheckBox *>(QStringLiteral("removeHomeCheckBox"))->setChecked(removeHome);
        },
        true);
    QCOMPARE(run.dialogName, QStringLiteral("RemoveUserDialog"));
    QVERIFY2(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty(),
             qPrintable(messagesOf(module.get(), KCMMV::MessagesManager::Error).join(QLatin1Char('\n'))));

    QVERIFY(entry(QStringLiteral("passwd"), account).isEmpty());
    QCOMPARE(homeFolderMode(home), removeHome ? QStringLiteral("absent") : QStringLiteral("present"));
    QCOMPARE(list->model()->rowCount(), rowsBefore - 1);
    // Searches the list's Qt::UserRole + 1 data for the account name, exact match, one hit. An
    // invalid index means that no row is left for it.
    QVERIFY(!list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, account, 1, Qt::MatchExactly).value(0).isValid());
    // The row that became current is read.
    QTRY_VERIFY(!child<QLineEdit>(module.get(), "userNameLineEdit")->text().isEmpty());
    // The row that became current belongs to another account.
    QVERIFY(child<QLineEdit>(module.get(), "userNameLineEdit")->text() != account);
}

void PageSaveTest::saveAsAdministrator()
{
    const QString buildDir = qEnvironmentVariable("SANDBOX_BUILD_DIR");
    const QString runAs = qEnvironmentVariable("SANDBOX_RUN_AS");
    QVERIFY2(!buildDir.isEmpty() && !runAs.isEmpty(), "needs the sandbox's build folder and run-as tool");
    const QDir builtHere(QStringLiteral(ACCOUNTS_BUILD_DIR));
    // Maps this build's paths onto the sandbox's build folder by their relative part. If
    // ACCOUNTS_BUILD_DIR is /b and the test is /b/autotests/t, the program becomes
    // buildDir/autotests/t.
    const QString program = buildDir + QLatin1Char('/') + builtHere.relativeFilePath(QCoreApplication::applicationFilePath());
    const QString plugin = buildDir + QLatin1Char('/') + builtHere.relativeFilePath(pluginPath);

    QProcess child;
    // Runs the program as the administrator under env with the offscreen platform, in the
    // --save-shell mode that main picks.
    child.start(runAs,
                {qEnvironmentVariable("SANDBOX_ADMIN_USER"),
                 QStringLiteral("env"),
                 QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                 program,
                 QStringLiteral("--save-shell"),
                 plugin,
                 QStringLiteral("svadm"),
                 QStringLiteral("/bin/sh")});
    // Two minutes: more than the child's own 60-second wait for the save.
    QVERIFY(child.waitForFinished(120000));
    // The child's error lines and its stderr become the failure text.
    QVERIFY2(child.exitCode() == 0, QByteArray(child.readAllStandardOutput() + child.readAllStandardError()).constData());
    QCOMPARE(passwdField(QStringLiteral("svadm"), 6), QStringLiteral("/bin/sh"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Five arguments: program, flag, plugin, account, shell.
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--save-shell")) {
        // The child is not run through initTestCase, so it sets the language itself.
        KLocalizedString::setLanguages({QStringLiteral("en_US")});
        return childSaveShell(arguments.at(2), arguments.at(3), arguments.at(4));
    }
    // Four arguments: program, flag, plugin, output path.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--screenshot")) {
        return childScreenshot(arguments.at(2), arguments.at(3));
    }
    // Any other command line runs the test slots.
    PageSaveTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "pagesavetest.moc"
