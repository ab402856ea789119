// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/morvelkcmodule.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace KCMMV
{
namespace
{
// Turns a Q_ARG argument into the text that travels on kcmshell5's --args,
// "<type>:<value>"; empty when the type cannot travel.
QString encodeArgument(const QGenericArgument &arg)
{
    // arg.name() is the type name Q_ARG was given. So "int" with 5 gives "int:5", and a QString
    // "ann" gives "QString:ann".
    const QByteArray type(arg.name());
    if (type == "QString") {
        return QStringLiteral("QString:") + *static_cast<const QString *>(arg.data());
    }
    if (type == "bool") {
        return QStringLiteral("bool:") + (*static_cast<const bool *>(arg.data()) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (type == "int") {
        return QStringLiteral("int:") + QString::number(*static_cast<const int *>(arg.data()));
    }
    // Any other type, such as a QStringList, gives an empty string, which the caller treats as
    // unable to travel.
    return QString();
}
}

KCModulesSwitcher::KCModulesSwitcher(QObject *parent)
    : QObject(parent)
    , m_shellProgram(QStringLiteral("kcmshell5"))
{
}

KCModulesSwitcher *KCModulesSwitcher::instance()
{
    // One switcher per process, created on first use without a parent.
    static KCModulesSwitcher *switcher = new KCModulesSwitcher();
    return switcher;
}

MorvelKCModule *KCModulesSwitcher::module(const QString &name) const
{
    // Entries whose module was destroyed read as null and are skipped. The first live module with
    // that component name wins.
    for (const QPointer<MorvelKCModule> &module : m_modules) {
        if (module && module->componentName() == name) {
            return module;
        }
    }
    return nullptr;
}

void KCModulesSwitcher::registerModule(MorvelKCModule *module)
{
    // Destroyed modules are purged first. A null module, or one already listed, is not added.
    m_modules.removeAll(QPointer<MorvelKCModule>());
    if (module && !m_modules.contains(module)) {
        m_modules.append(module);
    }
}

void KCModulesSwitcher::unregisterModule(MorvelKCModule *module)
{
    m_modules.removeAll(module);
    m_modules.removeAll(QPointer<MorvelKCModule>());
}

void KCModulesSwitcher::setShellProgram(const QString &program)
{
    m_shellProgram = program;
}

QString KCModulesSwitcher::shellProgram() const
{
    return m_shellProgram;
}

bool KCModulesSwitcher::startShell(const QString &name, const QStringList &moduleArgs)
{
    // The module name comes first, and all module arguments travel as one value after --args. For
    // example, {"a", "b"} gives the arguments name, --args and "a b".
    QStringList arguments{name};
    if (!moduleArgs.isEmpty()) {
        arguments << QStringLiteral("--args") << moduleArgs.join(QLatin1Char(' '));
    }
    // The program is resolved through PATH. If it cannot be found, nothing is started and false is
    // returned.
    const QString program = QStandardPaths::findExecutable(m_shellProgram);
    if (program.isEmpty()) {
        return false;
    }
    // The shell runs detached, so the result only tells whether it started.
    return QProcess::startDetached(program, arguments);
}

bool KCModulesSwitcher::gotoKCModule(const QString &name)
{
    KCModulesSwitcher *self = instance();
    // A module registered in this process is brought forward instead of a shell being started.
    // moduleActivated is emitted before chooseModule.
    if (MorvelKCModule *module = self->module(name)) {
        Q_EMIT self->moduleActivated(name);
        module->chooseModule();
        return true;
    }
    return self->startShell(name, QStringList());
}

bool KCModulesSwitcher::gotoKCModuleAndCallMethod(const QString &name,
                                                  const char *method,
                                                  QGenericArgument val0,
                                                  QGenericArgument val1,
                                                  QGenericArgument val2,
                                                  QGenericArgument val3,
                                                  QGenericArgument val4,
                                                  QGenericArgument val5,
                                                  QGenericArgument val6,
                                                  QGenericArgument val7,
                                                  QGenericArgument val8,
                                                  QGenericArgument val9)
{
    KCModulesSwitcher *self = instance();
    if (MorvelKCModule *module = self->module(name)) {
        Q_EMIT self->moduleActivated(name);
        // The module's own flags decide what happens, in this order: choose the module, call the
        // method, then load.
        const CallState callState = module->defaultCallState();
        if (callState & CallChoose) {
            module->chooseModule();
        }
        // ok stays true unless the method is called and invokeMethod fails, for example because
        // the module has no such method or the arguments don't match.
        bool ok = true;
        if ((callState & CallMethod) && method) {
            // With a direct connection, the method runs before this call returns.
            ok = QMetaObject::invokeMethod(module, method, Qt::DirectConnection, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
        }
        if (callState & CallLoad) {
            module->load();
        }
        return ok;
    }

    // Another process: hand the call over on the module shell's command line,
    // when its arguments can be written as text.
    QStringList moduleArgs;
    if (method && *method) {
        const QGenericArgument args[] = {val0, val1, val2, val3, val4, val5, val6, val7, val8, val9};
        QStringList encoded;
        bool encodable = true;
        for (const QGenericArgument &arg : args) {
            // The first argument without a type name or value ends the list, as the trailing unset
            // arguments have neither.
            if (!arg.name() || !arg.data()) {
                break;
            }
            const QString text = encodeArgument(arg);
            // The shell splits --args at white space.
            if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s")))) {
                // For example, a QString "Ann Lee" holds a space, so the whole call is dropped.
                encodable = false;
                break;
            }
            encoded << text;
        }
        // If any argument cannot be encoded, the call is left out and the shell opens the module
        // without it. With method "setUser" and one QString "ann", the shell gets
        // "kcmmv-call=setUser kcmmv-arg=QString:ann".
        if (encodable) {
            moduleArgs << QStringLiteral("kcmmv-call=") + QString::fromLatin1(method);
            for (const QString &arg : qAsConst(encoded)) {
                moduleArgs << QStringLiteral("kcmmv-arg=") + arg;
            }
        }
    }
    return self->startShell(name, moduleArgs);
}
}
