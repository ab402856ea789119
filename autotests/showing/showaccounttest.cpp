// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Showing an account, end to end: the page built through its plug-in
    factory reads accounts prepared with the real account tools through KAuth,
    polkitd and the installed helper, and every text of the form is checked.

    Runs as root in the sandbox. The cases that need another caller run a copy
    of this program as that account (the root copy prepares the system first,
    which the other account could not):
      - the authorised administrator sees the same texts as root;
      - the plain account is refused and sees nothing of any account.
*/

#include "accountserviceclient.h"
#include "kcmframework/morvelkcmodule.h"
#include "sandboxfixture.h"

#include <KCModule>
#include <KLocalizedString>
#include <KPluginFactory>
#include <KSqueezedTextLabel>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPluginLoader>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utmp.h>

using namespace SandboxFixture;

namespace
{
// What textOf returns for a label the page does not have; rows expect it wherever the page drops a
// row.
const QString absent = QStringLiteral("<no such row>");
// Placeholder that showAccount replaces with loginSeconds formatted in the system locale and local
// time, because that text depends on the machine.
const QString loginTimeToken = QStringLiteral("<last login>");
// Login time written to the login log for shfull in initTestCase.
const qint64 loginSeconds = 1700000000;
// Fill colour of shfull's stored picture; showsOwnPicture looks for it at the centre of the
// button's icon.
const QColor pictureColour(20, 120, 200);
// Encrypted password given to chpasswd -e for every prepared account.
const QByteArray hash("$6$showsalt$ShowingTestsHashNotARealOnexRj3w7Zq2mN5v8LdP0yBcT4sUeH6gW1kXo9aJfI3");

// PAM stacks written to common-auth per row: no fail-lock line, a per-user line with deny=6, a
// system-wide line with deny=2, and a per-user line without deny.
const QByteArray pamNone = "auth required pam_unix.so\n";
const QByteArray pamPerUser6 = "auth required pam_faillock.so preauth per_user deny=6\nauth required pam_unix.so\n";
const QByteArray pamSystem2 = "auth required pam_faillock.so preauth deny=2\nauth required pam_unix.so\n";
const QByteArray pamPerUserNoDeny = "auth required pam_faillock.so preauth per_user\nauth required pam_unix.so\n";

// Configurations that writeModes writes before a row; each one decides which label rows the page
// keeps.
enum class Modes {
    Full, // edition with labels, labels on, vendor mode on, integrity levels up to 63
    NoLabels, // edition with labels, but labels, vendor mode and integrity levels off
    PlainEdition, // an edition without mandatory access control
};

using Texts = QMap<QString, QString>;

// One data row: the account to select, the system state that prepareRow sets, and the expected
// form. picture tells whether shfull's stored picture must be on the button, and admin the
// expected check state.
struct Row {
    const char *tag;
    QString account;
    Modes modes;
    QByteArray pam;
    // Written with faillog --maximum, where 0 means the account has no limit of its own.
    int failLogLimit; // faillog --maximum for the account
    Texts texts; // object name to whole text
    bool picture;
    Qt::CheckState admin;
};

// Turns a UTF-8 literal into the expected text.
QString label(const char *text)
{
    return QString::fromUtf8(text);
}

// base is a copy; for each key in changes its value replaces or adds the entry, so later changes
// win.
Texts merged(Texts base, const Texts &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        base.insert(it.key(), it.value());
    }
    return base;
}

// Expected texts of the four label and capability rows when the page shows them.
Texts fullModes(const QString &levels, const QString &categories, const QString &integrity, const QString &capabilities)
{
    return {{QStringLiteral("confidentialityDescriptionLabel"), levels},
            {QStringLiteral("categoriesDescriptionLabel"), categories},
            {QStringLiteral("micDescriptionLabel"), integrity},
            {QStringLiteral("capabilitiesDescriptionLabel"), capabilities}};
}

// The three label rows are dropped; the capabilities row keeps the given text, which may itself be
// absent.
Texts withoutLabels(const QString &capabilities)
{
    return {{QStringLiteral("confidentialityDescriptionLabel"), absent},
            {QStringLiteral("categoriesDescriptionLabel"), absent},
            {QStringLiteral("micDescriptionLabel"), absent},
            {QStringLiteral("capabilitiesDescriptionLabel"), capabilities}};
}

