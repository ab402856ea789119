// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Runs as root in the sandbox: creates accounts and groups with the shadow
// tools and checks the account list against them.

#include "userlistmodel.h"
#include "groupinfo.h"
#include "userinfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

#include <unistd.h>

namespace
{
// Waits up to 60 seconds and forwards the program's error output to the test log. It returns true
// only for a normal exit with code 0, so a timeout, crash or failing command all count as failure.
bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Collects NameRole for every row in model order, including a new-user row when there is one.
QStringList namesShown(const UserListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.index(row).data(UserListModel::NameRole).toString();
    }
    return names;
}

// Resident memory of this process in bytes.
qint64 residentBytes()
{
    // Returns 0 when the file cannot be opened.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // statm counts in pages, and its second field is the resident set. For example, 3000 pages
    // times a 4096-byte page gives 12,288,000 bytes.
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}
}

class UserListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filters_data();
    void filters();
    void rows();
    void findUserHonoursFilter();
    void newUserPlaceholder();
    void reloadUser();
    void records();
    void manyAccounts();
};

void UserListModelTest::initTestCase()
{
    qRegisterMetaType<UserListModel::Filter>();
    // The test adds accounts and groups to the real databases, so it refuses to run unless the
    // sandbox variable is set.
    QVERIFY2(qEnvironmentVariableIsSet("ACCOUNTS_SANDBOX"), "must run inside scripts/sandbox.sh");
    // The filter tests expect membership of morvel-admin, listed or as primary group, to make an
    // account an administrator.
    QVERIFY(run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("morvel-admin")}));
    QVERIFY(run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("tlmextra")}));
    // Ordinary accounts: one plain, one administrator by listed membership.
    QVERIFY(run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-c"), QStringLiteral("Olga Ordinary,Room 1"), QStringLiteral("tlmplain")}));
    QVERIFY(run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-G"), QStringLiteral("morvel-admin,tlmextra"), QStringLiteral("tlmadmin")}));
    // System accounts: one plain, one administrator by primary group.
    QVERIFY(run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-r"), QStringLiteral("tlmsys")}));
    // -r makes a system account, and -g sets its primary group.
    QVERIFY(
        run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-r"), QStringLiteral("-g"), QStringLiteral("morvel-admin"), QStringLiteral("tlmsysadmin")}));
}

void UserListModelTest::filters_data()
{
    // The lists name accounts that must or must not appear. Other accounts on the system are in
    // neither list and are not checked.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    const QString plain = QStringLiteral("tlmplain"), admin = QStringLiteral("tlmadmin"), sys = QStringLiteral("tlmsys"),
                  sysAdmin = QStringLiteral("tlmsysadmin"), root = QStringLiteral("root"), nobody = QStringLiteral("nobody");
    QTest::newRow("all") << int(UserListModel::All) << QStringList{plain, admin, sys, sysAdmin, root, nobody} << QStringList();
    QTest::newRow("ordinary") << int(UserListModel::Ordinary) << QStringList{plain, admin} << QStringList{sys, sysAdmin, root, nobody};
    QTest::newRow("system") << int(UserListModel::System) << QStringList{sys, sysAdmin, root, nobody} << QStringList{plain, admin};
    QTest::newRow("administrators") << int(UserListModel::Administrators) << QStringList{admin, sysAdmin} << QStringList{plain, sys, root, nobody};
}

void UserListModelTest::filters()
{
    QFETCH(int, filter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    UserListModel model(nullptr);
    QCOMPARE(model.filter(), UserListModel::All);
    QSignalSpy filterChanged(&model, &UserListModel::filterChanged);
    model.setFilter(UserListModel::Filter(filter));
    QCOMPARE(int(model.filter()), filter);
    // Setting All, which is already the filter, emits nothing; each other filter emits once.
    QCOMPARE(filterChanged.count(), filter == UserListModel::All ? 0 : 1);

    QStringList names = namesShown(model);
    for (const QString &name : qAsConst(shown)) {
        QVERIFY2(names.contains(name), qPrintable(name));
    }
    for (const QString &name : qAsConst(hidden)) {
        QVERIFY2(!names.contains(name), qPrintable(name));
    }
    // removeDuplicates returns how many names it dropped, so 0 means no account is listed twice.
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(!model.isEmpty());
}

void UserListModelTest::rows()
{
    UserListModel model(nullptr);
    const QModelIndex plain = model.findUser(QStringLiteral("tlmplain"));
    QVERIFY(plain.isValid());
    // The display text is the name with the full name in parentheses. The full name is the GECOS
    // text before the first comma, so "Olga Ordinary,Room 1" gives "Olga Ordinary".
    QCOMPARE(plain.data().toString(), QStringLiteral("tlmplain (Olga Ordinary)"));
    QCOMPARE(plain.data(UserListModel::FullNameRole).toString(), QStringLiteral("Olga Ordinary"));
    QCOMPARE(model.user(plain)->gecos(), QStringLiteral("Olga Ordinary,Room 1"));
    // No full name: the name alone.
    QCOMPARE(model.findUser(QStringLiteral("tlmsys")).data().toString(), QStringLiteral("tlmsys"));
    QCOMPARE(model.findUser(QStringLiteral("tlmadmin")).data(UserListModel::AdministratorRole).toBool(), true);

    // The model's order is the password database's.
    QStringList expected;
    // getent prints the passwd database in its own order. The model must list exactly these names
    // in that order, with no extra rows.
    QProcess getent;
    getent.start(QStringLiteral("getent"), {QStringLiteral("passwd")});
    QVERIFY(getent.waitForFinished());
    const QList<QByteArray> lines = getent.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty()) {
            // Each entry's name is the text before its first colon.
            expected << QString::fromLocal8Bit(line.left(line.indexOf(':')));
        }
    }
    QCOMPARE(namesShown(model), expected);
}

void UserListModelTest::findUserHonoursFilter()
{
    UserListModel model(nullptr);
    // An unknown name and an empty name both give an invalid index.
    QVERIFY(!model.findUser(QStringLiteral("no-such-account")).isValid());
    QVERIFY(!model.findUser(QString()).isValid());

    model.setFilter(UserListModel::System);
    // findUser finds only rows that the current filter shows.
    QVERIFY(!model.findUser(QStringLiteral("tlmplain")).isValid());
    const QModelIndex sys = model.findUser(QStringLiteral("tlmsys"));
    QVERIFY(sys.isValid());
    QCOMPARE(model.user(sys)->name(), QStringLiteral("tlmsys"));

    model.setFilter(UserListModel::All);
    QVERIFY(model.findUser(QStringLiteral("tlmplain")).isValid());
    // An invalid index gives a null user pointer.
    QVERIFY(!model.user(QModelIndex()));
}

void UserListModelTest::newUserPlaceholder()
{
    UserListModel model(nullptr);
    model.setFilter(UserListModel::Administrators);
    const int rows = model.rowCount();

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Even an empty name adds the placeholder. It is appended after the filtered rows in a single
    // insertion.
    const QModelIndex first = model.setNewUserName(QString());
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(first.row(), rows);
    QCOMPARE(inserted.count(), 1);
    QVERIFY(model.isNewUserRow(first));
    // The placeholder has no UserInfo, and its display text is not empty even without a name.
    QVERIFY(!model.user(first));
    QVERIFY(!first.data().toString().isEmpty());

    // Typing the name renames the one row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A second call reuses the row: same index, one dataChanged and no further insertion.
    const QModelIndex renamed = model.setNewUserName(QStringLiteral("tlmnew"));
    QCOMPARE(renamed, first);
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(renamed.data().toString(), QStringLiteral("tlmnew"));
    QCOMPARE(inserted.count(), 1);
    // It is no account: the name is not found.
    QVERIFY(!model.findUser(QStringLiteral("tlmnew")).isValid());

    // It stays last through a filter change and goes with a reload.
    model.setFilter(UserListModel::All);
    // After the filter change, the placeholder is kept as the last row.
    QVERIFY(model.isNewUserRow(model.index(model.rowCount() - 1)));
    QCOMPARE(model.index(model.rowCount() - 1).data(UserListModel::NameRole).toString(), QStringLiteral("tlmnew"));
    // reload drops the placeholder, and removeNewUser below does the same.
    model.reload();
    QVERIFY(!model.isNewUserRow(model.index(model.rowCount() - 1)));
    QVERIFY(!namesShown(model).contains(QStringLiteral("tlmnew")));

    model.setNewUserName(QStringLiteral("x"));
    model.removeNewUser();
    QVERIFY(!model.isNewUserRow(model.index(model.rowCount() - 1)));
}

void UserListModelTest::reloadUser()
{
    UserListModel model(nullptr);
    model.setFilter(UserListModel::Administrators);
    QVERIFY(!model.findUser(QStringLiteral("tlmplain")).isValid());

    // Made administrator: appears under the filter, in database order.
    QVERIFY(run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("-a"), QStringLiteral("-G"), QStringLiteral("morvel-admin"), QStringLiteral("tlmplain")}));
    // reloadUser re-reads one account and inserts, updates or removes its row as the current
    // filter requires.
    model.reloadUser(QStringLiteral("tlmplain"));
    const QModelIndex plain = model.findUser(QStringLiteral("tlmplain"));
    QVERIFY(plain.isValid());
    QVERIFY(model.user(plain)->groupNames().contains(QStringLiteral("morvel-admin")));

    // A changed field is shown; the record stays the same object.
    UserInfo *record = model.user(plain);
    QVERIFY(run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("-c"), QStringLiteral("Olga New"), QStringLiteral("tlmplain")}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.reloadUser(QStringLiteral("tlmplain"));
    // A changed field brings exactly one dataChanged, and the row still holds the same object.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.user(model.findUser(QStringLiteral("tlmplain"))), record);
    QCOMPARE(record->fullName(), QStringLiteral("Olga New"));

    // No longer administrator: leaves the filtered list.
    QVERIFY(run(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("-r"), QStringLiteral("-G"), QStringLiteral("morvel-admin"), QStringLiteral("tlmplain")}));
    model.reloadUser(QStringLiteral("tlmplain"));
    QVERIFY(!model.findUser(QStringLiteral("tlmplain")).isValid());

    // A new account appears; a removed one disappears.
    model.setFilter(UserListModel::All);
    QVERIFY(run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("tlmlater")}));
    model.reloadUser(QStringLiteral("tlmlater"));
    QVERIFY(model.findUser(QStringLiteral("tlmlater")).isValid());
    // The count is taken before the deletion, to show that exactly one row goes.
    const int rows = model.rowCount();
    QVERIFY(run(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("tlmlater")}));
    model.reloadUser(QStringLiteral("tlmlater"));
    QVERIFY(!model.findUser(QStringLiteral("tlmlater")).isValid());
    QCOMPARE(model.rowCount(), rows - 1);
    // Other records survive the removal.
    QCOMPARE(model.user(model.findUser(QStringLiteral("tlmplain"))), record);
}

