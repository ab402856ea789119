// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The message area at the top of a settings module: a stack of message
    bars, newest at the bottom, each closable by the user.
*/

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "kcmmvglobal.h"

class QVBoxLayout;

namespace KCMMV
{
class MessagesManager : public QWidget
{
    Q_OBJECT

public:
    enum MessageType {
        Information = 1, // notices
        Warning = 2, // validation, warnings, failures of side services
        Error = 3, // failed actions
    };
    Q_ENUM(MessageType)

    struct Message {
        QString text;
        MessageType type = Information;
        QString detail;
        State state = NormalState;
    };

    explicit MessagesManager(QWidget *parent = nullptr);
    ~MessagesManager() override;

    // The messages shown, oldest first.
    QList<Message> messages() const;

public Q_SLOTS:
    // text and detail may hold rich text; the detail is shown below the text.
    // A type outside 1..3 is shown as a warning.
    void newMessage(const QString &text, KCMMV::MessagesManager::MessageType type, const QString &detail = QString(), KCMMV::State state = NormalState);
    // The same with the plain numbers of MessageType and State.
    void newMessage(const QString &text, int type, const QString &detail = QString(), int state = 0);
    void clearMessages();

Q_SIGNALS:
    void messagesChanged();

private:
    void removeMessageAt(int index);

    QVBoxLayout *m_layout;
    QList<Message> m_messages;
    QList<QWidget *> m_widgets;
};
}