// The accounts, as initTestCase prepares them, and what the page must show.
const QVector<Row> &rows()
{
    // Built once, on the first call, and shared by every data row and by the copies, which look up
    // rows by tag.
    static const QVector<Row> table = [] {
        // One fail-lock record from initTestCase against faillog limit 5 gives 1/5; the account's
        // own maxlogins line of 2 is shown, not its group's line of 9.
        const Texts shfull = {
            {QStringLiteral("passwordDescriptionLabel"), label("Assigned")},
            {QStringLiteral("accountStatusLabel"), label("Active")},
            {QStringLiteral("expirationDescriptionLabel"), label("Thu Dec 31 2099")},
            {QStringLiteral("failLogDescriptionLabel"), label("1/5")},
            {QStringLiteral("kioskDescriptionLabel"), label("Enabled")},
            {QStringLiteral("lastLoginDescriptionLabel"), loginTimeToken},
            {QStringLiteral("maxLoginsDescriptionLabel"), label("2")},
            {QStringLiteral("groupsLabel"), label("users,morvel-admin")},
        };
        // An account with no records, no limits, no kiosk folder and no groups.
        const Texts quiet = {
            {QStringLiteral("passwordDescriptionLabel"), label("Assigned")},
            {QStringLiteral("accountStatusLabel"), label("Active")},
            {QStringLiteral("expirationDescriptionLabel"), label("Unlimited")},
            {QStringLiteral("failLogDescriptionLabel"), label("0/0")},
            {QStringLiteral("kioskDescriptionLabel"), label("Disabled")},
            {QStringLiteral("lastLoginDescriptionLabel"), label("Not registered")},
            {QStringLiteral("maxLoginsDescriptionLabel"), label("Unlimited")},
            {QStringLiteral("groupsLabel"), QString()},
        };
        // Labels read for accounts that qorl-user never touched: the lowest level, no categories
        // and integrity level 0.
        const Texts noLabelsRead = fullModes(label("Minimal: <b>Unclassified</b>, maximal: <b>Unclassified</b>"),
                                             label("Minimal: <b></b>, maximal: <b></b>"),
                                             label("0 - Low"),
                                             label("Linux: <b>0x0</b>; Tovral: <b>0x0</b>"));
        // shfail's base, whose fail-log text each fail row then sets through failed.
        const Texts shfail = merged(merged(quiet, noLabelsRead), {{QStringLiteral("failLogDescriptionLabel"), QString()}});
        // Each fail row also gives the account status, because reaching the limit shows the
        // account as Locked.
        const auto failed = [&](const char *text, const char *status) {
            return merged(shfail, {{QStringLiteral("failLogDescriptionLabel"), label(text)}, {QStringLiteral("accountStatusLabel"), label(status)}});
        };

        // The first three rows show shfull under each mode: Full shows labels and the Tovral part,
        // NoLabels drops the label rows and the Tovral part, and PlainEdition drops the
        // capabilities row as well. For shlocked, qorl-user's -l 1:3 gives Restricted to Secret,
        // and -c 0x1:0x41 gives bit 0 (Personnel) up to bits 0 and 6 (Personnel, Audit); its
        // integrity level 5 has no name, so it shows "5 - 5". For shfail's two records: its own
        // limit 4 is shown unless a system-wide deny=2 applies, which the two records reach,
        // giving red and Locked. Without an own limit, the per-user deny=6 is used, and with no
        // deny either, 0 is shown. An own limit of 2 is also reached.
        return QVector<Row>{
            {"everything, all modes",
             QStringLiteral("shfull"),
             Modes::Full,
             pamPerUser6,
             5,
             merged(shfull,
                    fullModes(label("Minimal: <b>Unclassified</b>, maximal: <b>Confidential</b>"),
                              label("Minimal: <b></b>, maximal: <b>Finance, Research</b>"),
                              label("63 - High"),
                              label("Linux: <b>0x200000</b>; Tovral: <b>0x1</b>"))),
             true,
             Qt::Checked},
            {"everything, labels off",
             QStringLiteral("shfull"),
             Modes::NoLabels,
             pamPerUser6,
             5,
             merged(shfull, withoutLabels(label("Linux: <b>0x200000</b>"))),
             true,
             Qt::Checked},
            {"everything, edition without labels",
             QStringLiteral("shfull"),
             Modes::PlainEdition,
             pamPerUser6,
             5,
             merged(shfull, withoutLabels(absent)),
             true,
             Qt::Checked},
            {"locked password",
             QStringLiteral("shlocked"),
             Modes::Full,
             pamNone,
             0,
             merged(merged(quiet,
                           fullModes(label("Minimal: <b>Restricted</b>, maximal: <b>Secret</b>"),
                                     label("Minimal: <b>Personnel</b>, maximal: <b>Personnel, Audit</b>"),
                                     label("5 - 5"),
                                     label("Linux: <b>0x0</b>; Tovral: <b>0x0</b>"))),
                    {{QStringLiteral("passwordDescriptionLabel"), label("Assigned (locked)")},
                     {QStringLiteral("accountStatusLabel"), label("Locked")},
                     {QStringLiteral("groupsLabel"), label("morvel-admin")}}),
             false,
             Qt::PartiallyChecked},
            {"empty password",
             QStringLiteral("shempty"),
             Modes::Full,
             pamNone,
             0,
             merged(merged(quiet, noLabelsRead), {{QStringLiteral("passwordDescriptionLabel"), label("Empty")}}),
             false,
             Qt::Unchecked},
            {"expired account",
             QStringLiteral("shexpired"),
             Modes::Full,
             pamNone,
             0,
             merged(merged(quiet, noLabelsRead),
                    {{QStringLiteral("accountStatusLabel"), label("Locked")}, {QStringLiteral("expirationDescriptionLabel"), label("Thu Jan 2 2020")}}),
             false,
             Qt::Unchecked},
            // Two fail-lock records for shfail; the limit shown comes from the
            // fail-log limit and the pam_faillock line together.
            {"no fail-lock line, own limit", QStringLiteral("shfail"), Modes::Full, pamNone, 4, failed("2/4", "Active"), false, Qt::Unchecked},
            {"per user, own limit first", QStringLiteral("shfail"), Modes::Full, pamPerUser6, 4, failed("2/4", "Active"), false, Qt::Unchecked},
            {"per user, no own limit, deny", QStringLiteral("shfail"), Modes::Full, pamPerUser6, 0, failed("2/6", "Active"), false, Qt::Unchecked},
            {"system wide, deny whatever own",
             QStringLiteral("shfail"),
             Modes::Full,
             pamSystem2,
             4,
             failed("<b><font color=\"red\">2</font></b>/2", "Locked"),
             false,
             Qt::Unchecked},
            {"per user without deny", QStringLiteral("shfail"), Modes::Full, pamPerUserNoDeny, 0, failed("2/0", "Active"), false, Qt::Unchecked},
            {"own limit reached", QStringLiteral("shfail"), Modes::Full, pamNone, 2, failed("<b><font color=\"red\">2</font></b>/2", "Locked"), false, Qt::Unchecked},
        };
    }();
    return table;
}

