// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "helperjobqueue.h"

#include "helperclient.h"
#include "helperjob.h"
#include "kcmframework/statewidget.h"

#include <QScopedValueRollback>
#include <QTimer>

HelperJobQueue::HelperJobQueue(HelperClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

// The way is blocked by a running read, a running save or removal, or a read reply being handed
// out; the action then becomes the only waiting read and replaces any earlier one.
void HelperJobQueue::read(const KAuth::Action &action)
{
    // A job of the access action started while a reply of that action is
    // being handed out would take that reply as its own: such starts wait
    // for the event loop.
    if (!wayIsFree()) {
        m_queuedRead = action;
        m_hasQueuedRead = true;
        // With no job running, only the hand-out of a reply blocks the way, and no job's end will
        // come to start the waiting read, so it is scheduled for the next pass of the event loop.
        if (!m_runningReadJob && !m_changeJob) {
            scheduleQueuedRead();
        }
        return;
    }
    startRead(action);
}

void HelperJobQueue::readOnAuthorizationRequest(KCMMV::StateWidget *stateWidget, const KAuth::Action &action)
{
    // Only the latest action waits for the widget's request, and the connection cuts itself, so
    // one request starts one read.
    QObject::disconnect(m_authRequestConnection);
    m_authRequestConnection = connect(stateWidget, &KCMMV::StateWidget::authRequest, this, [this, action]() {
        QObject::disconnect(m_authRequestConnection);
        read(action);
    });
}

void HelperJobQueue::dropPendingRead()
{
    // The job itself runs on and, through m_runningReadJob, still holds back other reads until it
    // ends; only its reply is swallowed.
    m_readJob = nullptr;
    m_hasQueuedRead = false;
    QObject::disconnect(m_authRequestConnection);
}

HelperJob *HelperJobQueue::write(const KAuth::Action &action)
{
    HelperJob *job = changeJob(action);
    connect(job, &HelperJob::statusChanged, this, [this](KAuth::Action::AuthStatus status) {
        if (status == KAuth::Action::AuthorizedStatus) {
            Q_EMIT writeAuthorized();
        }
    });
    return job;
}

HelperJob *HelperJobQueue::remove(const KAuth::Action &action)
{
    return changeJob(action);
}

bool HelperJobQueue::isReading() const
{
    return m_readJob || m_hasQueuedRead;
}

bool HelperJobQueue::isWriting() const
{
    return m_changeJob;
}

HelperJob *HelperJobQueue::changeJob(const KAuth::Action &action)
{
    HelperJob *job = m_client->execute(action);
    // A newer change job replaces the older one here; the result handler clears m_changeJob only
    // for the job it still names, so an older job's end leaves a newer one in place.
    m_changeJob = job;
    connect(job, &KJob::result, this, [this, job]() {
        if (job == m_changeJob) {
            m_changeJob = nullptr;
        }
        if (m_hasQueuedRead && wayIsFree()) {
            scheduleQueuedRead();
        }
    });
    return job;
}

void HelperJobQueue::startRead(const KAuth::Action &action)
{
    HelperJob *job = m_client->execute(action);
    m_readJob = job;
    m_runningReadJob = job;
    connect(job, &KJob::result, this, &HelperJobQueue::onReadResult);
    connect(job, &HelperJob::statusChanged, this, [this, job](KAuth::Action::AuthStatus status) {
        if (status == KAuth::Action::AuthorizedStatus && job == m_readJob) {
            Q_EMIT readAuthorized();
        }
    });
    job->start();
}

void HelperJobQueue::onReadResult(KJob *job)
{
    if (job == m_runningReadJob) {
        m_runningReadJob = nullptr;
    }
    if (m_hasQueuedRead && !m_runningReadJob && !m_changeJob) {
        scheduleQueuedRead();
    }
    // A reply for a row the administrator has left.
    if (job != m_readJob) {
        return;
    }
    m_readJob = nullptr;
    // While readFinished is emitted, a read asked for by its receivers waits instead of starting,
    // since a new access job would take this very reply; the flag falls back when the emission
    // ends.
    const QScopedValueRollback<bool> handling(m_handlingReadResult, true);
    Q_EMIT readFinished(job);
}

bool HelperJobQueue::wayIsFree() const
{
    return !m_runningReadJob && !m_changeJob && !m_handlingReadResult;
}

void HelperJobQueue::scheduleQueuedRead()
{
    QTimer::singleShot(0, this, [this]() {
        // Checked again because several passes may be pending and a job may have started since;
        // the first pass that finds the way free takes the waiting read, and the rest do nothing.
        if (m_hasQueuedRead && wayIsFree()) {
            m_hasQueuedRead = false;
            startRead(m_queuedRead);
        }
    });
}
