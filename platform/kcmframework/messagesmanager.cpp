// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/messagesmanager.h"

#include <KMessageWidget>

#include <QAction>
#include <QVBoxLayout>

namespace KCMMV
{
// The manager starts hidden and with no margins, so it takes no space on the page until newMessage
// adds a widget.
MessagesManager::MessagesManager(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("messagesManager"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

MessagesManager::~MessagesManager() = default;

QList<MessagesManager::Message> MessagesManager::messages() const
{
    return m_messages;
}

void MessagesManager::newMessage(const QString &text, MessageType type, const QString &detail, State state)
{
    // A value outside the three known types, such as 7 passed through the int overload, is shown
    // as a warning and also stored as Warning in the list.
    if (type != Information && type != Warning && type != Error) {
        type = Warning;
    }

    auto *widget = new KMessageWidget(this);
    switch (type) {
    case Information:
        widget->setMessageType(KMessageWidget::Information);
        break;
    case Warning:
        widget->setMessageType(KMessageWidget::Warning);
        break;
    case Error:
        widget->setMessageType(KMessageWidget::Error);
        break;
    }
    widget->setWordWrap(true);
    widget->setCloseButtonVisible(true);
    // With a detail the text becomes two lines, the detail in small print: "Saved" and "3 files"
    // give "Saved<br><small>3 files</small>". The stored Message keeps text and detail apart.
    widget->setText(detail.isEmpty() ? text : QStringLiteral("%1<br><small>%2</small>").arg(text, detail));
    // The widget animates itself away and then only hides; drop it from the
    // list once it is gone so that messages() tells what the user sees.
    connect(widget, &KMessageWidget::hideAnimationFinished, this, [this, widget]() {
        const int index = m_widgets.indexOf(widget);
        if (index >= 0) {
            removeMessageAt(index);
        }
    });

    m_layout->addWidget(widget);
    // m_widgets and m_messages grow together, so one index names the same message in both lists;
    // removeMessageAt and the hide handler rely on this.
    m_widgets.append(widget);
    m_messages.append(Message{text, type, detail, state});
    show();
    widget->show();
    Q_EMIT messagesChanged();
}

void MessagesManager::newMessage(const QString &text, int type, const QString &detail, int state)
{
    newMessage(text, static_cast<MessageType>(type), detail, static_cast<State>(state));
}

void MessagesManager::clearMessages()
{
    if (m_messages.isEmpty()) {
        return;
    }
    // The widgets are deleted at once instead of being animated away. Deleting a sender drops its
    // connections, so no hide handler later looks for them in the emptied lists.
    qDeleteAll(m_widgets);
    m_widgets.clear();
    m_messages.clear();
    hide();
    Q_EMIT messagesChanged();
}

void MessagesManager::removeMessageAt(int index)
{
    // deleteLater is needed because this runs from the widget's own hideAnimationFinished signal,
    // and deleting the sender right away would destroy it while its signal is still being
    // delivered.
    m_widgets.takeAt(index)->deleteLater();
    m_messages.removeAt(index);
    if (m_messages.isEmpty()) {
        hide();
    }
    Q_EMIT messagesChanged();
}
}