// Decides which half of a case runs: the root copy prepares the system, and the other copies only
// look.
bool isRoot()
{
    return geteuid() == 0;
}

// With SANDBOX_BUILD_DIR set, the part of the path below the compiled-in build folder is moved
// under it; for example, lib/x.so below the build folder becomes the sandbox build folder followed
// by /lib/x.so.
QString buildPath(const QString &path)
{
    // Other accounts reach the build tree at another path.
    const QString buildDir = qEnvironmentVariable("SANDBOX_BUILD_DIR");
    if (buildDir.isEmpty()) {
        return path;
    }
    return QDir(buildDir).filePath(QDir(QStringLiteral(ACCOUNTS_BUILD_DIR)).relativeFilePath(path));
}

// Full turns labels, the vendor mode and integrity levels up to 63 on. NoLabels keeps the edition
// flag but turns the rest off with a maximum of 0. PlainEdition clears the edition flag. All three
// write the same name tables.
void writeModes(Modes modes)
{
    const bool labels = modes == Modes::Full;
    writeStandinModes(modes != Modes::PlainEdition,
                      labels,
                      labels ? 63 : 0,
                      labels,
                      "[Levels]\n0=Unclassified\n1=Restricted\n2=Confidential\n3=Secret\n"
                      "[Categories]\n0=Personnel\n1=Finance\n2=Research\n6=Audit\n"
                      "[IntegrityLevels]\n0=Low\n63=High\n");
}

// What only root can set before a row is shown.
void prepareRow(const Row &row)
{
    // Modes, PAM stack and fail-log limit for the row; only root can write these, so the copies
    // rely on the root copy running this first.
    writeModes(row.modes);
    writeFile(QStringLiteral("/etc/pam.d/common-auth"), row.pam);
    run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--maximum"), QString::number(row.failLogLimit), QStringLiteral("--user"), row.account});
}

QString textOf(QWidget *module, const QString &name)
{
    // Only QLabel children are searched; a missing label gives the absent marker instead of a null
    // dereference in the cases.
    auto *widget = module->findChild<QLabel *>(name);
    if (!widget) {
        return absent;
    }
    // A squeezed label may show an elided text, so its full text is compared instead.
    if (auto *squeezed = qobject_cast<KSqueezedTextLabel *>(widget)) {
        return squeezed->fullText();
    }
    return widget->text();
}

// Whether the picture stored for shfull is on the picture button.
bool showsOwnPicture(QWidget *module)
{
    // The icon is rendered at 120×120 and its centre pixel compared, so the default face or a null
    // icon does not match.
    const QIcon icon = module->findChild<QToolButton *>(QStringLiteral("userIconButton"))->icon();
    const QImage shown = icon.pixmap(120, 120).toImage();
    return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == pictureColour;
}

