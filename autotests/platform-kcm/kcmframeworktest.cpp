// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/securitykcmodule.h"

#include <KMessageWidget>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using KCMMV::KCModulesSwitcher;
using KCMMV::MessagesManager;

// A page like the real ones: its own box layout on the module, hooks that
// record what the framework called.
class RecordingModule : public KCMSS::SecurityKCModule
{
    Q_OBJECT

public:
    // The name is how KCModulesSwitcher finds the module, as switcherInProcess shows. The module
    // has no parent, and args are passed on to SecurityKCModule.
    RecordingModule(const QString &name, const QVariantList &args = QVariantList())
        : KCMSS::SecurityKCModule(name, nullptr, args)
    {
        // The layout is installed on the module itself. The framework must then put its message
        // area above this layout's first item, which messages() checks.
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("page"), this));
        resize(400, 300);
    }

    // Each hook and slot below appends an entry here. The tests compare the whole list, so both
    // the order and the number of calls matter.
    QStringList calls;

public Q_SLOTS:
    // Recorded on load and on defaults, per hooks().
    void access() override
    {
        calls << QStringLiteral("access");
    }
    // Recorded on save, per hooks().
    void change() override
    {
        calls << QStringLiteral("change");
    }
    // This slot and selectProfile are reached only by name through the meta-object system, so they
    // must stay declared as slots.
    void selectUser(const QString &name)
    {
        calls << QStringLiteral("selectUser:") + name;
    }
    void selectProfile(const QString &name, bool flag)
    {
        // Writes the bool as true or false, so the test can check that a second, non-string
        // argument arrives intact.
        calls << QStringLiteral("selectProfile:%1:%2").arg(name, flag ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

class KcmFrameworkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hooks();
    void messages();
    void stateWidget_data();
    void stateWidget();
    void switcherInProcess();
    void switcherOtherProcess();
};

void KcmFrameworkTest::hooks()
{
    RecordingModule module(QStringLiteral("test_hooks"));
    QSignalSpy changed(&module, qOverload<bool>(&KCModule::changed));

    // load, save and defaults must produce access, change and access in that order, as the
    // comparison below shows. markAsChanged is invoked by name through the meta-object.
    module.load();
    QMetaObject::invokeMethod(&module, "markAsChanged");
    module.save();
    // Making the reset button visible adds Default to buttons(), and hiding it removes Default
    // again.
    module.setResetButtonVisible(true);
    QVERIFY(module.buttons() & KCModule::Default);
    module.defaults();
    QCOMPARE(module.calls, (QStringList{QStringLiteral("access"), QStringLiteral("change"), QStringLiteral("access")}));
    // Saving and loading leave the page unchanged.
    QVERIFY(!changed.isEmpty());
    // The last changed signal carries false, so after saving and defaults the page counts as
    // unchanged even though markAsChanged was called.
    QCOMPARE(changed.constLast().at(0).toBool(), false);

    module.setResetButtonVisible(false);
    QVERIFY(!(module.buttons() & KCModule::Default));
}

void KcmFrameworkTest::messages()
{
    RecordingModule module(QStringLiteral("test_messages"));
    module.show();
    // isVisible only reports true once the top-level window is shown, so the checks below wait for
    // exposure first.
    QVERIFY(QTest::qWaitForWindowExposed(&module));
    MessagesManager *manager = module.messagesManager();

    // On top of the page's own layout.
    QCOMPARE(module.layout()->itemAt(0)->widget(), manager);
    // With no messages, the manager stays hidden.
    QVERIFY(!manager->isVisible());

    manager->newMessage(QStringLiteral("notice"), MessagesManager::Information);
    // This overload takes an integer type, a detail text and a further argument. The assertions
    // below show that 2 comes back as MessagesManager::Warning and that the detail is shown in the
    // bar's text.
    manager->newMessage(QStringLiteral("warning"), 2, QStringLiteral("detail"), 0);
    manager->newMessage(QStringLiteral("failure"), MessagesManager::Error);
    QVERIFY(manager->isVisible());

    const QList<MessagesManager::Message> messages = manager->messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(1).text, QStringLiteral("warning"));
    QCOMPARE(messages.at(1).type, MessagesManager::Warning);
    QCOMPARE(messages.at(1).detail, QStringLiteral("detail"));

    // There is one KMessageWidget per message, in the order added, each with the matching type.
    const QList<KMessageWidget *> bars = manager->findChildren<KMessageWidget *>();
    QCOMPARE(bars.size(), 3);
    QCOMPARE(bars.at(0)->messageType(), KMessageWidget::Information);
    QCOMPARE(bars.at(1)->messageType(), KMessageWidget::Warning);
    QCOMPARE(bars.at(2)->messageType(), KMessageWidget::Error);
    QVERIFY(bars.at(1)->text().contains(QStringLiteral("detail")));

    // Closing one bar takes its message away.
    QSignalSpy changedSpy(manager, &MessagesManager::messagesChanged);
    // The message is removed only when the hide animation ends, so the count is polled with
    // QTRY_COMPARE instead of being read at once.
    bars.at(0)->animatedHide();
    QTRY_COMPARE(manager->messages().size(), 2);
    QCOMPARE(manager->messages().at(0).text, QStringLiteral("warning"));

    // clearMessages empties the list and hides the manager at once. The bars themselves go later,
    // so their absence is polled.
    manager->clearMessages();
    QVERIFY(manager->messages().isEmpty());
    QVERIFY(!manager->isVisible());
    QTRY_VERIFY(manager->findChildren<KMessageWidget *>().isEmpty());
}

