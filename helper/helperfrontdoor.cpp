// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "helperfrontdoor.h"

#include "actionkeys.h"
#include "auditlog.h"
#include "calleridentity.h"
#include "replyseal.h"
#include "toolrunner.h"
#include "usershelper.h"

#include <KLocalizedString>

#include <QDBusConnection>
#include <QDateTime>
#include <QDynamicPropertyChangeEvent>

namespace
{
// How many answered requests are remembered.
constexpr int answeredRequestMemory = 512;
// The framework's broadcast that carries the reply of an action.
constexpr int actionPerformedSignal = 1;

QString outcomeOf(const KAuth::ActionReply &reply)
{
    if (reply.succeeded()) {
        return QStringLiteral("success");
    }
    return QStringLiteral("failure: ") + reply.errorDescription();
}

KAuth::ActionReply unrunReply(int code, const QString &text)
{
    KAuth::ActionReply reply = KAuth::ActionReply::HelperErrorReply(code);
    reply.setErrorDescription(text);
    return reply;
}
}

HelperFrontDoor::HelperFrontDoor(UsersHelper *helper, QObject *parent)
    : QObject(parent)
    , m_helper(helper)
{
    ToolRunner::recordCommandLines(true);
}

KAuth::ActionReply HelperFrontDoor::access(const QVariantMap &args)
{
    return answer(QStringLiteral("access"), &UsersHelper::access, args);
}

KAuth::ActionReply HelperFrontDoor::change(const QVariantMap &args)
{
    return answer(QStringLiteral("change"), &UsersHelper::change, args);
}

KAuth::ActionReply HelperFrontDoor::add(const QVariantMap &args)
{
    return answer(QStringLiteral("add"), &UsersHelper::add, args);
}

KAuth::ActionReply HelperFrontDoor::remove(const QVariantMap &args)
{
    return answer(QStringLiteral("remove"), &UsersHelper::remove, args);
}

KAuth::ActionReply HelperFrontDoor::answer(const QString &verb, Action action, const QVariantMap &args)
{
    // The key leaves the argument map before anything else sees it.
    QVariantMap actionArgs = args;
    QByteArray key = actionArgs.take(ReplyKey::key).toByteArray();
    const QByteArray keyId = actionArgs.take(ReplyKey::keyId).toByteArray();
    const QByteArray requestId = actionArgs.take(ReplyKey::requestId).toByteArray();
    const QVariant deadline = actionArgs.take(ReplyKey::deadline);

    AuditLog::Record record;
    record.action = verb;
    record.account = args.value(ActionKey::user).toString();
    record.callerUid = CallerIdentity::uid();
    ToolRunner::takeCommandLines();

    KAuth::ActionReply reply;
    if (!args.contains(ReplyKey::key)) {
        // An older caller or the command line: the plain reply of old.
        reply = (m_helper->*action)(actionArgs);
        record.commandLines = ToolRunner::takeCommandLines();
        record.outcome = outcomeOf(reply);
        AuditLog::write(record);
        return reply;
    }

    if (key.size() != ReplySeal::keyBytes() || keyId.isEmpty()) {
        ReplySeal::wipe(key);
        record.outcome = QStringLiteral("refused: no usable reply key");
        AuditLog::write(record);
        // Nothing of the account is in it, so it may go out plain.
        KAuth::ActionReply refusal = KAuth::ActionReply::HelperErrorReply();
        refusal.setErrorDescription(i18n("The request carried no usable reply key."));
        return refusal;
    }

    if (!requestId.isEmpty() && m_answeredRequests.contains(requestId)) {
        record.outcome = QStringLiteral("refused: a repeated attempt of a request that already ran");
        reply = unrunReply(ReplyKey::alreadyAnsweredError, i18n("This request has already been carried out."));
    } else if (deadline.isValid() && QDateTime::currentMSecsSinceEpoch() > deadline.toLongLong()) {
        record.outcome = QStringLiteral("refused: the caller had given up on it");
        reply = unrunReply(ReplyKey::tooLateError, i18n("The request came too late and was not carried out."));
    } else {
        if (!requestId.isEmpty()) {
            m_answeredRequests.append(requestId);
            while (m_answeredRequests.size() > answeredRequestMemory) {
                m_answeredRequests.removeFirst();
            }
        }
        reply = (m_helper->*action)(actionArgs);
        record.commandLines = ToolRunner::takeCommandLines();
        record.outcome = outcomeOf(reply);
    }
    AuditLog::write(record);

    KAuth::ActionReply sealed = KAuth::ActionReply::SuccessReply();
    sealed.setData({{ReplyKey::keyId, keyId}, {ReplyKey::sealed, ReplySeal::sealReply(reply, key)}});
    // The key's bytes are shared with the framework's copy of the arguments:
    // wiping them here wipes that copy too.
    ReplySeal::wipe(key);
    return sealed;
}

bool HelperFrontDoor::event(QEvent *event)
{
    // The framework gives its helper object a shutdown timer right after it
    // registered on the bus: the first moment its bus object can be found.
    if (event->type() == QEvent::DynamicPropertyChange && !m_watchingFramework) {
        watchFramework();
    }
    return QObject::event(event);
}

void HelperFrontDoor::watchFramework()
{
    QObject *framework = QDBusConnection::systemBus().objectRegisteredAt(QStringLiteral("/"));
    if (framework) {
        m_watchingFramework =
            connect(framework, SIGNAL(remoteSignal(int, QString, QByteArray)), this, SLOT(frameworkSignal(int, QString, QByteArray)), Qt::DirectConnection);
    }
}

void HelperFrontDoor::frameworkSignal(int type, const QString &action, const QByteArray &blob)
{
    if (type != actionPerformedSignal) {
        return;
    }
    const KAuth::ActionReply reply = KAuth::ActionReply::deserialize(blob);
    // Only a refusal of the framework's own: every call that reached an
    // action has its record already.
    if (reply.type() != KAuth::ActionReply::KAuthErrorType) {
        return;
    }
    AuditLog::Record record;
    record.action = action.section(QLatin1Char('.'), -1);
    // The framework refuses before the arguments are read: the account asked
    // for is not known here.
    record.callerUid = CallerIdentity::uid();
    record.outcome = reply.errorCode() == KAuth::ActionReply::AuthorizationDeniedError ? QStringLiteral("refused: not authorised")
                                                                                       : QStringLiteral("refused: ") + reply.errorDescription();
    AuditLog::write(record);
}