// Labels that only the helper's reply fills.
const QStringList helperLabels = {
    QStringLiteral("passwordDescriptionLabel"),
    QStringLiteral("accountStatusLabel"),
    QStringLiteral("expirationDescriptionLabel"),
    QStringLiteral("failLogDescriptionLabel"),
    QStringLiteral("kioskDescriptionLabel"),
    QStringLiteral("lastLoginDescriptionLabel"),
    QStringLiteral("confidentialityDescriptionLabel"),
    QStringLiteral("categoriesDescriptionLabel"),
    QStringLiteral("micDescriptionLabel"),
    QStringLiteral("capabilitiesDescriptionLabel"),
};
}

class ShowAccountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showAccount_data();
    void showAccount();
    void asAdministrator();
    void failedReadShowsUnknown();
    void labelsTurnedOnLater();
    void replyForLeftRowIgnored_data();
    void replyForLeftRowIgnored();
    void selectHiddenUser();
    void refusedAuthorisation();
    void refusedAsPlainUser();
    void screenshot();

private:
    std::unique_ptr<KCModule> createModule();
    KCMMV::MorvelKCModule *page(const std::unique_ptr<KCModule> &module);
    int errorCount(const std::unique_ptr<KCModule> &module);
    bool select(KCModule *module, const QString &account);
    void runCopyAs(const QString &user, const QStringList &arguments);
};

std::unique_ptr<KCModule> ShowAccountTest::createModule()
{
    // Loads the page's plug-in from the build tree as the current account reaches it; on failure
    // the loader's reason is logged and null is returned, which the cases check.
    QPluginLoader loader(buildPath(QStringLiteral(ACCOUNTS_KCM_PLUGIN)));
    auto *factory = qobject_cast<KPluginFactory *>(loader.instance());
    if (!factory) {
        qWarning() << loader.errorString();
        return nullptr;
    }
    // The caller owns the page, and it is deleted when the case ends.
    return std::unique_ptr<KCModule>(factory->create<KCModule>());
}

KCMMV::MorvelKCModule *ShowAccountTest::page(const std::unique_ptr<KCModule> &module)
{
    // Null if the created page is not a MorvelKCModule.
    return qobject_cast<KCMMV::MorvelKCModule *>(module.get());
}

// Failed actions reported in the page's message area.
int ShowAccountTest::errorCount(const std::unique_ptr<KCModule> &module)
{
    // Only messages of the Error type are counted; other message types are ignored.
    const auto messages = page(module)->messagesManager()->messages();
    return std::count_if(messages.cbegin(), messages.cend(), [](const KCMMV::MessagesManager::Message &m) {
        return m.type == KCMMV::MessagesManager::Error;
    });
}

// Makes the account's row current and waits for the helper's reply.
bool ShowAccountTest::select(KCModule *module, const QString &account)
{
    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    // Searches from the first row for the item whose Qt::UserRole + 1 data equals the account
    // name, stopping at the first hit.
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, account, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        qWarning() << "no row for" << account;
        return false;
    }
    list->setCurrentIndex(found.first());
    // The row change empties the helper's texts; the reply fills them.
    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms for up to 30 s until the password label is filled again.
    while (textOf(module, QStringLiteral("passwordDescriptionLabel")).isEmpty() && timer.elapsed() < 30000) {
        QTest::qWait(5);
    }
    // False when the reply did not arrive in time.
    return !textOf(module, QStringLiteral("passwordDescriptionLabel")).isEmpty();
}

void ShowAccountTest::runCopyAs(const QString &user, const QStringList &arguments)
{
    QProcess process;
    // The copy's error output, including its test log, goes straight to this process's; standard
    // output is kept for the failure message.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A working folder that every account can enter.
    process.setWorkingDirectory(QStringLiteral("/"));
    // The run-as tool runs env as the named account, which forces the offscreen platform and runs
    // this program at its path as that account sees it, followed by the given test arguments.
    process.start(qEnvironmentVariable("SANDBOX_RUN_AS"),
                  QStringList{user, QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("QT_QPA_PLATFORM=offscreen"), buildPath(QCoreApplication::applicationFilePath())}
                      + arguments);
    QVERIFY(process.waitForStarted());
    // Waits up to two minutes, since the copy runs whole cases with polkit round trips.
    QVERIFY(process.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(output));
    // A skip inside the copy would still exit 0, so any SKIP in its output counts as a failure
    // here.
    QVERIFY2(!output.contains(QLatin1String("SKIP")), qPrintable(output));
}