void UserListModelTest::records()
{
    const UserInfo admin = UserInfo::getUser(QStringLiteral("tlmadmin"));
    QVERIFY(!admin.isEmpty());
    QVERIFY(admin.isAdministrator());
    // groups() starts with the primary group and then lists the two supplementary ones, three in
    // all. groupNames holds only the supplementary names.
    QCOMPARE(admin.primaryGroup().name(), QStringLiteral("tlmadmin"));
    QCOMPARE(admin.groupNames(), (QStringList{QStringLiteral("morvel-admin"), QStringLiteral("tlmextra")}));
    const QList<GroupInfo *> groups = admin.groups();
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0)->name(), QStringLiteral("tlmadmin"));
    QCOMPARE(groups.at(0)->gid(), admin.gid());
    QVERIFY(!groups.at(0)->isSystem());

    // A copy keeps the groups alive after the original is gone.
    auto *original = new UserInfo(UserInfo::getUser(QStringLiteral("tlmsysadmin")));
    const UserInfo kept = *original;
    delete original;
    // tlmsysadmin has morvel-admin only as its primary group. groups() holds that one group and
    // groupNames() is empty, yet it is an administrator and not ordinary.
    QCOMPARE(kept.groups().size(), 1);
    QCOMPARE(kept.groups().at(0)->name(), QStringLiteral("morvel-admin"));
    QVERIFY(kept.isAdministrator());
    QVERIFY(!kept.isOrdinary());
    QVERIFY(kept.groupNames().isEmpty());

    QVERIFY(UserInfo::getUser(QStringLiteral("no-such-account")).isEmpty());
    QVERIFY(UserInfo::getUser(QString()).isEmpty());

    // gid 0 is the root group, and it counts as a system group.
    const GroupInfo root = GroupInfo::getGroup(0u);
    QCOMPARE(root.name(), QStringLiteral("root"));
    QVERIFY(root.isSystem());
    // An unknown gid gives an empty record whose name is empty too.
    QVERIFY(GroupInfo::getGroup(4242424u).isEmpty());
    QVERIFY(GroupInfo::getGroup(4242424u).name().isEmpty());
    const QList<GroupInfo> all = GroupInfo::getGroups();
    // getGroups carries each group's member list, so morvel-admin must list tlmadmin.
    QVERIFY(std::any_of(all.cbegin(), all.cend(), [](const GroupInfo &g) {
        return g.name() == QLatin1String("morvel-admin") && g.members().contains(QLatin1String("tlmadmin"));
    }));
}

