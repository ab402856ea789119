// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Why an account cannot log in, as the account status' tooltip tells it:
    accounts brought into each state with the real tools (passwd, usermod,
    faillog, pam_faillock's records, the limits file), read through the page,
    KAuth and the installed helper. Runs as root in the sandbox.
*/

#include "pagefixture.h"
#include "sandboxfixture.h"
#include "userlistmodel.h"

#include <KLocalizedString>

#include <QLabel>
#include <QListView>

using namespace SandboxFixture;
using PageFixture::textOf;

namespace
{
// Passed to chpasswd -e as the account's stored password field, so every account starts with a
// password set before its commands lock or delete it.
const QByteArray hash("$6$reasonsalt$LoginReasonsTestHashNotARealOneq2mN5v8LdP0yBcT4sUeH6gW1kXo9aJfI3");

// One account per row: initTestCase creates it under name and brings it into the state, and
// reasons() expects the status label's text and the tooltip's reasons in the order listed.
struct State {
    const char *name;
    // Split on single spaces, so an argument can hold no blank.
    QStringList commands; // each "program argument...", the account's name appended
    // Zero writes no record.
    int failures; // pam_faillock records
    // Passed to faillog --maximum for every account, zero included.
    int failLogMaximum;
    // Empty leaves the account out of limits.conf.
    QByteArray limits; // the account's line in limits.conf
    QString status;
    // Empty expects the canLogIn tooltip; otherwise each reason becomes one bullet line under a
    // heading.
    QStringList reasons;
};

const QString canLogIn = QStringLiteral("This account can log in.");
const QString locked = QStringLiteral("The password is locked.");
const QString noPassword = QStringLiteral("No password is set.");
// The date follows from the --expiredate 2020-01-02 that lrexpired and lrmany use.
const QString expired = QStringLiteral("The account expired on Thu Jan 2 2020.");
const QString nologin = QStringLiteral("The login shell /usr/sbin/nologin refuses logins.");
const QString noLogins = QStringLiteral("The maximum number of logins is 0.");

// Fills in count and limit as given: ("fail-lock", 4, 3) gives "Too many failed logins: 4, the
// fail-lock limit is 3."
QString tooManyFailures(const char *tool, int count, int limit)
{
    return QStringLiteral("Too many failed logins: %1, the %2 limit is %3.").arg(count).arg(QLatin1String(tool)).arg(limit);
}

// pam_faillock counts per account and denies at 3 unless faillog sets the
// account's own maximum.
const QByteArray pam = "auth required pam_faillock.so preauth per_user deny=3\nauth required pam_unix.so\n";

// One table, built on first call, that initTestCase, reasons_data and reasons all read; a data
// row's index refers to this order. lrfaillog's two records reach its own faillog maximum of 2,
// while lrbelowlimit's two stay under deny=3 and expect no reason.
const QVector<State> &states()
{
    static const QVector<State> table = {
        {"lrok", {}, 0, 0, {}, QStringLiteral("Active"), {}},
        {"lrlocked", {QStringLiteral("/usr/bin/passwd --lock")}, 0, 0, {}, QStringLiteral("Locked"), {locked}},
        {"lrnopass", {QStringLiteral("/usr/bin/passwd --delete")}, 0, 0, {}, QStringLiteral("Active"), {noPassword}},
        {"lrnopasslocked", {QStringLiteral("/usr/bin/passwd --delete --lock")}, 0, 0, {}, QStringLiteral("Locked"), {locked, noPassword}},
        {"lrexpired", {QStringLiteral("/usr/sbin/usermod --expiredate 2020-01-02")}, 0, 0, {}, QStringLiteral("Locked"), {expired}},
        {"lrfaillock", {}, 3, 0, {}, QStringLiteral("Locked"), {tooManyFailures("fail-lock", 3, 3)}},
        {"lrfaillog", {}, 2, 2, {}, QStringLiteral("Locked"), {tooManyFailures("fail-log", 2, 2)}},
        {"lrbelowlimit", {}, 2, 0, {}, QStringLiteral("Active"), {}},
        {"lrnologin", {QStringLiteral("/usr/sbin/usermod --shell /usr/sbin/nologin")}, 0, 0, {}, QStringLiteral("Active"), {nologin}},
        {"lrfalse",
         {QStringLiteral("/usr/sbin/usermod --shell /bin/false")},
         0,
         0,
         {},
         QStringLiteral("Active"),
         {QStringLiteral("The login shell /bin/false refuses logins.")}},
        {"lrmaxzero", {}, 0, 0, "hard maxlogins 0", QStringLiteral("Active"), {noLogins}},
        {"lrmaxone", {}, 0, 0, "hard maxlogins 1", QStringLiteral("Active"), {}},
        {"lrmany",
         {QStringLiteral("/usr/bin/passwd --lock"), QStringLiteral("/usr/sbin/usermod --expiredate 2020-01-02 --shell /usr/sbin/nologin")},
         4,
         0,
         "- maxlogins 0",
         QStringLiteral("Locked"),
         {locked, expired, tooManyFailures("fail-lock", 4, 3), nologin, noLogins}},
    };
    return table;
}
}

class LoginReasonsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reasons_data();
    void reasons();
};

