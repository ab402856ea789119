// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "helperjob.h"

#include "actionkeys.h"
#include "replyseal.h"

#include <KAuth/ExecuteJob>
#include <KLocalizedString>

#include <QDBusConnection>
#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>

namespace
{
// KAuth's bus interface and its broadcast that carries an action's reply.
const QString frameworkInterface = QStringLiteral("org.kde.kf5auth");
constexpr int actionPerformedSignal = 1;

// The pause before the next attempt: short, growing a little with each
// attempt and random, so that callers turned away together do not come back
// together.
QString busyText()
{
    return i18n("The account helper was busy with other requests for too long; this request was not carried out. Please try again.");
}

int backOffMs(int attempts)
{
    const int ceiling = std::min(100 + 100 * attempts, 1000);
    return QRandomGenerator::global()->bounded(50, ceiling + 1);
}
}

HelperJob::HelperJob(const KAuth::Action &action, QObject *parent)
    : KJob(parent)
    , m_action(action)
{
    m_replyTimer.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, [this]() {
        finishWithError(ResultUnknownError,
                        i18n("The account helper did not answer in time. The result is unknown: the request may or may not have been carried out."));
    });
    connect(&m_retryTimer, &QTimer::timeout, this, &HelperJob::sendAttempt);
}

HelperJob::~HelperJob()
{
    forgetKeys();
}

void HelperJob::start()
{
    m_deadlineMs = QDateTime::currentMSecsSinceEpoch() + busyGiveUpMs;
    m_requestId = ReplySeal::newIdentifier();
    // Listen before the first call goes out, so that no reply is missed.
    QDBusConnection::systemBus().connect(m_action.helperId(),
                                         QStringLiteral("/"),
                                         frameworkInterface,
                                         QStringLiteral("remoteSignal"),
                                         this,
                                         SLOT(helperReplied(int, QString, QByteArray)));
    sendAttempt();
}

void HelperJob::sendAttempt()
{
    if (m_finished) {
        return;
    }
    Attempt attempt{ReplySeal::newIdentifier(), ReplySeal::newKey()};
    QVariantMap arguments = m_action.arguments();
    // A copy of its own: the call may still be on its way when this job ends
    // and wipes its keys, and it must not carry a wiped key then.
    arguments.insert(ReplyKey::key, QByteArray(attempt.key.constData(), attempt.key.size()));
    arguments.insert(ReplyKey::keyId, attempt.keyId);
    arguments.insert(ReplyKey::requestId, m_requestId);
    arguments.insert(ReplyKey::deadline, m_deadlineMs);
    m_attempts.push_back(attempt);

    KAuth::Action call = m_action;
    call.setArguments(arguments);
    // The bus gives up on a call a little after the job's own limit, so the
    // job says "unknown" rather than KAuth "could not contact the helper".
    const int limit = m_action.timeout();
    const bool limited = limit > 0 && limit < std::numeric_limits<int>::max() - 5000;
    if (limited) {
        call.setTimeout(limit + 5000);
    }
    KAuth::ExecuteJob *executeJob = call.execute();
    m_currentExecuteJob = executeJob;
    connect(executeJob, &KAuth::ExecuteJob::statusChanged, this, &HelperJob::statusChanged);
    connect(executeJob, &KJob::result, this, &HelperJob::attemptEnded);
    if (limited) {
        m_replyTimer.start(limit);
    }
    executeJob->start();
}

void HelperJob::attemptEnded(KJob *executeJob)
{
    if (m_finished || executeJob != m_currentExecuteJob) {
        return;
    }
    m_currentExecuteJob = nullptr;
    // Replies from the helper arrive through helperReplied(); here only what
    // KAuth reports of its own: the call could not be delivered.
    switch (executeJob->error()) {
    case KAuth::ActionReply::DBusError:
        // The bus lost the call: it may have run, wholly or in part, before
        // the helper went away or the bus gave up on it.
        finishWithError(ResultUnknownError,
                        i18n("The connection to the account helper failed (%1). The result is unknown: the request may or may not have been carried out.",
                             executeJob->errorText()));
        break;
    case KAuth::ActionReply::BackendError:
    case KAuth::ActionReply::InvalidActionError:
        finishWithError(executeJob->error(), executeJob->errorText());
        break;
    case KAuth::ActionReply::HelperBusyError:
        notThisJobsReply();
        break;
    default:
        break;
    }
}

void HelperJob::helperReplied(int type, const QString &actionName, const QByteArray &blob)
{
    Q_UNUSED(actionName)
    if (m_finished || type != actionPerformedSignal) {
        return;
    }
    const KAuth::ActionReply reply = KAuth::ActionReply::deserialize(blob);
    const QVariantMap data = reply.data();
    const QByteArray keyId = data.value(ReplyKey::keyId).toByteArray();
    const auto attempt = std::find_if(m_attempts.cbegin(), m_attempts.cend(), [&keyId](const Attempt &a) {
        return !keyId.isEmpty() && a.keyId == keyId;
    });
    KAuth::ActionReply opened;
    if (attempt != m_attempts.cend() && ReplySeal::openReply(data.value(ReplyKey::sealed).toByteArray(), attempt->key, opened)) {
        if (opened.type() == KAuth::ActionReply::HelperErrorType && opened.error() == ReplyKey::alreadyAnsweredError) {
            // The attempt that ran has answered, or is about to.
            return;
        }
        if (opened.type() == KAuth::ActionReply::HelperErrorType && opened.error() == ReplyKey::tooLateError) {
            finishWithError(BusyGaveUpError, busyText());
            return;
        }
        finishWithReply(opened);
        return;
    }
    if (reply.type() == KAuth::ActionReply::KAuthErrorType && reply.errorCode() == KAuth::ActionReply::AuthorizationDeniedError && deniedToThisCaller()) {
        finishWithReply(reply);
        return;
    }
    notThisJobsReply();
}

bool HelperJob::deniedToThisCaller() const
{
    // A refusal goes out plain and names nobody. It cannot be this job's
    // when this caller is authorised without asking.
    return m_action.status() != KAuth::Action::AuthorizedStatus;
}

void HelperJob::notThisJobsReply()
{
    if (m_retryTimer.isActive()) {
        return;
    }
    // Past the deadline the helper runs no attempt of this request, so the
    // only answer still possible is one of an attempt running right now,
    // which would have come before this reply.
    if (QDateTime::currentMSecsSinceEpoch() >= m_deadlineMs) {
        finishWithError(BusyGaveUpError, busyText());
        return;
    }
    m_retryTimer.start(backOffMs(int(m_attempts.size())));
}

void HelperJob::finishWithReply(const KAuth::ActionReply &reply)
{
    if (reply.failed()) {
        finishWithError(reply.errorCode(), reply.errorDescription());
        return;
    }
    m_data = reply.data();
    m_finished = true;
    m_replyTimer.stop();
    m_retryTimer.stop();
    forgetKeys();
    emitResult();
}

void HelperJob::finishWithError(int code, const QString &text)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_replyTimer.stop();
    m_retryTimer.stop();
    forgetKeys();
    setError(code);
    setErrorText(text);
    emitResult();
}

void HelperJob::forgetKeys()
{
    for (Attempt &attempt : m_attempts) {
        ReplySeal::wipe(attempt.key);
    }
    m_attempts.clear();
}

KAuth::Action HelperJob::action() const
{
    return m_action;
}

QVariantMap HelperJob::data() const
{
    return m_data;
}