void ShowAccountTest::initTestCase()
{
    // Unlike a skip, this fails outside the sandbox, because the cases change system files.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    // Copies running as other accounts stop here and use the state the root copy left.
    if (!isRoot()) {
        return; // the root copy prepared everything
    }

    run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("morvel-admin")});
    // Seven accounts, all with the same encrypted password; shgone and shgone2 are later deleted
    // by the cases that need a failing read.
    for (const char *name : {"shfull", "shlocked", "shempty", "shexpired", "shfail", "shgone", "shgone2"}) {
        run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--create-home"), QStringLiteral("--no-user-group"), QString::fromLatin1(name)});
        run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, QByteArray(name) + ':' + hash + '\n');
    }
    // --append keeps the groups each account already has.
    run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--append"), QStringLiteral("--groups"), QStringLiteral("users,morvel-admin"), QStringLiteral("shfull")});
    run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--append"), QStringLiteral("--groups"), QStringLiteral("morvel-admin"), QStringLiteral("shlocked")});
    run(QStringLiteral("/usr/sbin/usermod"),
        {QStringLiteral("--expiredate"), QStringLiteral("2099-12-31"), QStringLiteral("--comment"), QStringLiteral("Fiona Full,Room 12,,"), QStringLiteral("shfull")});
    run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("--expiredate"), QStringLiteral("2020-01-02"), QStringLiteral("shexpired")});
    // A locked password is shown as "Assigned (locked)" with the status Locked, and a deleted one
    // as Empty.
    run(QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--lock"), QStringLiteral("shlocked")});
    run(QStringLiteral("/usr/bin/passwd"), {QStringLiteral("--delete"), QStringLiteral("shempty")});
    // Failures from a remote host, just now.
    writeFailLockRecords(QStringLiteral("shfull"), 1, remoteHost("192.0.2.9"), 0, 0, 0600);
    // Two records for shfail; the fail rows' numbers depend on this count.
    writeFailLockRecords(QStringLiteral("shfail"), 2, remoteHost("192.0.2.9"), 0, 0, 0600);
    // A kiosk folder for shfull makes its kiosk row show Enabled.
    QVERIFY(QDir().mkpath(QStringLiteral("/etc/nimba-kiosk/shfull")));
    // shfull's own line applies instead of its group's line of 9, and shlocked's unlimited line
    // shows as Unlimited.
    writeFile(QStringLiteral("/etc/security/limits.conf"), "shfull hard maxlogins 2\n@morvel-admin hard maxlogins 9\nshlocked - maxlogins unlimited\n");

    // Labels with the real label tool, capabilities through the library.
    writeModes(Modes::Full);
    // qorl-user runs after writeModes(Full), so the label modes are on while it stores the labels.
    run(QStringLiteral("/usr/sbin/qorl-user"),
        {QStringLiteral("-i"), QStringLiteral("63"), QStringLiteral("-l"), QStringLiteral("0:2"), QStringLiteral("-c"), QStringLiteral("0x0:0x6"), QStringLiteral("shfull")});
    run(QStringLiteral("/usr/sbin/qorl-user"),
        {QStringLiteral("-i"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("1:3"), QStringLiteral("-c"), QStringLiteral("0x1:0x41"), QStringLiteral("shlocked")});
    putCapabilities(QStringLiteral("shfull"), (quint64(1) << 33) | 1, quint64(1) << 21);

    // The picture through the account service, as the page stores one.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(pictureColour);
    QString errorText;
    // Stored through the client, as the page would store it, so the service keeps its own copy for
    // shfull.
    QVERIFY2(setUserIcon(QStringLiteral("shfull"), QPixmap::fromImage(picture), errorText), qPrintable(errorText));

    // A login record as a login program writes it; the service rereads the
    // file shortly after it changes.
    struct utmp record = {};
    record.ut_type = USER_PROCESS;
    record.ut_pid = getpid();
    strncpy(record.ut_line, "pts/3", sizeof(record.ut_line));
    strncpy(record.ut_id, "ts/3", sizeof(record.ut_id));
    strncpy(record.ut_user, "shfull", sizeof(record.ut_user));
    record.ut_tv.tv_sec = loginSeconds;
    updwtmp("/var/log/wtmp", &record);
    // Waits up to 20 s until the service reports the login, so the first case does not race the
    // reread.
    QTRY_VERIFY_WITH_TIMEOUT(!getUserLoginTime(QStringLiteral("shfull"), errorText).isEmpty(), 20000);
}

void ShowAccountTest::showAccount_data()
{
    QTest::addColumn<int>("index");
    // One data row per table entry, named by its tag; asAdministrator passes these tags to the
    // copies.
    for (int i = 0; i < rows().size(); ++i) {
        QTest::newRow(rows().at(i).tag) << i;
    }
}

void ShowAccountTest::showAccount()
{
    QFETCH(int, index);
    const Row &row = rows().at(index);
    // Only root can prepare; a copy runs after the root copy prepared the same row.
    if (isRoot()) {
        prepareRow(row);
    }

    const auto module = createModule();
    QVERIFY(module);
    // The list has to be loaded before a row can be selected.
    module->load();
    QVERIFY(select(module.get(), row.account));

    Texts expected = row.texts;
    // The placeholder is replaced with the login time as formatted on this machine.
    if (expected.value(QStringLiteral("lastLoginDescriptionLabel")) == loginTimeToken) {
        expected.insert(QStringLiteral("lastLoginDescriptionLabel"),
                        QLocale::system().toString(QDateTime::fromSecsSinceEpoch(loginSeconds, Qt::LocalTime), QLocale::ShortFormat));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(textOf(module.get(), it.key()) == it.value(), qPrintable(it.key() + QLatin1String(": ") + textOf(module.get(), it.key())));
    }
    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), row.account);
    QCOMPARE(module->findChild<QCheckBox *>(QStringLiteral("adminCheckBox"))->checkState(), row.admin);

    // Without a picture of its own an account shows the default face.
    QVERIFY(!module->findChild<QToolButton *>(QStringLiteral("userIconButton"))->icon().isNull());
    // Only the rows marked with picture may show the stored colour.
    QCOMPARE(showsOwnPicture(module.get()), row.picture);

    const auto messages = page(module)->messagesManager()->messages();
    for (const auto &message : messages) {
        QVERIFY2(message.type != KCMMV::MessagesManager::Error, qPrintable(message.text));
    }
    // Reading succeeded, so the page is not waiting for authorisation, and the lock settings can
    // be edited.
    QCOMPARE(page(module)->stateWidget()->state(), KCMMV::NormalState);
    QVERIFY(module->findChild<QToolButton *>(QStringLiteral("lockSettingsButton"))->isEnabled());
}

