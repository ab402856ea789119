// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The helper's front door in process: a caller with a key gets its whole
    reply sealed, a caller without one the plain reply; a repeated or late
    attempt is answered without running; every call leaves one audit record
    that never holds the key. An account that does not exist keeps the
    actions away from this machine's accounts.
*/

#include "actionkeys.h"
#include "auditlog.h"
#include "calleridentity.h"
#include "helperfrontdoor.h"
#include "replyseal.h"
#include "usershelper.h"

#include <QDateTime>
#include <QTest>

namespace
{
// Runs HelperFrontDoor in process over a real UsersHelper and compares its replies with what the
// helper returns when called directly. Audit records go to a function sink that appends them to a
// list; init installs the sink, fixes the caller uid for direct calls at 4242 and clears the list,
// so each test sees only its own records. Every call names an account that does not exist, so the
// action fails (its record shows a getpwnum failure) and touches no account of this machine. The
// tests cover a keyless caller, a keyed caller whose reply is sealed and whose key is wiped,
// repeated or late attempts, and a key too short to use.
QStringList records;

void keepRecord(const QString &line)
{
    // Appends in arrival order, so records.first() is the earliest record of the current test.
    records.append(line);
}

const QString missingAccount = QStringLiteral("no-such-account-zz");
}

class FrontDoorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void keylessCallerGetsPlainReply();
    void keyedCallerGetsSealedReply();
    void attemptsAnsweredWithoutRunning_data();
    void attemptsAnsweredWithoutRunning();
    void unusableKeyRefused();

private:
    // Built fresh for each use, so the door and the direct helper call get identical maps and
    // their error descriptions can be compared.
    QVariantMap accessArguments() const
    {
        return {{ActionKey::user, missingAccount}, {ActionKey::userIconPath, QString()}, {ActionKey::lcmessages, QStringLiteral("C")}};
    }
    // One helper for all tests; each test builds its own door around it.
    UsersHelper m_helper;
};

void FrontDoorTest::init()
{
    // Installed before every test rather than once, together with the fixed caller uid the records
    // are checked against.
    AuditLog::setSinkForTests(&keepRecord);
    CallerIdentity::setUidForDirectCalls(4242);
    records.clear();
}

void FrontDoorTest::cleanupTestCase()
{
    // Passing nullptr takes the test sink out again after the last test.
    AuditLog::setSinkForTests(nullptr);
}

void FrontDoorTest::keylessCallerGetsPlainReply()
{
    HelperFrontDoor door(&m_helper);
    const KAuth::ActionReply reply = door.access(accessArguments());
    const KAuth::ActionReply direct = m_helper.access(accessArguments());
    QVERIFY(reply.failed());
    // The door passes the action's failure through unchanged when the caller gave no key.
    QCOMPARE(reply.errorDescription(), direct.errorDescription());
    QVERIFY(!reply.data().contains(ReplyKey::sealed));

    QCOMPARE(records.size(), 1);
    // The record starts with the action, the quoted account and the uid set in init.
    QVERIFY2(records.first().startsWith(QStringLiteral("action=access account=\"no-such-account-zz\" caller-uid=4242 ")), qPrintable(records.first()));
    QVERIFY2(records.first().contains(QStringLiteral("outcome=\"failure: getpwnum() == 0")), qPrintable(records.first()));
}

