// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The page's helper jobs in flight: the read of the account shown, a read
    waiting for its turn or for the administrator's authorisation, and a save
    or removal.

    Reads run one at a time, and none starts while a save or removal runs:
    it would answer with the account as it was before the change. The latest
    read asked for meanwhile waits and starts once the way is free. Only the
    reply of the latest read is handed on; replies of reads the page has
    dropped are swallowed.
*/

#pragma once

#include <KAuth/Action>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class HelperClient;
class HelperJob;
class KJob;

namespace KCMMV
{
class StateWidget;
}

class HelperJobQueue : public QObject
{
    Q_OBJECT

public:
    explicit HelperJobQueue(HelperClient *client, QObject *parent = nullptr);

    // Starts the read now or as soon as the way is free; it replaces any read
    // still waiting.
    void read(const KAuth::Action &action);
    // The read starts once the administrator asks for authorisation on the
    // state widget.
    void readOnAuthorizationRequest(KCMMV::StateWidget *stateWidget, const KAuth::Action &action);
    // Forgets the read of the account left: its reply, its waiting start and
    // its wait for authorisation.
    void dropPendingRead();

    // A save (change or add) or a removal. The caller connects to the job and
    // starts it (start() or exec()); until it ends no read starts.
    HelperJob *write(const KAuth::Action &action);
    HelperJob *remove(const KAuth::Action &action);

    bool isReading() const;
    bool isWriting() const;

Q_SIGNALS:
    // The latest read ended; job is valid during the emission only.
    void readFinished(KJob *job);
    // The latest read, or a save, was authorised.
    void readAuthorized();
    void writeAuthorized();

private:
    void startRead(const KAuth::Action &action);
    void onReadResult(KJob *job);
    HelperJob *changeJob(const KAuth::Action &action);
    void scheduleQueuedRead();
    bool wayIsFree() const;

    HelperClient *m_client;
    // The read whose reply belongs to the account shown.
    QPointer<KJob> m_readJob;
    // The access job in flight. KAuth hands the first reply of an action to
    // every job of that action that is waiting, so reads run one at a time.
    QPointer<KJob> m_runningReadJob;
    // The save or removal in flight.
    QPointer<KJob> m_changeJob;
    KAuth::Action m_queuedRead;
    bool m_hasQueuedRead = false;
    bool m_handlingReadResult = false;
    QMetaObject::Connection m_authRequestConnection;
};