void LoginReasonsTest::initTestCase()
{
    // The test rewrites files under /etc, so it refuses to run outside the sandbox.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    // English texts, so the tooltip compares with the literals above.
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    // Sets deny=3, the limit the fail-lock reasons expect for accounts whose faillog maximum is 0.
    writeFile(QStringLiteral("/etc/pam.d/common-auth"), pam);
    QByteArray limits;
    for (const State &state : states()) {
        const QString name = QString::fromLatin1(state.name);
        run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--create-home"), QStringLiteral("--no-user-group"), name});
        // chpasswd -e reads "name:field" lines on stdin and stores the field as given.
        run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, name.toLatin1() + ':' + hash + '\n');
        for (const QString &command : state.commands) {
            // "/usr/bin/passwd --delete --lock" runs /usr/bin/passwd with --delete, --lock and
            // then the account's name.
            QStringList arguments = command.split(QLatin1Char(' '));
            const QString program = arguments.takeFirst();
            run(program, arguments << name);
        }
        run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--maximum"), QString::number(state.failLogMaximum), QStringLiteral("--user"), name});
        if (state.failures > 0) {
            writeFailLockRecords(name, state.failures, remoteHost("192.0.2.7"), 0, 0, 0600);
        }
        if (!state.limits.isEmpty()) {
            // lrmaxzero adds the line "lrmaxzero hard maxlogins 0".
            limits += name.toLatin1() + ' ' + state.limits + '\n';
        }
    }
    // Written once after the loop, replacing the file, so it holds only these accounts' lines.
    writeFile(QStringLiteral("/etc/security/limits.conf"), limits);
}

void LoginReasonsTest::reasons_data()
{
    // A row carries only the index; reasons() reads the State from the same table.
    QTest::addColumn<int>("index");
    for (int i = 0; i < states().size(); ++i) {
        QTest::newRow(states().at(i).name) << i;
    }
}

void LoginReasonsTest::reasons()
{
    QFETCH(int, index);
    const State &state = states().at(index);
    // A fresh page for each row, loading the accounts as initTestCase left them.
    const auto page = PageFixture::createModule(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    QVERIFY(page);
    page->load();
    auto *list = page->findChild<QListView *>(QStringLiteral("usersListView"));
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), UserListModel::NameRole, QString::fromLatin1(state.name), 1, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentIndex(found.first());
    // A filled password description is taken as the sign that the account has been read, before
    // the status label is checked.
    QTRY_VERIFY_WITH_TIMEOUT(!textOf(page.get(), QStringLiteral("passwordDescriptionLabel")).isEmpty(), 30000);

    auto *status = page->findChild<QLabel *>(QStringLiteral("accountStatusLabel"));
    QCOMPARE(status->text(), state.status);
    QString expected = canLogIn;
    if (!state.reasons.isEmpty()) {
        // lrnopasslocked expects the heading, then "• The password is locked." and "• No password
        // is set." on lines of their own.
        expected = QStringLiteral("This account cannot log in:");
        for (const QString &reason : state.reasons) {
            expected += QStringLiteral("\n\u2022 ") + reason;
        }
    }
    QCOMPARE(status->toolTip(), expected);
    // The same text must reach assistive tools.
    QCOMPARE(status->accessibleDescription(), expected);
}

QTEST_MAIN(LoginReasonsTest)
#include "loginreasonstest.moc"