// The same accounts through the authorised non-root administrator.
void ShowAccountTest::asAdministrator()
{
    if (!isRoot()) {
        QSKIP("the root copy runs this");
    }
    for (const Row &row : rows()) {
        prepareRow(row);
        // The copy runs one data row, named by QTest's function:tag syntax; root prepares the row
        // before each copy because the administrator cannot.
        runCopyAs(qEnvironmentVariable("SANDBOX_ADMIN_USER"), {QStringLiteral("showAccount:") + QLatin1String(row.tag)});
    }
}

// A read that fails must not leave the account shown before on screen.
void ShowAccountTest::failedReadShowsUnknown()
{
    if (!isRoot()) {
        QSKIP("root only");
    }
    // First row: shfull in Full modes.
    prepareRow(rows().first());
    const auto module = createModule();
    QVERIFY(module);
    module->load();
    QVERIFY(select(module.get(), QStringLiteral("shfull")));

    // Removed by someone else while the page shows it in its list.
    run(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("shgone")});
    // select still succeeds, because the failed read fills the labels with Unknown.
    QVERIFY(select(module.get(), QStringLiteral("shgone")));

    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), QStringLiteral("shgone"));
    // Every label that only the helper fills shows Unknown instead of shfull's values.
    for (const QString &name : helperLabels) {
        QVERIFY2(textOf(module.get(), name) == QLatin1String("Unknown"), qPrintable(name + QLatin1String(": ") + textOf(module.get(), name)));
    }
    // Not even the default face: the icon stays null when the read fails.
    QVERIFY(module->findChild<QToolButton *>(QStringLiteral("userIconButton"))->icon().isNull());
    QCOMPARE(module->findChild<QCheckBox *>(QStringLiteral("adminCheckBox"))->checkState(), Qt::Unchecked);
    // Nothing that only the reply could tell may be edited.
    for (const char *editor : {"lockSettingsButton", "expirationButton", "capabilitiesButton", "confidentialityButton", "micButton", "resetLogButton"}) {
        QVERIFY2(!module->findChild<QWidget *>(QLatin1String(editor))->isEnabled(), editor);
    }
    // The failure is reported as an error message, while the page stays in its normal state.
    QVERIFY(errorCount(module) > 0);
    QCOMPARE(page(module)->stateWidget()->state(), KCMMV::NormalState);
}

