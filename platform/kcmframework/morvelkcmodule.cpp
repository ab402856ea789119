// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/morvelkcmodule.h"

#include <QBoxLayout>
#include <QMetaMethod>
#include <QShowEvent>

namespace KCMMV
{
namespace
{
// The switcher passes a call as pieces of these two forms: one "kcmmv-call=" naming the method,
// and any number of "kcmmv-arg=" each holding one typed argument.
const QString callPrefix = QStringLiteral("kcmmv-call=");
const QString argPrefix = QStringLiteral("kcmmv-arg=");
}

MorvelKCModule::MorvelKCModule(const QString &componentName, QWidget *parent, const QVariantList &args)
    : KCModule(parent, args)
    , m_componentName(componentName)
    , m_messagesManager(new MessagesManager(this))
    , m_stateWidget(new StateWidget(this))
{
    // A call handed over by the switcher of another process. The shell gives
    // --args as one string or as its pieces, depending on its version.
    QStringList pieces;
    for (const QVariant &arg : args) {
        // Splitting every argument on spaces gives the same pieces whether the shell passed one
        // string or several; empty pieces from doubled spaces are dropped.
        pieces << arg.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    for (const QString &piece : qAsConst(pieces)) {
        if (piece.startsWith(callPrefix)) {
            // When several call pieces come, the last one wins, while the arguments of all pieces
            // are gathered in their order.
            m_queuedMethod = piece.mid(callPrefix.size());
        } else if (piece.startsWith(argPrefix)) {
            const QString typed = piece.mid(argPrefix.size());
            // The piece is cut at the first colon only, so "kcmmv-arg=str:a:b" gives type "str"
            // and value "a:b". Only "bool" and "int" are converted, and any other type, or none,
            // keeps a string. A bool is true only for exactly "true", and an int that does not
            // parse reads as 0.
            const QString type = typed.section(QLatin1Char(':'), 0, 0);
            const QString value = typed.section(QLatin1Char(':'), 1);
            if (type == QLatin1String("bool")) {
                m_queuedArgs << QVariant(value == QLatin1String("true"));
            } else if (type == QLatin1String("int")) {
                m_queuedArgs << QVariant(value.toInt());
            } else {
                m_queuedArgs << QVariant(value);
            }
        }
    }

    // Registering lets the switcher reach this module; the destructor undoes it.
    KCModulesSwitcher::instance()->registerModule(this);
}

MorvelKCModule::~MorvelKCModule()
{
    KCModulesSwitcher::instance()->unregisterModule(this);
}

QString MorvelKCModule::componentName() const
{
    return m_componentName;
}

MessagesManager *MorvelKCModule::messagesManager() const
{
    return m_messagesManager;
}

StateWidget *MorvelKCModule::stateWidget() const
{
    return m_stateWidget;
}

void MorvelKCModule::setDefaultCallState(KCModulesSwitcher::CallState state)
{
    m_callState = state;
}

KCModulesSwitcher::CallState MorvelKCModule::defaultCallState() const
{
    return m_callState;
}

void MorvelKCModule::setResetButtonVisible(bool visible)
{
    if (visible) {
        // Only the Default flag is added or taken away; the other buttons stay as they are.
        setButtons(buttons() | KCModule::Default);
    } else {
        setButtons(buttons() & ~KCModule::Buttons(KCModule::Default));
    }
}

bool MorvelKCModule::isResetButtonVisible() const
{
    return buttons() & KCModule::Default;
}

bool MorvelKCModule::isValid() const
{
    return true;
}

void MorvelKCModule::defaults()
{
    // Resetting to defaults reloads the stored settings instead of applying any fixed values.
    load();
}

void MorvelKCModule::chooseModule()
{
    if (!isVisible()) {
        show();
    }
    raise();
    activateWindow();
}

void MorvelKCModule::unchooseModule()
{
}

void MorvelKCModule::showEvent(QShowEvent *event)
{
    placeMessageArea();
    KCModule::showEvent(event);
    // Only a show made by the program runs the call, not one from the window system such as
    // restoring a minimized window. runQueuedCall empties m_queuedMethod, so the call runs once.
    if (!m_queuedMethod.isEmpty() && !event->spontaneous()) {
        // The shell loads the module right after showing it; let that load
        // happen first, as the call may expect it.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                runQueuedCall();
            },
            Qt::QueuedConnection);
    }
}

void MorvelKCModule::resizeEvent(QResizeEvent *event)
{
    KCModule::resizeEvent(event);
    // A message area that floats belongs to no layout, so it is sized by hand to the module's
    // width and its own preferred height and kept above the page. The state layer always covers
    // the whole module.
    if (!m_messageAreaInLayout) {
        m_messagesManager->setGeometry(0, 0, width(), m_messagesManager->sizeHint().height());
        m_messagesManager->raise();
    }
    m_stateWidget->setGeometry(rect());
    m_stateWidget->raise();
}

// The page builds its own layout on the module; the message area goes on top
// of it, pushing the page down, when that layout is a box layout. Otherwise
// it floats over the top edge.
void MorvelKCModule::placeMessageArea()
{
    if (m_messageAreaInLayout) {
        return;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        if (box->direction() == QBoxLayout::TopToBottom) {
            // Index 0 puts the messages above everything the page added to its layout.
            box->insertWidget(0, m_messagesManager);
            m_messageAreaInLayout = true;
            return;
        }
    }
    m_messagesManager->setGeometry(0, 0, width(), m_messagesManager->sizeHint().height());
    m_messagesManager->raise();
}

void MorvelKCModule::runQueuedCall()
{
    // The call is copied and cleared first, so a show or load it causes cannot run it a second
    // time.
    const QByteArray method = m_queuedMethod.toLatin1();
    const QVariantList args = m_queuedArgs;
    m_queuedMethod.clear();
    m_queuedArgs.clear();

    QGenericArgument generic[10];
    // QMetaObject::invokeMethod takes at most ten arguments, so any further ones are dropped and
    // the unused slots stay empty. Each slot points into the local copy args, which stays alive
    // for the call.
    for (int i = 0; i < args.size() && i < 10; ++i) {
        generic[i] = QGenericArgument(args.at(i).typeName(), args.at(i).constData());
    }
    // m_callState decides whether the method is invoked, whether load() follows it, both or
    // neither.
    if (m_callState & KCModulesSwitcher::CallMethod) {
        QMetaObject::invokeMethod(this,
                                  method.constData(),
                                  Qt::DirectConnection,
                                  generic[0],
                                  generic[1],
                                  generic[2],
                                  generic[3],
                                  generic[4],
                                  generic[5],
                                  generic[6],
                                  generic[7],
                                  generic[8],
                                  generic[9]);
    }
    if (m_callState & KCModulesSwitcher::CallLoad) {
        load();
    }
}
}
