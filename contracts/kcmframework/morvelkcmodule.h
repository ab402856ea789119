// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Base of the desktop's settings modules: a KCModule with a message area at
    the top of the page, a state layer over it, a component name under which
    the module switcher finds it, and the call state that says what a switch
    to this module does.
*/

#pragma once

#include <KCModule>

#include "kcmoduleswitcher.h"
#include "messagesmanager.h"
#include "statewidget.h"

namespace KCMMV
{
class MorvelKCModule : public KCModule
{
    Q_OBJECT

public:
    // args may carry a call queued by the module switcher for a module shell
    // (see KCModulesSwitcher); the call runs after the first load().
    MorvelKCModule(const QString &componentName, QWidget *parent = nullptr, const QVariantList &args = QVariantList());
    ~MorvelKCModule() override;

    QString componentName() const;

    // Owned by the module; they live as long as it does.
    MessagesManager *messagesManager() const;
    StateWidget *stateWidget() const;

    void setDefaultCallState(KCMMV::KCModulesSwitcher::CallState state);
    KCMMV::KCModulesSwitcher::CallState defaultCallState() const;

    // Adds the shell's "Defaults" button (KCModule::Default), which here
    // throws away unsaved edits and reads the data again.
    void setResetButtonVisible(bool visible);
    bool isResetButtonVisible() const;

    // Whether the module can work on this system; true unless overridden.
    virtual bool isValid() const;

public Q_SLOTS:
    // Reset: reads the data again, dropping unsaved edits.
    void defaults() override;
    // The module becomes the one shown, or stops being it.
    virtual void chooseModule();
    virtual void unchooseModule();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeMessageArea();
    void runQueuedCall();

    QString m_componentName;
    MessagesManager *m_messagesManager;
    StateWidget *m_stateWidget;
    KCModulesSwitcher::CallState m_callState = KCModulesSwitcher::CallMethod;
    QString m_queuedMethod;
    QVariantList m_queuedArgs;
    bool m_messageAreaInLayout = false;
};
}