// The page drops the label rows when it is built without labels; labels that
// come on later are read (the administrator state needs the integrity level)
// but have no row to show them in.
void ShowAccountTest::labelsTurnedOnLater()
{
    if (!isRoot()) {
        QSKIP("root only");
    }
    // Row 1 is shfull with labels off; the page is created under these modes, and Full is written
    // only afterwards, before load.
    prepareRow(rows().at(1));
    QCOMPARE(rows().at(1).modes, Modes::NoLabels);
    const auto module = createModule();
    QVERIFY(module);
    writeModes(Modes::Full);
    module->load();
    QVERIFY(select(module.get(), QStringLiteral("shfull")));
    // The Tovral part in the capabilities text shows that the new modes were read.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(module.get(), QStringLiteral("capabilitiesDescriptionLabel")), label("Linux: <b>0x200000</b>; Tovral: <b>0x1</b>"), 30000);

    // The label rows dropped when the page was built do not come back.
    for (const char *name : {"confidentialityDescriptionLabel", "categoriesDescriptionLabel", "micDescriptionLabel"}) {
        QCOMPARE(textOf(module.get(), QLatin1String(name)), absent);
    }
    QCOMPARE(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), label("Assigned"));
    // Checked depends on the integrity level, which is read even though it is not shown.
    QCOMPARE(module->findChild<QCheckBox *>(QStringLiteral("adminCheckBox"))->checkState(), Qt::Checked);
    QCOMPARE(errorCount(module), 0);
}

void ShowAccountTest::replyForLeftRowIgnored_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("password");

    // The account left fails: its error must not be reported for the one shown.
    QTest::newRow("failing read left") << QStringLiteral("shgone2") << QStringLiteral("shempty") << QStringLiteral("Empty");
    // The account left succeeds: its values must not fill the one shown.
    QTest::newRow("successful read left") << QStringLiteral("shfull") << QStringLiteral("shgone2") << QStringLiteral("Unknown");
}

void ShowAccountTest::replyForLeftRowIgnored()
{
    if (!isRoot()) {
        QSKIP("root only");
    }
    QFETCH(QString, left);
    QFETCH(QString, shown);
    QFETCH(QString, password);

    prepareRow(rows().first());
    const QString gone = QStringLiteral("shgone2");
    // The other data row deletes shgone2, so it is created again when missing.
    if (!getpwnam("shgone2")) {
        run(QStringLiteral("/usr/sbin/useradd"), {gone});
    }
    const auto module = createModule();
    QVERIFY(module);
    module->load();
    QVERIFY(select(module.get(), QStringLiteral("shexpired")));
    // Clears the earlier messages, so only errors from the two reads below are counted.
    page(module)->messagesManager()->clearMessages();
    // Removed by someone else while the page lists it.
    run(QStringLiteral("/usr/sbin/userdel"), {gone});

    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    const auto rowOf = [list](const QString &name) {
        return list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, name, 1, Qt::MatchExactly).value(0);
    };
    // Both reads start before either reply arrives.
    list->setCurrentIndex(rowOf(left));
    // The second row is made current without waiting, so the first read's reply can only arrive
    // after the row has changed.
    list->setCurrentIndex(rowOf(shown));
    // Up to 30 s for the shown account's reply to set the password label.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), password, 30000);
    // Long enough for any other reply to arrive.
    QTest::qWait(1500);

    // Still the shown account's text after the wait, so a late reply did not overwrite it.
    QCOMPARE(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), password);
    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), shown);
    QVERIFY(!showsOwnPicture(module.get()));
    QCOMPARE(module->findChild<QCheckBox *>(QStringLiteral("adminCheckBox"))->checkState(), Qt::Unchecked);
    // One error only when the shown account is the deleted one; the left account's failure is not
    // reported.
    QCOMPARE(errorCount(module), password == QLatin1String("Unknown") ? 1 : 0);
}

// selectUser names an account the filter hides: the list shows all accounts
// after the next read and the account is read.
void ShowAccountTest::selectHiddenUser()
{
    if (!isRoot()) {
        QSKIP("root only");
    }
    prepareRow(rows().first());
    const auto module = createModule();
    QVERIFY(module);
    module->load();
    auto *filter = module->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"));
    // After the filter change the page reads an account on its own, and the wait below relies on
    // that.
    filter->setCurrentIndex(filter->findData(3)); // administrators
    QTRY_VERIFY_WITH_TIMEOUT(!textOf(module.get(), QStringLiteral("passwordDescriptionLabel")).isEmpty(), 30000);
    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), QStringLiteral("shfull"));

    // Called by name, so the call only succeeds if selectUser is invocable through the meta-object
    // system; a false return fails the check.
    QVERIFY(QMetaObject::invokeMethod(module.get(), "selectUser", Q_ARG(QString, QStringLiteral("shempty"))));
    // Nothing happens before the next read.
    QTest::qWait(200);
    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), QStringLiteral("shfull"));

    // access starts the next read; only then does the request to select shempty take effect.
    QVERIFY(QMetaObject::invokeMethod(module.get(), "access"));
    QTRY_COMPARE_WITH_TIMEOUT(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), QStringLiteral("shempty"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), QStringLiteral("Empty"), 30000);
    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    QCOMPARE(list->currentIndex().data(Qt::UserRole + 1).toString(), QStringLiteral("shempty"));
    // The filter is reset to its entry with data 0, so the hidden account becomes visible.
    QCOMPARE(filter->currentData().toInt(), 0);
    // A later read selects nothing more.
    QVERIFY(select(module.get(), QStringLiteral("shlocked")));
    QTest::qWait(300);
    // Still on shlocked after the wait, so the earlier request is not applied again.
    QCOMPARE(list->currentIndex().data(Qt::UserRole + 1).toString(), QStringLiteral("shlocked"));
}

