// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Replies that go wrong between the page and the installed helper: the
    helper dies while a tool of a save or a removal runs, and another caller
    keeps the helper busy past the page's give-up time. The page is built
    through its plug-in; a stalling wrapper takes the place of an account
    tool inside the sandbox only, and what the system holds is read with the
    real tools. Runs as root in the sandbox, under X.
*/

#include "kauthcall.h"
#include "pagesavefixture.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/mount.h>

using namespace PageFixture;
using namespace AccountFixture;
using namespace PageSaveFixture;

namespace
{
const QString pluginPath = QStringLiteral(ACCOUNTS_KCM_PLUGIN);

// The helper's process as the system bus knows it; 0 when none runs.
uint helperPid()
{
    const QDBusReply<uint> pid = QDBusConnection::systemBus().interface()->servicePid(QStringLiteral(ACCOUNTS_HELPER_ID));
    return pid.isValid() ? pid.value() : 0;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// A wrapper bound over an account tool for as long as it lives. It writes
// its process id to a file once it reached the point the test waits for,
// then stalls: before the real tool ran, after it, or instead of it (the
// run then fails).
class StalledTool
{
public:
    enum When { BeforeTheTool, AfterTheTool, InsteadOfTheTool };

    StalledTool(const QString &tool, When when, int seconds)
        : m_tool(tool)
    {
        QVERIFY(m_dir.isValid());
        const QString copy = m_dir.filePath(QStringLiteral("real"));
        const QString wrapper = m_dir.filePath(QStringLiteral("wrapper"));
        m_started = m_dir.filePath(QStringLiteral("started"));
        QVERIFY(QFile::copy(tool, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        const QString signal = QStringLiteral("echo $$ > %1.part && mv %1.part %1\n").arg(m_started);
        const QString stall = QStringLiteral("sleep %1\n").arg(seconds);
        QString script = QStringLiteral("#!/bin/sh\n");
        switch (when) {
        case BeforeTheTool:
            script += signal + stall + QStringLiteral("exec %1 \"$@\"\n").arg(copy);
            break;
        case AfterTheTool:
            script += QStringLiteral("%1 \"$@\"\nstatus=$?\n").arg(copy) + signal + stall + QStringLiteral("exit $status\n");
            break;
        case InsteadOfTheTool:
            script += signal + stall + QStringLiteral("exit 1\n");
            break;
        }
        SandboxFixture::writeFile(wrapper, script.toUtf8(), 0755);
        QCOMPARE(mount(QFile::encodeName(wrapper).constData(), QFile::encodeName(tool).constData(), nullptr, MS_BIND, nullptr), 0);
        m_mounted = true;
    }

    ~StalledTool()
    {
        if (m_mounted) {
            umount2(QFile::encodeName(m_tool).constData(), MNT_DETACH);
        }
        // A wrapper still stalling must not run the tool later; the check
        // keeps a reused process id safe.
        const pid_t pid = wrapperPid();
        if (pid && SandboxFixture::readAll(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(QFile::encodeName(m_dir.path()))) {
            ::kill(pid, SIGKILL);
        }
    }

    // The wrapper's process id once it reached its stall; 0 before.
    pid_t wrapperPid() const
    {
        return SandboxFixture::readAll(m_started).trimmed().toInt();
    }

    bool waitForStall(int timeoutMs = 60000) const
    {
        return waitUntil(
            [this]() {
                return wrapperPid() != 0;
            },
            timeoutMs);
    }

private:
    QTemporaryDir m_dir;
    QString m_tool;
    QString m_started;
    bool m_mounted = false;
};

// Once the tool stalls, kills the helper (and, unless the tool already ran,
// the tool too, so that it never runs). Polls from the event loop, so that
// it also fires inside the page's own waits.
class HelperKiller : public QObject
{
public:
    HelperKiller(const StalledTool &tool, bool killTheTool)
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this, &tool, killTheTool]() {
            const pid_t wrapper = tool.wrapperPid();
            if (!wrapper) {
                return;
            }
            m_poll.stop();
            m_killedHelper = helperPid();
            if (m_killedHelper) {
                ::kill(pid_t(m_killedHelper), SIGKILL);
            }
            if (killTheTool) {
                ::kill(wrapper, SIGKILL);
            }
        });
        m_poll.start();
    }

    uint killedHelper() const
    {
        return m_killedHelper;
    }

private:
    QTimer m_poll;
    uint m_killedHelper = 0;
};

// The page is idle again and the helper's values of the account shown are
// on the form.
bool readAgain(KCModule *module, const QString &account)
{
    return waitUntil(
        [module, account]() {
            return pageOf(module)->stateWidget()->state() == KCMMV::NormalState && child<QLineEdit>(module, "userNameLineEdit")->text() == account
                && child<QWidget>(module, "lockSettingsButton")->isEnabled();
        },
        30000);
}

QString shownAccount(KCModule *module)
{
    return child<QLineEdit>(module, "userNameLineEdit")->text();
}

bool listed(KCModule *module, const QString &account)
{
    auto *list = child<QListView>(module, "usersListView");
    return list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, account, 1, Qt::MatchExactly).value(0).isValid();
}
}

class PageReplyFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void helperKilledMidSave_data();
    void helperKilledMidSave();
    void helperKilledMidRemoval_data();
    void helperKilledMidRemoval();
    void busyPastGiveUpTime();
};

void PageReplyFaultsTest::initTestCase()
{
    QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    writeStandinModes(true, true, 63);
    for (const char *account : {"fkbefore", "fkafter", "frmbefore", "frmafter", "fbusy", "fbusyother"}) {
        QVERIFY(createAccount(QLatin1String(account), {QStringLiteral("--comment"), QStringLiteral(",,,")}));
        QVERIFY(setShadowPassword(QLatin1String(account), QStringLiteral("$6$fsalt$ReplyFaultsTestsHashNotARealOne")));
    }
}

void PageReplyFaultsTest::helperKilledMidSave_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("toolRan");

    QTest::newRow("killed before usermod ran") << QStringLiteral("fkbefore") << false;
    QTest::newRow("killed after usermod ran") << QStringLiteral("fkafter") << true;
}

// The bus loses the save's call: the page cannot know what happened, says
// so, and shows what the system holds now, whichever way it went.
void PageReplyFaultsTest::helperKilledMidSave()
{
    QFETCH(QString, account);
    QFETCH(bool, toolRan);

    const auto module = showAccount(pluginPath, account);
    QVERIFY(module);
    typeInto(module.get(), "shellLineEdit", QStringLiteral("/bin/bash"));
    pageOf(module.get())->messagesManager()->clearMessages();

    StalledTool usermod(QStringLiteral("/usr/sbin/usermod"), toolRan ? StalledTool::AfterTheTool : StalledTool::BeforeTheTool, 25);
    const HelperKiller killer(usermod, !toolRan);
    module->save();
    QCOMPARE(pageOf(module.get())->stateWidget()->state(), KCMMV::ProcessingState);
    QVERIFY(usermod.waitForStall());
    QTRY_VERIFY(killer.killedHelper() != 0);
    QVERIFY(readAgain(module.get(), account));

    const QStringList errors = messagesOf(module.get(), KCMMV::MessagesManager::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("is unknown")) && errors.first().contains(account), qPrintable(errors.first()));
    QCOMPARE(passwdField(account, 6), toolRan ? QStringLiteral("/bin/bash") : QStringLiteral("/bin/sh"));
    QCOMPARE(child<QLineEdit>(module.get(), "shellLineEdit")->text(), passwdField(account, 6));
    // The form holds the system's values again: nothing is left to save.
    QVERIFY(child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    // The helper that answered the read is a new one.
    QVERIFY(helperPid() != killer.killedHelper());
}

void PageReplyFaultsTest::helperKilledMidRemoval_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("toolRan");

    QTest::newRow("killed before userdel ran") << QStringLiteral("frmbefore") << false;
    QTest::newRow("killed after userdel ran") << QStringLiteral("frmafter") << true;
}

