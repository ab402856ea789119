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
    // Ends of a job besides KAuth's own error codes, which pass unchanged.
    enum Error {
        // No reply came within the action's timeout: the helper may or may
        // not have done the work.
        ResultUnknownError = 1000,
        // The helper kept answering other callers' calls until the job gave
        // up; this call never ran.
        BusyGaveUpError,
    };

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