// 20,000 accounts and 2,000 groups: building the list must stay within three
// times what getent needs to print both databases (in an optimised build),
// and cost under 2 KiB of memory per account.
void UserListModelTest::manyAccounts()
{
    const int accounts = 20000;
    const int groups = 2000;
    // The bulk records are appended straight to the database files, and the guard below writes the
    // saved contents back.
    QFile passwd(QStringLiteral("/etc/passwd"));
    QFile group(QStringLiteral("/etc/group"));
    QVERIFY(passwd.open(QIODevice::ReadOnly));
    QVERIFY(group.open(QIODevice::ReadOnly));
    const QByteArray passwdBefore = passwd.readAll();
    const QByteArray groupBefore = group.readAll();
    passwd.close();
    group.close();

    QByteArray passwdMore, groupMore;
    for (int i = 0; i < accounts; ++i) {
        // Account i gets uid 100000+i and primary gid 100000 + i mod 2000. For example, bulk2345
        // gets uid 102345 and gid 100345.
        passwdMore += "bulk" + QByteArray::number(i) + ":x:" + QByteArray::number(100000 + i) + ":" + QByteArray::number(100000 + i % groups) + ":Bulk User "
            + QByteArray::number(i) + ",,,:/home/bulk" + QByteArray::number(i) + ":/bin/bash\n";
    }
    for (int g = 0; g < groups; ++g) {
        // Fifty members each, so that every account is listed in five groups.
        QByteArray members;
        // Group g's members are 50 consecutive accounts starting at 10g mod 20000, wrapping at the
        // end. For example, bulkgroup3 lists bulk30 to bulk79.
        for (int i = (g * 10) % accounts, n = 0; n < 50; ++n, i = (i + 1) % accounts) {
            // A comma goes only between names, never before the first.
            members += (members.isEmpty() ? "" : ",") + QByteArray("bulk") + QByteArray::number(i);
        }
        groupMore += "bulkgroup" + QByteArray::number(g) + ":x:" + QByteArray::number(100000 + g) + ":" + members + "\n";
    }
    QVERIFY(passwd.open(QIODevice::Append));
    passwd.write(passwdMore);
    passwd.close();
    QVERIFY(group.open(QIODevice::Append));
    group.write(groupMore);
    group.close();

    // The guard writes the saved files back when the function returns, including an early return
    // from a failed QVERIFY, so later tests see the original databases.
    const auto restore = qScopeGuard([&]() {
        QFile p(QStringLiteral("/etc/passwd"));
        if (p.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            p.write(passwdBefore);
        }
        QFile g(QStringLiteral("/etc/group"));
        if (g.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            g.write(groupBefore);
        }
    });

    // getent output goes to the null device, so the timing covers lookup and formatting, not the
    // writing of text to the log.
    const auto timeGetent = []() {
        QElapsedTimer timer;
        timer.start();
        for (const char *database : {"passwd", "group"}) {
            QProcess getent;
            getent.setStandardOutputFile(QProcess::nullDevice());
            getent.start(QStringLiteral("getent"), {QString::fromLatin1(database)});
            getent.waitForFinished(60000);
        }
        return timer.nsecsElapsed();
    };
    // Both times start at the largest qint64, so the first std::min takes the first measurement.
    qint64 getentTime = std::numeric_limits<qint64>::max();
    qint64 modelTime = std::numeric_limits<qint64>::max();
    qint64 growth = 0;
    // Best of three each, against a busy machine.
    for (int round = 0; round < 3; ++round) {
        getentTime = std::min(getentTime, timeGetent());
        // Memory growth is taken from the first round only.
        const qint64 before = residentBytes();
        QElapsedTimer timer;
        timer.start();
        auto *model = new UserListModel(nullptr);
        modelTime = std::min(modelTime, timer.nsecsElapsed());
        // System accounts are listed too, so there must be more rows than bulk accounts.
        QVERIFY(model->rowCount() > accounts);
        if (round == 0) {
            growth = residentBytes() - before;
            // bulk123 lies in the groups starting at 80, 90, 100, 110 and 120, i.e. bulkgroup8 to
            // bulkgroup12, which gives five names.
            const UserInfo *user = model->user(model->findUser(QStringLiteral("bulk123")));
            QVERIFY(user);
            QCOMPARE(user->groupNames().size(), 5);
        }
        delete model;
    }
    qInfo("getent passwd+group: %.1f ms, model: %.1f ms, memory per account: %lld bytes", getentTime / 1e6, modelTime / 1e6, growth / accounts);
    // The bound is 2048 bytes times 20,000 accounts, 40,960,000 bytes of resident growth.
    QVERIFY2(growth < 2048 * accounts, "the list takes too much memory");
#ifdef __OPTIMIZE__
    QVERIFY2(modelTime <= 3 * getentTime, "building the list is too slow");
#else
    // Unoptimised code says nothing about the speed that ships.
    qInfo("time limit not checked in an unoptimised build");
#endif
}

QTEST_GUILESS_MAIN(UserListModelTest)

#include "userlistmodeltest.moc"