void KcmFrameworkTest::stateWidget_data()
{
    // Each row gives a state number and whether the authorize button must be visible in that
    // state.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("authButton");

    QTest::newRow("authorisation") << 1 << true;
    QTest::newRow("busy") << 3 << false;
}

void KcmFrameworkTest::stateWidget()
{
    QFETCH(int, state);
    QFETCH(bool, authButton);

    RecordingModule module(QStringLiteral("test_state"));
    module.show();
    QVERIFY(QTest::qWaitForWindowExposed(&module));
    KCMMV::StateWidget *widget = module.stateWidget();
    QVERIFY(!widget->isVisible());

    // waitState stores the state and shows the overlay.
    widget->waitState(state);
    QCOMPARE(int(widget->state()), state);
    QVERIFY(widget->isVisible());
    // It covers the whole page and follows its size.
    QCOMPARE(widget->geometry(), module.rect());
    // The overlay follows a resize only after the event is handled, so the new geometry is polled.
    module.resize(500, 420);
    QTRY_COMPARE(widget->geometry(), module.rect());
    // The widget under the page's centre must be the overlay or one of its children, so the
    // overlay lies above the page's label.
    QCOMPARE(module.childAt(module.rect().center()) == widget || widget->isAncestorOf(module.childAt(module.rect().center())), true);

    // The button is found by object name, so renaming it breaks this lookup.
    auto *button = widget->findChild<QAbstractButton *>(QStringLiteral("authorizeButton"));
    QVERIFY(button);
    QCOMPARE(button->isVisible(), authButton);
    // When visible, one click must emit authRequest exactly once, synchronously.
    QSignalSpy authRequest(widget, &KCMMV::StateWidget::authRequest);
    if (authButton) {
        button->click();
        QCOMPARE(authRequest.count(), 1);
    }

    // resetState returns to NormalState and hides the overlay.
    widget->resetState();
    QCOMPARE(widget->state(), KCMMV::NormalState);
    QVERIFY(!widget->isVisible());
}

void KcmFrameworkTest::switcherInProcess()
{
    // The module is created on the heap so that it can be deleted mid-test. Constructing it is
    // enough for the switcher to return it under its name.
    auto *module = new RecordingModule(QStringLiteral("test_switch_target"));
    module->setDefaultCallState(KCModulesSwitcher::CallState(5));
    QCOMPARE(KCModulesSwitcher::instance()->module(QStringLiteral("test_switch_target")), module);

    // With the module in this process, the call returns true and its effects are already recorded
    // when it returns.
    QVERIFY(KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("test_switch_target"), "selectUser", Q_ARG(QString, QStringLiteral("bob"))));
    // The request first, then the load that makes it take effect.
    QCOMPARE(module->calls, (QStringList{QStringLiteral("selectUser:bob"), QStringLiteral("access")}));

    module->calls.clear();
    QVERIFY(KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("test_switch_target"),
                                                         "selectProfile",
                                                         Q_ARG(QString, QStringLiteral("kiosk")),
                                                         Q_ARG(bool, false)));
    // Only the first entry is checked here.
    QCOMPARE(module->calls.first(), QStringLiteral("selectProfile:kiosk:false"));

    // A slot the module does not have is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    // An unknown slot makes the call return false and log a warning. ignoreMessage expects that
    // warning, so the test fails if the warning is missing.
    QVERIFY(!KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("test_switch_target"), "noSuchSlot"));

    // Deleting the module must remove it from the switcher, which then returns nullptr for the
    // name.
    delete module;
    QCOMPARE(KCModulesSwitcher::instance()->module(QStringLiteral("test_switch_target")), nullptr);
}

void KcmFrameworkTest::switcherOtherProcess()
{
    // A stand-in module shell that records its arguments.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("fake-kcmshell"));
    const QString record = dir.filePath(QStringLiteral("args"));
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a .tmp file and then renames it. The
        // record file therefore appears only when complete, so the QTRY_VERIFY below never reads a
        // half-written file.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(record).toUtf8());
        // The owner-execute bit lets the switcher start the script as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    KCModulesSwitcher *switcher = KCModulesSwitcher::instance();
    const QString previous = switcher->shellProgram();
    // The shell program is switcher-wide state, saved here and set back after use.
    switcher->setShellProgram(script);

    // No module named test_elsewhere exists in this process, so the switcher starts the shell
    // program. The script may finish later, hence the polling.
    QVERIFY(KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("test_elsewhere"), "selectUser", Q_ARG(QString, QStringLiteral("carol"))));
    QTRY_VERIFY(QFile::exists(record));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The shell gets the module name, then --args, then a single string holding the slot name and
    // the typed argument.
    QCOMPARE(args, (QStringList{QStringLiteral("test_elsewhere"), QStringLiteral("--args"), QStringLiteral("kcmmv-call=selectUser kcmmv-arg=QString:carol")}));
    switcher->setShellProgram(previous);

    // The module started by that shell runs the call after the load that
    // its first showing brings.
    RecordingModule module(QStringLiteral("test_elsewhere_module"), QVariantList{args.at(2)});
    module.setDefaultCallState(KCModulesSwitcher::CallState(5));
    module.show();
    // The first showing loads (access), then the call runs, then a further load follows.
    QTRY_COMPARE(module.calls, (QStringList{QStringLiteral("access"), QStringLiteral("selectUser:carol"), QStringLiteral("access")}));
}

QTEST_MAIN(KcmFrameworkTest)

#include "kcmframeworktest.moc"