void PageReplyFaultsTest::helperKilledMidRemoval()
{
    QFETCH(QString, account);
    QFETCH(bool, toolRan);

    const auto module = showAccount(pluginPath, account);
    QVERIFY(module);
    StalledTool userdel(QStringLiteral("/usr/sbin/userdel"), toolRan ? StalledTool::AfterTheTool : StalledTool::BeforeTheTool, 25);
    const HelperKiller killer(userdel, !toolRan);
    const DialogRun run = runSlot(
        module.get(),
        "on_removeUserButton_clicked",
        [](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("removeHomeCheckBox"))->setChecked(false);
        },
        true);
    QCOMPARE(run.dialogName, QStringLiteral("RemoveUserDialog"));
    QVERIFY(killer.killedHelper() != 0);

    const QStringList errors = messagesOf(module.get(), KCMMV::MessagesManager::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("is unknown")) && errors.first().contains(account), qPrintable(errors.first()));
    QCOMPARE(entry(QStringLiteral("passwd"), account).isEmpty(), toolRan);
    // The list and the form follow the system: the account stays shown
    // while it exists, another one is read once it is gone.
    QCOMPARE(listed(module.get(), account), !toolRan);
    QTRY_VERIFY(!shownAccount(module.get()).isEmpty());
    QCOMPARE(shownAccount(module.get()) == account, !toolRan);
    QVERIFY(readAgain(module.get(), shownAccount(module.get())));
}

// Another caller holds the helper for longer than the page keeps trying:
// the page's call never runs, and the page says so and keeps the edits.
void PageReplyFaultsTest::busyPastGiveUpTime()
{
    const auto module = showAccount(pluginPath, QStringLiteral("fbusy"));
    QVERIFY(module);

    QProcess otherCaller;
    {
        // A removal with its home runs without a time limit; this one stalls
        // and then fails, so that it changes nothing itself.
        StalledTool userdel(QStringLiteral("/usr/sbin/userdel"), StalledTool::InsteadOfTheTool, 75);
        otherCaller.start(KauthCall::programPath(),
                          {QStringLiteral("--timeout"),
                           QStringLiteral("200000"),
                           QStringLiteral("remove"),
                           KauthCall::argumentText(ActionKey::user, QStringLiteral("fbusyother")),
                           KauthCall::argumentText(ActionKey::removeHome, true),
                           KauthCall::argumentText(ActionKey::force, false)});
        QVERIFY(userdel.waitForStall());

        const auto before = systemState();
        typeInto(module.get(), "shellLineEdit", QStringLiteral("/bin/bash"));
        pageOf(module.get())->messagesManager()->clearMessages();
        const QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));
        QElapsedTimer waited;
        waited.start();
        module->save();
        QVERIFY(waitUntil(
            [&module]() {
                return pageOf(module.get())->stateWidget()->state() == KCMMV::NormalState;
            },
            150000));
        QVERIFY2(waited.elapsed() >= 60000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(otherCaller.waitForFinished(30000));
        // The page's call, still queued at the helper, is answered unrun.
        QTest::qWait(2000);

        const QStringList errors = messagesOf(module.get(), KCMMV::MessagesManager::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QLatin1String("busy")) && errors.first().contains(QLatin1String("nothing was changed")), qPrintable(errors.first()));
        compareStates(systemState(), before);
        QCOMPARE(passwdField(QStringLiteral("fbusy"), 6), QStringLiteral("/bin/sh"));
        QCOMPARE(child<QLineEdit>(module.get(), "shellLineEdit")->text(), QStringLiteral("/bin/bash"));
        // Still changed: the shell offers Apply again, and the list stays
        // locked until the edits are saved.
        QVERIFY(!changed.isEmpty() && changed.last().at(0).toBool());
        QTRY_VERIFY(!child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
    }

    pageOf(module.get())->messagesManager()->clearMessages();
    module->save();
    QTRY_COMPARE_WITH_TIMEOUT(pageOf(module.get())->stateWidget()->state(), KCMMV::NormalState, 60000);
    QVERIFY2(messagesOf(module.get(), KCMMV::MessagesManager::Error).isEmpty(), qPrintable(messagesOf(module.get(), KCMMV::MessagesManager::Error).join(QLatin1Char('\n'))));
    QCOMPARE(passwdField(QStringLiteral("fbusy"), 6), QStringLiteral("/bin/bash"));
    QTRY_VERIFY(child<QGroupBox>(module.get(), "usersGroupBox")->isEnabled());
}

QTEST_MAIN(PageReplyFaultsTest)
#include "pagereplyfaultstest.moc"
