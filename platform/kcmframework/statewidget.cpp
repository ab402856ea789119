// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/statewidget.h"

#include <KLocalizedString>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace KCMMV
{
// The layer covers its parent and follows the parent's size through the event filter. It stays
// hidden until waitState shows it.
StateWidget::StateWidget(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_authButton(new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-password")), i18n("Authorize"), this))
    , m_busyBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("stateWidget"));
    // Only paintEvent draws the background, as a translucent shade. An automatic fill would paint
    // the opaque window colour instead.
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);

    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_authButton->setObjectName(QStringLiteral("authorizeButton"));
    // A range of 0 to 0 turns the bar into an endless busy indicator.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setMaximumWidth(240);

    auto *layout = new QVBoxLayout(this);
    // The two stretches keep the label, button and bar centred vertically.
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addWidget(m_authButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_busyBar, 0, Qt::AlignHCenter);
    layout->addStretch();

    // A click is only passed on as authRequest; the layer does not authorize anything itself.
    connect(m_authButton, &QPushButton::clicked, this, &StateWidget::authRequest);

    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    hide();
}

StateWidget::~StateWidget() = default;

State StateWidget::state() const
{
    return m_state;
}

void StateWidget::waitState(State state)
{
    // Waiting for NormalState works like resetState: the layer hides.
    if (state == NormalState) {
        resetState();
        return;
    }
    m_state = state;
    switch (state) {
    case AuthorizationState:
        m_label->setText(i18n("Authorization is required to read or change these settings."));
        break;
    case LoadingState:
        m_label->setText(i18n("Loading…"));
        break;
    // Any state other than authorization and loading shows the applying text with the busy bar.
    default:
        m_label->setText(i18n("Applying changes…"));
        break;
    }
    m_authButton->setVisible(state == AuthorizationState);
    m_busyBar->setVisible(state != AuthorizationState);
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    show();
    raise();
    // Focus goes to the Authorize button so it can be pressed from the keyboard at once.
    if (state == AuthorizationState) {
        m_authButton->setFocus();
    } else {
        setFocus();
    }
    Q_EMIT stateChanged(m_state);
}

void StateWidget::waitState(int state)
{
    waitState(static_cast<State>(state));
}

void StateWidget::resetState()
{
    // stateChanged is emitted only on a real change, so resetting while already normal is silent.
    // waitState, by contrast, emits even when the state repeats.
    const bool changed = m_state != NormalState;
    m_state = NormalState;
    hide();
    if (changed) {
        Q_EMIT stateChanged(m_state);
    }
}

bool StateWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The filter only watches; passing the event on lets the parent handle its resize as usual.
    return QWidget::eventFilter(watched, event);
}

void StateWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // Dim the page under the layer; the layer itself takes every mouse and key
    // event, so nothing below can be used while it shows.
    QPainter painter(this);
    QColor shade = palette().color(QPalette::Window);
    shade.setAlpha(210);
    painter.fillRect(rect(), shade);
}
}
