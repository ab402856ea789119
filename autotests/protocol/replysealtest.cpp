// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Sealed replies: only the key they were sealed with opens them, and any
    change of the sealed bytes is caught rather than opened into something
    else.
*/

#include "replyseal.h"

#include <QTest>

#include <functional>

using Mangle = std::function<void(QByteArray &sealed, QByteArray &key)>;
// Registers the mangling callback type with the meta-type system so it can sit in a QTest data
// column and be read back with QFETCH.
Q_DECLARE_METATYPE(Mangle)

class ReplySealTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshKeysDiffer();
    // Each row pairs one change to the sealed bytes or to the key with whether open must still
    // succeed afterwards.
    void opensOnlyUnchanged_data();
    void opensOnlyUnchanged();
    void wholeReplyTravels_data();
    void wholeReplyTravels();
    void wipeClearsSharedCopies();
};

// Checks that newKey yields keyBytes() bytes and newIdentifier yields identifierBytes bytes, and
// that two calls in a row never repeat.
void ReplySealTest::freshKeysDiffer()
{
    const QByteArray first = ReplySeal::newKey();
    QCOMPARE(first.size(), ReplySeal::keyBytes());
    QVERIFY(first != ReplySeal::newKey());
    QCOMPARE(ReplySeal::newIdentifier().size(), ReplySeal::identifierBytes);
    // The same text sealed twice never looks the same (a fresh nonce).
    QVERIFY(ReplySeal::seal("same", first) != ReplySeal::seal("same", first));
}

void ReplySealTest::opensOnlyUnchanged_data()
{
    QTest::addColumn<Mangle>("mangle");
    QTest::addColumn<bool>("opens");

    QTest::newRow("unchanged") << Mangle([](QByteArray &, QByteArray &) {}) << true;
    QTest::newRow("another key") << Mangle([](QByteArray &, QByteArray &key) {
        key = ReplySeal::newKey();
    }) << false;
    QTest::newRow("key one bit off") << Mangle([](QByteArray &, QByteArray &key) {
        // Keeps the key's length but flips the lowest bit of its first byte, so only the key's
        // content differs.
        key[0] = char(key[0] ^ 1);
    }) << false;
    QTest::newRow("nonce altered") << Mangle([](QByteArray &sealed, QByteArray &) {
        // Flips one bit of byte 3, a byte the row's name places in the nonce at the front of the
        // sealed bytes.
        sealed[3] = char(sealed[3] ^ 0x40);
    }) << false;
    QTest::newRow("cipher text altered") << Mangle([](QByteArray &sealed, QByteArray &) {
        // Flips the lowest bit of the last sealed byte, leaving the length unchanged.
        sealed[sealed.size() - 1] = char(sealed[sealed.size() - 1] ^ 1);
    }) << false;
    QTest::newRow("cut short") << Mangle([](QByteArray &sealed, QByteArray &) {
        // Length changes of one byte in either direction, here and in the next row, must be
        // refused too.
        sealed.chop(1);
    }) << false;
    QTest::newRow("byte added") << Mangle([](QByteArray &sealed, QByteArray &) {
        sealed.append('x');
    }) << false;
    QTest::newRow("shorter than a nonce") << Mangle([](QByteArray &sealed, QByteArray &) {
        // Keeps only 10 bytes; open has to refuse input this short rather than succeed.
        sealed.truncate(10);
    }) << false;
    QTest::newRow("key of the wrong size") << Mangle([](QByteArray &, QByteArray &key) {
        // A key one byte shorter than keyBytes() must be refused, not padded or accepted.
        key.chop(1);
    }) << false;
}

void ReplySealTest::opensOnlyUnchanged()
{
    QFETCH(Mangle, mangle);
    QFETCH(bool, opens);

    const QByteArray plain("the picture's bytes \x00\xff and more", 33);
    QByteArray key = ReplySeal::newKey();
    QByteArray sealed = ReplySeal::seal(plain, key);
    // The plain text must not appear readable inside the sealed bytes.
    QVERIFY(!sealed.contains("picture"));
    mangle(sealed, key);

    // Starts non-empty so the next check also catches an open that leaves earlier content behind
    // when it fails.
    QByteArray opened = "left over";
    QCOMPARE(ReplySeal::open(sealed, key, opened), opens);
    // On failure opened must be empty, not a partial or garbled result.
    QCOMPARE(opened, opens ? plain : QByteArray());
}

void ReplySealTest::wholeReplyTravels_data()
{
    QTest::addColumn<KAuth::ActionReply>("reply");

    KAuth::ActionReply success = KAuth::ActionReply::SuccessReply();
    // Three values of different types, so each type has to come back unchanged.
    success.setData({{QStringLiteral("userIcon"), QByteArray("\x89PNG secret", 11)},
                     {QStringLiteral("maxLevel"), QVariant::fromValue<uchar>(3)},
                     {QStringLiteral("maxCategory"), QVariant::fromValue<ulong>(0x8000000000000001UL)}});
    QTest::newRow("success with data") << success;

    KAuth::ActionReply failure = KAuth::ActionReply::HelperErrorReply();
    failure.setErrorDescription(QStringLiteral("Process: \"/usr/sbin/usermod -s /bin/sh alice\". Exit code: 6. \"no such user\"."));
    QTest::newRow("helper error") << failure;

    // A reply that carries only an error code and no description.
    QTest::newRow("coded error") << KAuth::ActionReply::HelperErrorReply(1101);
}

void ReplySealTest::wholeReplyTravels()
{
    QFETCH(KAuth::ActionReply, reply);

    const QByteArray key = ReplySeal::newKey();
    const QByteArray sealed = ReplySeal::sealReply(reply, key);

    KAuth::ActionReply opened;
    // A fresh key must not open the reply; the same opened object then has to be filled by the
    // right key.
    QVERIFY(!ReplySeal::openReply(sealed, ReplySeal::newKey(), opened));
    QVERIFY(ReplySeal::openReply(sealed, key, opened));
    QCOMPARE(opened.type(), reply.type());
    QCOMPARE(opened.error(), reply.error());
    QCOMPARE(opened.errorDescription(), reply.errorDescription());
    QCOMPARE(opened.data(), reply.data());
    // Equal data alone does not show the stored type came back, so the uchar value's type is
    // compared as well.
    QCOMPARE(opened.data().value(QStringLiteral("maxLevel")).userType(), reply.data().value(QStringLiteral("maxLevel")).userType());
}

void ReplySealTest::wipeClearsSharedCopies()
{
    QByteArray key = ReplySeal::newKey();
    // QByteArray shares its buffer on copy, so wipe has to overwrite the shared bytes before it
    // lets go of them.
    const QByteArray sharedCopy = key; // as a QVariantMap of arguments holds it
    ReplySeal::wipe(key);
    QVERIFY(key.isEmpty());
    // After wipe the other holder sees keyBytes() zero bytes instead of the key.
    QCOMPARE(sharedCopy, QByteArray(ReplySeal::keyBytes(), '\0'));
}

QTEST_GUILESS_MAIN(ReplySealTest)
#include "replysealtest.moc"
