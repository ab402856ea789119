// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "helperjob.h"

#include <KAuth/ExecuteJob>

HelperJob::HelperJob(const KAuth::Action &action, QObject *parent)
    : KJob(parent)
    , m_action(action)
{
}

void HelperJob::start()
{
    KAuth::ExecuteJob *job = m_action.execute();
    connect(job, &KAuth::ExecuteJob::statusChanged, this, &HelperJob::statusChanged);
    connect(job, &KJob::result, this, [this, job]() {
        if (job->error() != 0) {
            setError(job->error());
            setErrorText(job->errorString());
        } else {
            m_data = job->data();
        }
        emitResult();
    });
    job->start();
}

KAuth::Action HelperJob::action() const
{
    return m_action;
}

QVariantMap HelperJob::data() const
{
    return m_data;
}
