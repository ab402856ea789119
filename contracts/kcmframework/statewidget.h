// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    A layer over the whole page that shows what the module waits for:
    authorisation (with a button to ask for it) or a running change (a busy
    indicator that blocks the page). Hidden in the normal state.
*/

#pragma once

#include <QWidget>

#include "kcmmvglobal.h"

class QLabel;
class QPushButton;
class QProgressBar;

namespace KCMMV
{
class StateWidget : public QWidget
{
    Q_OBJECT

public:
    // Covers parent and follows its size.
    explicit StateWidget(QWidget *parent);
    ~StateWidget() override;

    KCMMV::State state() const;

public Q_SLOTS:
    void waitState(KCMMV::State state);
    // The same with the plain number of State.
    void waitState(int state);
    // Back to NormalState: the layer hides.
    void resetState();

Q_SIGNALS:
    // The administrator pressed the authorise button.
    void authRequest();
    void stateChanged(KCMMV::State state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KCMMV::State m_state = NormalState;
    QLabel *m_label;
    QPushButton *m_authButton;
    QProgressBar *m_busyBar;
};
}
