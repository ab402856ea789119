// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    One action of the privileged helper as the page sees it: it ends once,
    with the reply that answers this very call, or with an error.
*/

#pragma once

#include <KAuth/Action>
#include <KJob>

#include <QVariantMap>

class HelperJob : public KJob
{
    Q_OBJECT

public:
    explicit HelperJob(const KAuth::Action &action, QObject *parent = nullptr);

    void start() override;

    KAuth::Action action() const;
    // The reply's data; empty unless the job ended without error.
    QVariantMap data() const;

Q_SIGNALS:
    // The authorisation state of the action, as KAuth reports it.
    void statusChanged(KAuth::Action::AuthStatus status);

private:
    KAuth::Action m_action;
    QVariantMap m_data;
};