void FrontDoorTest::keyedCallerGetsSealedReply()
{
    HelperFrontDoor door(&m_helper);
    const QByteArray key = ReplySeal::newKey();
    // The hex form is kept to check afterwards that the audit record never contains the key.
    const QByteArray keyText = key.toHex();
    QVariantMap args = accessArguments();
    // QByteArray(pointer, size) makes a deep copy, so the wipe checked below acts on the map's
    // bytes while key stays intact for opening the reply.
    args.insert(ReplyKey::key, QByteArray(key.constData(), key.size()));
    args.insert(ReplyKey::keyId, QByteArray("id-1"));
    args.insert(ReplyKey::requestId, QByteArray("request-1"));

    const KAuth::ActionReply outer = door.access(args);
    // What goes on the bus: a success that carries only the identifier and
    // the sealed bytes, whatever the action's outcome.
    QVERIFY(outer.succeeded());
    // QVariantMap keys come back sorted, so this pins down that exactly these two entries, and
    // nothing from the failed action, are present.
    QCOMPARE(outer.data().keys(), (QStringList{ReplyKey::keyId, ReplyKey::sealed}));
    QCOMPARE(outer.data().value(ReplyKey::keyId).toByteArray(), QByteArray("id-1"));
    // The failure text contains getpwnum; its absence from the serialized reply shows the outcome
    // travels only inside the sealed bytes.
    QVERIFY(!outer.serialized().contains("getpwnum"));

    KAuth::ActionReply inner;
    // A different fresh key must not open the reply.
    QVERIFY(!ReplySeal::openReply(outer.data().value(ReplyKey::sealed).toByteArray(), ReplySeal::newKey(), inner));
    QVERIFY(ReplySeal::openReply(outer.data().value(ReplyKey::sealed).toByteArray(), key, inner));
    QVERIFY(inner.failed());
    QCOMPARE(inner.errorDescription(), m_helper.access(accessArguments()).errorDescription());

    // The caller's copy of the key is wiped once the reply is sealed.
    QCOMPARE(args.value(ReplyKey::key).toByteArray(), QByteArray(ReplySeal::keyBytes(), '\0'));
    QCOMPARE(records.size(), 1);
    // Case-insensitive so the key is caught in either hex case.
    QVERIFY(!records.first().contains(QString::fromLatin1(keyText), Qt::CaseInsensitive));
}

void FrontDoorTest::attemptsAnsweredWithoutRunning_data()
{
    QTest::addColumn<bool>("repeatRequest");
    QTest::addColumn<qint64>("deadlineOffsetMs");
    QTest::addColumn<int>("expectedCode");

    // The first row replays request-a with a deadline a minute ahead; the second sends a deadline
    // already 1 ms past.
    QTest::newRow("repeated attempt of a request that ran") << true << qint64(60000) << ReplyKey::alreadyAnsweredError;
    QTest::newRow("attempt after the caller's deadline") << false << qint64(-1) << ReplyKey::tooLateError;
}

void FrontDoorTest::attemptsAnsweredWithoutRunning()
{
    QFETCH(bool, repeatRequest);
    QFETCH(qint64, deadlineOffsetMs);
    QFETCH(int, expectedCode);

    HelperFrontDoor door(&m_helper);
    // Each attempt gets a new key identifier, and the deadline is computed at the moment of the
    // call.
    auto attempt = [&](const QByteArray &requestId, const QByteArray &key) {
        QVariantMap args = accessArguments();
        args.insert(ReplyKey::key, key);
        args.insert(ReplyKey::keyId, ReplySeal::newIdentifier());
        args.insert(ReplyKey::requestId, requestId);
        args.insert(ReplyKey::deadline, QDateTime::currentMSecsSinceEpoch() + deadlineOffsetMs);
        return door.access(args);
    };
    // The first attempt runs normally; its record is cleared so only the repeated attempt's record
    // is checked.
    if (repeatRequest) {
        attempt(QByteArray("request-a"), ReplySeal::newKey());
        records.clear();
    }

    const QByteArray key = ReplySeal::newKey();
    // A copy again, because the door wipes the key in the arguments and key is still needed for
    // openReply.
    const KAuth::ActionReply outer = attempt(QByteArray("request-a"), QByteArray(key.constData(), key.size()));
    KAuth::ActionReply inner;
    // Even an attempt refused without running comes back sealed and opens with the caller's key.
    QVERIFY(ReplySeal::openReply(outer.data().value(ReplyKey::sealed).toByteArray(), key, inner));
    QCOMPARE(inner.type(), KAuth::ActionReply::HelperErrorType);
    QCOMPARE(inner.error(), expectedCode);
    QVERIFY(!inner.errorDescription().isEmpty());

    // Nothing ran: no tool in the record, and the outcome says why.
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().contains(QStringLiteral("commands=[] outcome=\"refused: ")), qPrintable(records.first()));
}

void FrontDoorTest::unusableKeyRefused()
{
    HelperFrontDoor door(&m_helper);
    QVariantMap args = accessArguments();
    // Five bytes cannot serve as a key, so nothing can be sealed and the refusal goes back as a
    // plain failure.
    args.insert(ReplyKey::key, QByteArray("short"));
    args.insert(ReplyKey::keyId, QByteArray("id"));
    // Uses change rather than access, so key checking is exercised for a second action.
    const KAuth::ActionReply reply = door.change(args);
    QVERIFY(reply.failed());
    QVERIFY(!reply.data().contains(ReplyKey::sealed));
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().contains(QStringLiteral("refused: no usable reply key")), qPrintable(records.first()));
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(FrontDoorTest)
#include "frontdoortest.moc"
