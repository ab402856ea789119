// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    One action of the privileged helper as the page sees it: it ends once,
    with the reply that answers this very call, or with an error.

    KAuth broadcasts every reply to the whole system bus under the action's
    name, and a helper busy with one call turns the others away without
    telling them. So each attempt of the job sends a fresh secret key; the
    helper seals its reply with it, and only a reply that opens with a key of
    this job is its answer. Any other reply means the helper served someone
    else: the job tries again after a short random pause, with a new key, and
    gives up after a bounded time. A late reply of an earlier attempt still
    counts, and the helper runs at most one attempt of a request.
*/

#pragma once

#include <KAuth/Action>
#include <KAuth/ActionReply>
#include <KJob>

#include <QByteArray>
#include <QTimer>
#include <QVariantMap>

#include <vector>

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
    ~HelperJob() override;

    void start() override;

    KAuth::Action action() const;
    // The reply's data; empty unless the job ended without error.
    QVariantMap data() const;

    // How long a job keeps trying while the helper serves other callers.
    static constexpr int busyGiveUpMs = 60 * 1000;

Q_SIGNALS:
    // The authorisation state of the action, as KAuth reports it.
    void statusChanged(KAuth::Action::AuthStatus status);

private Q_SLOTS:
    // Every reply the helper broadcasts, whoever it answers.
    void helperReplied(int type, const QString &actionName, const QByteArray &blob);

private:
    struct Attempt {
        QByteArray keyId;
        QByteArray key;
    };

    void sendAttempt();
    void attemptEnded(KJob *executeJob);
    void notThisJobsReply();
    bool deniedToThisCaller() const;
    void finishWithReply(const KAuth::ActionReply &reply);
    void finishWithError(int code, const QString &text);
    void forgetKeys();

    KAuth::Action m_action;
    QVariantMap m_data;
    std::vector<Attempt> m_attempts;
    QByteArray m_requestId;
    qint64 m_deadlineMs = 0;
    KJob *m_currentExecuteJob = nullptr;
    QTimer m_replyTimer;
    QTimer m_retryTimer;
    bool m_finished = false;
};