// Runs as the plain account, which polkit refuses: the page waits for
// authorisation and shows nothing that only the helper knows.
void ShowAccountTest::refusedAuthorisation()
{
    if (isRoot()) {
        QSKIP("the plain account's copy runs this");
    }
    const auto module = createModule();
    QVERIFY(module);
    module->load();
    auto *state = page(module)->stateWidget();
    // As the plain account, the page ends up waiting for authorisation.
    QTRY_COMPARE_WITH_TIMEOUT(state->state(), KCMMV::AuthorizationState, 30000);
    // The name comes from the list, which the page fills without the helper.
    const QString firstName = module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text();
    QVERIFY(!firstName.isEmpty());

    // The administrator asks to authorise; without an agent polkit refuses.
    Q_EMIT state->authRequest();
    // After the refusal the helper labels show Unknown, while the page keeps waiting for
    // authorisation.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), QStringLiteral("Unknown"), 30000);
    QCOMPARE(state->state(), KCMMV::AuthorizationState);

    // Another account: the one left leaves nothing behind.
    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    // .value(0) gives an invalid index when shfull is not listed, and the name check below then
    // fails.
    list->setCurrentIndex(list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, QStringLiteral("shfull"), 1, Qt::MatchExactly).value(0));
    QCOMPARE(module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text(), QStringLiteral("shfull"));
    QCOMPARE(state->state(), KCMMV::AuthorizationState);
    // After the row change, each helper label is empty or absent: nothing from the previous
    // account is left.
    for (const QString &name : helperLabels) {
        QVERIFY2(textOf(module.get(), name).isEmpty() || textOf(module.get(), name) == absent, qPrintable(name + QLatin1String(": ") + textOf(module.get(), name)));
    }
    Q_EMIT state->authRequest();
    QTRY_COMPARE_WITH_TIMEOUT(textOf(module.get(), QStringLiteral("passwordDescriptionLabel")), QStringLiteral("Unknown"), 30000);
    for (const QString &name : helperLabels) {
        const QString text = textOf(module.get(), name);
        QVERIFY2(text == QLatin1String("Unknown") || text == absent, qPrintable(name + QLatin1String(": ") + text));
    }
    QCOMPARE(state->state(), KCMMV::AuthorizationState);
    // No picture is shown without the helper, not even the default face.
    QVERIFY(module->findChild<QToolButton *>(QStringLiteral("userIconButton"))->icon().isNull());
    QVERIFY(!module->findChild<QToolButton *>(QStringLiteral("lockSettingsButton"))->isEnabled());
    // A refusal is shown by the waiting state, not as a failure.
    const auto messages = page(module)->messagesManager()->messages();
    for (const auto &message : messages) {
        QVERIFY2(message.type != KCMMV::MessagesManager::Error, qPrintable(message.text));
    }
}

void ShowAccountTest::refusedAsPlainUser()
{
    if (!isRoot()) {
        QSKIP("the root copy runs this");
    }
    prepareRow(rows().first());
    // The copy runs only refusedAuthorisation, which skips as root and runs as the plain account.
    runCopyAs(qEnvironmentVariable("SANDBOX_PLAIN_USER"), {QStringLiteral("refusedAuthorisation")});
}

// The page with a fully shown account, for the README.
void ShowAccountTest::screenshot()
{
    // Runs only as root under the xcb platform; everywhere else the case is skipped.
    if (!isRoot() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("root under X only");
    }
    prepareRow(rows().first());
    const auto module = createModule();
    QVERIFY(module);
    // A fixed size, so every screenshot has the same dimensions.
    module->resize(1000, 780);
    module->show();
    QVERIFY(QTest::qWaitForWindowExposed(module.get()));
    module->load();
    QVERIFY(select(module.get(), QStringLiteral("shfull")));
    // Gives the page time to paint the reply before the grab.
    QTest::qWait(500);
    const QImage shot = module->grab().toImage();
    // SCREENSHOT_PATH is a path given at compile time.
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_PATH)));
}

QTEST_MAIN(ShowAccountTest)

#include "showaccounttest.moc"
