// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Moves between settings modules. A module that lives in this process (every
    MorvelKCModule registers itself under its component name) is called
    directly; any other one is opened in the desktop's module shell
    (kcmshell5).
*/

#pragma once

#include <QGenericArgument>
#include <QObject>
#include <QPointer>
#include <QString>

namespace KCMMV
{
class MorvelKCModule;

class KCModulesSwitcher : public QObject
{
    Q_OBJECT

public:
    // What happens to a module that is switched to with a method call, as a
    // set of flags; each module chooses with setDefaultCallState().
    enum CallState {
        CallNothing = 0,
        CallMethod = 0x1, // invoke the requested slot
        CallChoose = 0x2, // chooseModule() before the slot
        CallLoad = 0x4, // load() after the slot, so that the slot's request takes effect
        CallMethodAndLoad = CallMethod | CallLoad, // 5
    };
    Q_ENUM(CallState)

    static KCModulesSwitcher *instance();

    // Opens the module called name. False when it is neither in this process
    // nor could the module shell be started.
    static bool gotoKCModule(const QString &name);

    // Opens the module and invokes its public slot method with the given
    // arguments (made with Q_ARG). In this process the slot is invoked
    // directly, honouring the module's call state. A module in the module
    // shell receives the call only when every argument is a QString, bool or
    // int; the arguments travel on kcmshell5's --args.
    static bool gotoKCModuleAndCallMethod(const QString &name,
                                          const char *method,
                                          QGenericArgument val0 = QGenericArgument(nullptr),
                                          QGenericArgument val1 = QGenericArgument(),
                                          QGenericArgument val2 = QGenericArgument(),
                                          QGenericArgument val3 = QGenericArgument(),
                                          QGenericArgument val4 = QGenericArgument(),
                                          QGenericArgument val5 = QGenericArgument(),
                                          QGenericArgument val6 = QGenericArgument(),
                                          QGenericArgument val7 = QGenericArgument(),
                                          QGenericArgument val8 = QGenericArgument(),
                                          QGenericArgument val9 = QGenericArgument());

    // The live module with that component name in this process, or null.
    MorvelKCModule *module(const QString &name) const;
    void registerModule(MorvelKCModule *module);
    void unregisterModule(MorvelKCModule *module);

    // The program used for modules of other processes; "kcmshell5" by default.
    void setShellProgram(const QString &program);
    QString shellProgram() const;

Q_SIGNALS:
    // A module of this process was asked for; a host that shows several
    // modules brings it to the front.
    void moduleActivated(const QString &name);

private:
    explicit KCModulesSwitcher(QObject *parent = nullptr);
    bool startShell(const QString &name, const QStringList &moduleArgs);

    QList<QPointer<MorvelKCModule>> m_modules;
    QString m_shellProgram;
};
}
